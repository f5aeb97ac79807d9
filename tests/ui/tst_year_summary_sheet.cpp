// The printed sheet lays out the year summary as it is given: each year's
// line, the newest year's chart, and the newest year's bills with their
// sums, in the user's forms, none of it read again from the bill file. It
// links the drawing library alone, as kalvinor-paper does.

#include "PdfText.h"
#include "calc/YearSummary.h"
#include "data/LocaleForms.h"
#include "ui/YearSummarySheet.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Renders hand-built year summaries to PDF and searches the text extracted from it. newestYear
// supplies a full year whose figures are fixed here instead of computed, and sheetText turns a
// summary into text through a temporary file. The tests then look for the lines expected in each
// locale, for the parts that must vanish when their data is missing, and for the reason shown when
// there are no years. Extraction errors are checked before the text, so a failed PDF is not
// mistaken for a missing line.
YearRow newestYear()
{
    YearRow row;
    row.year = QStringLiteral("2031");
    row.periodStart = QDate(2031, 8, 1);
    row.periodEnd = QDate(2032, 7, 31);
    row.allowance = 10000;
    row.billCount = 2;
    row.categoryI = 200;
    row.categoryII = 0.5;
    row.payable = 2000;
    row.paid = 1000;
    row.mismatchCount = 1;
    row.mismatchSum = 100;
    row.remainingReal = 7000;
    // Differs from the real remainder, so the two figures can be told apart.
    row.remainingMvm = 7100;
    row.realDiscounted = 6100;
    row.lastReading = QDate(2031, 9, 30);
    row.forecast.outcome = YearForecast::Outcome::RunsOut;
    row.forecast.day = QDate(2031, 12, 9);
    row.forecast.note = QStringLiteral("Nincs előző év, az idei átlag alapján.");
    row.remainingByDay = {{QDate(2031, 8, 31), 10000}, {QDate(2031, 9, 30), 7000}};
    // Starts at the last reading's day and quantity, where remainingByDay ends, and falls to 0 on
    // the forecast day.
    row.forecastByDay = {{QDate(2031, 9, 30), 7000}, {QDate(2031, 12, 9), 0}};
    // Sums that are not those of the lines: the sheet prints what the
    // summary holds and adds nothing up itself.
    row.supplierBills.bills = {
        {QStringLiteral("2031-08-01"), QDate(2031, 8, 1), QStringLiteral("2031-08-31"), QDate(2031, 8, 31), QString(),
            QStringLiteral("1000"), 1000, QStringLiteral("1100"), 1100},
        {QStringLiteral("ősz"), std::nullopt, QString(), std::nullopt, QStringLiteral("Elszámoló"),
            QStringLiteral("12a"), std::nullopt, QStringLiteral("950.5"), 950.5},
    };
    // The lines above would add up to 1000 and 2050.5, as "12a" has no number. The sheet has to
    // print 4321 and 5432.5 instead, with their difference 1111.5.
    row.supplierBills.payable = 4321;
    row.supplierBills.supplier = 5432.5;
    return row;
}

// Returns the pages joined into one string. When the file cannot be opened or written it returns
// an empty string and sets error, so callers check error first. The bill file's path names nothing
// that exists, and the printing date is passed in to keep the text the same on any day.
QString sheetText(const YearSummary &summary, const LocaleForms &forms, QString &error)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("osszesito.pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(
               YearSummarySheet(summary, QStringLiteral("/nincs/ilyen/szamla.csv"), forms).pdf(QDate(2031, 10, 5)))
            < 0) {
        error = out.errorString();
        return {};
    }
    // Flushes the buffered bytes, without which the reader could meet a cut-off PDF.
    out.close();
    return PdfText::pages(file, error).join(QString());
}

} // namespace

class TestYearSummarySheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layOut_data()
    {
        QTest::addColumn<QString>("locale");
        // Each inner list holds the cells expected together on one printed row.
        QTest::addColumn<QList<QStringList>>("rows");

        // The last cell of the August bill is the supplier's 1100 less the payable 1000. The
        // second bill has no payable number to subtract, so "12a" is expected as it stands and no
        // difference is listed.
        QTest::newRow("Hungarian") << "hu"
                                   << QList<QStringList>{{"Számlafájl:", "szamla.csv"}, {"Nyomtatva:", "2031. 10. 05."},
                                          {"Fizetendő", "2000"}, {"II.árkategória", "0,5"}, {"Eltérő számlák", "1"},
                                          {"Kifogyás várható napja", "2031. 12. 09."},
                                          {"2031. 08. 01.", "2031. 08. 31.", "1000", "1100", "100"},
                                          {"ősz", "Elszámoló", "12a", "950,5"},
                                          {"Összesen", "4321", "5432,5", "1111,5"}};
        // Dates and decimal marks change with the forms, while the Hungarian labels and the bill's
        // own text, "ősz" and "12a", stay the same.
        QTest::newRow("US English") << "en"
                                    << QList<QStringList>{{"Számlafájl:", "szamla.csv"}, {"Nyomtatva:", "10/5/31"},
                                           {"Fizetendő", "2000"}, {"II.árkategória", "0.5"}, {"Eltérő számlák", "1"},
                                           {"Kifogyás várható napja", "12/9/31"},
                                           {"8/1/31", "8/31/31", "1000", "1100", "100"},
                                           {"ősz", "Elszámoló", "12a", "950.5"},
                                           {"Összesen", "4321", "5432.5", "1111.5"}};
    }

    void layOut()
    {
        QFETCH(QString, locale);
        QFETCH(QList<QStringList>, rows);
        const LocaleForms forms = locale == QStringLiteral("hu") ? LocaleForms::hungarian() : LocaleForms::usEnglish();
        YearSummary summary;
        summary.supplierColumn = true;
        YearRow older;
        older.year = QStringLiteral("2030");
        older.billCount = 1;
        // A problem text is passed in ready made, and the sheet has to repeat it word for word
        // beside "Hibák".
        older.problems = {QStringLiteral("1. számla: a „Fizetendő” mező nem szám: „12a”")};
        // The newest year stands last here, so a sheet that took the first row for its chart and
        // bills would fail.
        summary.rows = {older, newestYear()};

        QString error;
        const QString text = sheetText(summary, forms, error);

        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QStringList &row : rows)
            QVERIFY2(PdfText::hasRow(text, row), qPrintable(row.join(u'|') + u'\n' + text));
        // The line break right after 2030 picks out the year's own heading, where nothing follows
        // the year.
        QVERIFY2(text.contains(QStringLiteral("Kedvezmény éve: 2030\n")), qPrintable(text));
        QVERIFY2(PdfText::hasRow(text, {"Hibák", "1. számla: a „Fizetendő” mező nem szám: „12a”"}), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Számlák, kedvezmény éve: 2031")), qPrintable(text));
        // The newest year's chart, as the tab draws it.
        QVERIFY2(text.contains(QStringLiteral("A kedvezmény maradéka, 2031")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Kedvezmény éve: 2031 – Nincs előző év")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Valós kedvezmény maradék")), qPrintable(text));
    }

    // What the summary leaves out, the sheet leaves out.
    void leftOut_data()
    {
        QTest::addColumn<bool>("supplierColumn");
        QTest::addColumn<bool>("days");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");

        // Without the supplier's column both the list of bills and the mismatch figures go, while
        // the chart remains.
        QTest::newRow("no supplier's column") << false << true << QStringList{"A kedvezmény maradéka, 2031"}
                                              << QStringList{"Számlák, kedvezmény éve", "Eltérő számlák"};
        // Without daily points the chart goes, title and series name alike, while the bills
        // remain.
        QTest::newRow("nothing to draw") << true << false << QStringList{"Számlák, kedvezmény éve: 2031"}
                                         << QStringList{"A kedvezmény maradéka", "Valós kedvezmény maradék"};
    }

    void leftOut()
    {
        QFETCH(bool, supplierColumn);
        QFETCH(bool, days);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        YearRow row = newestYear();
        // Empties the bills along with the flag, so the row agrees with a summary that has no such
        // column.
        if (!supplierColumn)
            row.supplierBills = YearBills();
        // Both series are cleared, since a forecast left behind would still be something to draw.
        if (!days) {
            row.remainingByDay.clear();
            row.forecastByDay.clear();
        }
        YearSummary summary;
        summary.supplierColumn = supplierColumn;
        summary.rows = {row};

        QString error;
        const QString text = sheetText(summary, LocaleForms::hungarian(), error);

        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString &part : shown)
            QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));
        for (const QString &part : absent)
            QVERIFY2(!text.contains(part), qPrintable(part + u'\n' + text));
    }

    void noRows()
    {
        // There are no rows, so the reason is the text to look for, and no heading of a year may
        // appear.
        YearSummary summary;
        summary.emptyReason = QStringLiteral("A számlafájlban nincs számla.");

        QString error;
        const QString text = sheetText(summary, LocaleForms::hungarian(), error);

        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(text.contains(summary.emptyReason), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Kedvezmény éve")));
    }
};

QTEST_MAIN(TestYearSummarySheet)
#include "tst_year_summary_sheet.moc"
