/*
 * Swaps the application's palette for a dark one on construction and restores the saved one on
 * destruction. A QApplication has to exist throughout. Overlapping instances must end in reverse
 * order, as each puts back what it found.
 */
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

// The application's palette made a dark Fusion desktop's while it lives.
struct DarkDesktop {
    // Read by its initializer, before the constructor's body replaces the palette.
    QPalette before = QApplication::palette();
    DarkDesktop()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(35, 35, 35));
        dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(53, 53, 53));
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(QPalette::HighlightedText, Qt::black);
        // The calls without a group set all groups, so the disabled greys must come after them.
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
        QApplication::setPalette(dark);
    }
    ~DarkDesktop() { QApplication::setPalette(before); }
};
