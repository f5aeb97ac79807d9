// The window on a Hungarian bill file and discount file, started on a
// Hungarian and on a US English desktop: the same grid, chart and year
// summary, and the same bytes stored.

#include "BillFiles.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "data/AppError.h"
#include "data/BillFields.h"
#include "ui/TabPage.h"
#include "ui/Tmainfrm.h"
#include "ui/YearSummaryView.h"

#include <QChart>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// Drives the main window over one set of Hungarian files twice, with Hungarian and then US English
// forms, and compares the outcomes. runWindow writes the files into a fresh temporary directory,
// reads chart, summary and log from the live window, edits one bill, and returns the lot as a
// Seen. The stored bytes are read back after the window is gone. The test checks the Hungarian run
// against a few literals and the English run against the Hungarian one.
const QByteArray kDiscounts = crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség",
    "2024,2024. 08. 01.,2025. 07. 31.,63645", "2025,2025. 08. 01.,2026. 07. 31.,63645"});

QByteArray yearBills()
{
    QList<BillFiles::Bill> bills;
    for (int i = 1; i <= 3; ++i) {
        // Pads the month to two digits: i = 1 gives "08" and i = 3 gives "10", so the bills run
        // from August to October 2024 and leave 63545, 63445 and 63345.
        const QString month = QStringLiteral("%1").arg(i + 7, 2, 10, QChar(u'0'));
        bills.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(month)},
            {F::ZaroDatum, QStringLiteral("2024. %1. 20.").arg(month)},
            {F::OraallasDatum, QStringLiteral("2024. %1. 20.").arg(month)}, {F::KedvezmenyEve, "2024"},
            {F::KorrekciosTenyezo, "1,0256"}, {F::Lezart, "0"}, {F::KedvezmenyNyito, "0"}, {F::KedvezmenyZaro, "0"},
            {F::Befizetett, "0"}, {F::KovetkezohozTartozo, "0"}, {F::ArkategoriaIKorrigalt, "10,5"},
            {F::ArkategoriaII, "5"}, {F::Fizetendo, "100"}, {F::ValosKedvezmenyesFogyasztas, "100"},
            {F::KedvezmenyMaradekValos, QString::number(63645 - 100 * i)}, {F::KedvezmenyMaradekMvm, "0"}});
    }
    return BillFiles::content(bills);
}

// What the window shows and stores, in forms that do not depend on the desktop.
struct Seen {
    QStringList log; // without timestamps
    QString chart;
    QStringList summary;
    QByteArray stored;
    // Handed back rather than checked in runWindow, since QVERIFY returns without a value and so
    // cannot stand in a function that returns a Seen.
    bool exposed = false;
};

Seen runWindow(const LocaleForms &forms)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const QString bills = dir.filePath(QStringLiteral("szamlak/gaz/szamla.csv"));
    writeFile(dir.filePath(QStringLiteral("kedvezmeny/gaz.csv")), kDiscounts);
    writeFile(bills, yearBills());
    Seen seen;
    {
        // The window lives in this inner scope, so it is destroyed before the bill file is read
        // back below.
        Tmainfrm frm(forms, dir.path() + u'/', prompts);
        frm.show();
        seen.exposed = QTest::qWaitForWindowExposed(&frm);
        QCoreApplication::processEvents();
        frm.PageControl1->setCurrentWidget(frm.TabSheet3);
        for (const ChartPoint &p : frm.workspace().ListChartSource1)
            seen.chart += QStringLiteral("%1 %2 %3 %4|").arg(p.x).arg(p.y1).arg(p.y2).arg(p.label);
        YearSummaryView *summary = frm.TabSheet3->part<YearSummaryView>(QStringLiteral("summaryView"));
        const QAbstractItemModel *grid = summary->grid()->model();
        for (int column = 0; column < grid->columnCount(); ++column) {
            // Dates and numbers as the user's forms show them, read back.
            const QString text = grid->index(0, column).data().toString();
            // A date is tried first, then a number, and what is neither stays text. "2024. 08.
            // 01." and "8/1/24" both become 2024-08-01, and "0,5" and "0.5" both become 0.5, which
            // makes the two runs comparable.
            try {
                seen.summary << forms.toDateTime(text).date().toString(Qt::ISODate);
                continue;
            } catch (const AppError &) {
            }
            try {
                seen.summary << QString::number(forms.toNumber(text), 'g', 15);
            } catch (const AppError &) {
                seen.summary << text;
            }
        }
        // The loop reads row 0 alone, so the counts of rows and chart series are added to catch a
        // difference elsewhere.
        seen.summary << QString::number(grid->rowCount()) << QString::number(summary->chart()->series().size());

        CsvTable &table = frm.workspace().CsvData1();
        table.setRecordNumber(2);
        // The setters need the record in edit mode, and post() ends the edit.
        table.edit();
        table.fieldByName(F::Futoertek).setNumber(35.06);
        table.fieldByName(F::ZaroDatum).setDate(LocaleForms::makeDateTime(2024, 9, 21));
        table.post();
        // Drops what stands before the first " - ". A line without that separator is kept whole,
        // as indexOf then gives -1.
        for (const QString &line : frm.errorlog->toPlainText().split(u'\n', Qt::SkipEmptyParts))
            seen.log << line.mid(line.indexOf(QStringLiteral(" - ")));
        frm.lifecycle().exit();
    }
    seen.stored = readFile(bills);
    return seen;
}

} // namespace

class TestWindowFileForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameOnEveryDesktop()
    {
        const Seen hu = runWindow(LocaleForms::hungarian());
        const Seen en = runWindow(LocaleForms::usEnglish());
        QVERIFY(hu.exposed && en.exposed);

        QCOMPARE(hu.log, QStringList());
        QCOMPARE(en.log.size(), 2);
        for (const QString &line : en.log)
            QVERIFY2(line.contains(QStringLiteral("hanem magyar (hu_HU) formában")), qPrintable(line));
        QCOMPARE(en.chart, hu.chart);
        // Column 1 is the start of the period. The literal keeps two equally wrong runs from
        // passing as equal.
        QCOMPARE(hu.summary.at(1), QStringLiteral("2024-08-01"));
        QCOMPARE(en.summary, hu.summary);
        // The decimal comma is also the field separator, so the number 35.06 has to be stored in
        // quotes.
        QVERIFY(hu.stored.contains(",\"35,06\","));
        QVERIFY(hu.stored.contains(",2024. 09. 21.,"));
        QCOMPARE(en.stored, hu.stored);
    }
};

QTEST_MAIN(TestWindowFileForms)
#include "tst_window_file_forms.moc"
