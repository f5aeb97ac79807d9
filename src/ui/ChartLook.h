#pragma once

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLocale>
#include <QPalette>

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

// A chart on screen in the palette's colours, as the widgets around it: the
// background is the palette's base, the texts, axes and legend its text
// colour, so a dark desktop gets a dark chart that can still be read. The
// grid lines lie between the two; the series keep their own colours. The
// chart's own light theme stays for paper, which is white whatever the
// desktop.
inline void applyChartPalette(QChart *chart, const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto between = [&](double share) {
        return QColor::fromRgbF(float(base.redF() + (text.redF() - base.redF()) * share),
            float(base.greenF() + (text.greenF() - base.greenF()) * share),
            float(base.blueF() + (text.blueF() - base.blueF()) * share));
    };
    chart->setBackgroundBrush(base);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(between(0.6));
        axis->setGridLineColor(between(0.2));
        axis->setMinorGridLineColor(between(0.1));
    }
}
