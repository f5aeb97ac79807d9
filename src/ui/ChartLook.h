#pragma once

#include <QChart>
#include <QGraphicsLayout>
#include <QLocale>

// What the program's charts share: numbers in the user's forms, the legend
// at the right, square corners, and as little margin as the low tabs allow,
// so every pixel of height goes to the plot and its labels.
inline void applyChartLook(QChart *chart, const QLocale &locale)
{
    chart->setLocale(locale);
    chart->setLocalizeNumbers(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
}
