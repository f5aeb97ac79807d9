#pragma once

#include <QColor>

#include <functional>

class QWidget;

// The colours the program sets itself stay readable whatever the desktop's
// palette: a text colour is darkened or lightened just as far as it takes to
// stand out 4.5 times against what it is drawn on (the contrast asked of
// ordinary text), and otherwise kept as designed.
namespace ReadableColours {

// The contrast ratio of two colours, from 1 to 21.
double contrast(const QColor &a, const QColor &b);

// The preferred colour, or the nearest shade of it towards black or white
// that reaches 4.5:1 on the background.
QColor on(const QColor &preferred, const QColor &background);

// Runs apply on the widget now and again whenever the application's palette
// changes, so colours worked out from the palette follow a new desktop theme.
void follow(QWidget *widget, const std::function<void(QWidget *)> &apply);

} // namespace ReadableColours
