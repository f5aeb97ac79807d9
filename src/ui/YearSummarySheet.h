#pragma once

#include "calc/YearSummary.h"
#include "data/LocaleForms.h"

#include <QDate>
#include <QString>

class QPagedPaintDevice;

// The year summary on paper, to hand over when a bill is disputed: the bill
// file's name and the day printed, every discount year's summary line, the
// newest year's remaining allowance drawn as the "Összesítő" tab draws it,
// and, when the bill file keeps the supplier's payable amounts, the newest
// year's bills with both amounts. It lays out what the summary holds and
// reads no table, so the tables may change before the sheet is painted.
// Texts from the files are drawn as plain text.
class YearSummarySheet {
public:
    // Dots per inch of every device painted on: the tab's chart is laid out
    // in screen units.
    static constexpr int kResolution = 96;

    // billFile names the sheet; only its name is printed.
    YearSummarySheet(const YearSummary &summary, const QString &billFile, const LocaleForms &forms);

    // Lays the sheet out on the device's pages, as many as it needs; returns
    // their number. The device paints at kResolution. Throws when the device
    // cannot be painted on.
    int paint(QPagedPaintDevice &device, const QDate &printed) const;
    // A4 with margins; what a printer offers in its dialog too.
    static void prepare(QPagedPaintDevice &device);
    // The whole PDF, ready to be written.
    QByteArray pdf(const QDate &printed) const;

private:
    YearSummary m_summary;
    LocaleForms m_forms;
    QString m_fileName;
};
