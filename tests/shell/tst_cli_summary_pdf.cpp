// kalvinor-cli summary --pdf, run as a user runs it, with no display: the
// sheet holds every figure of the summary line in the user's forms, breaks
// between discount years, lists the newest year's bills beside the
// supplier's amounts, and shows the files' texts as they stand.

#include "BillFiles.h"
#include "CliProcess.h"
#include "PdfText.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using BillFiles::Bill;
namespace F = BillFields;

namespace {

const QString kSupplier = QStringLiteral("Szolgáltató szerint fizetendő");

Bill bill(const QString &year, const QString &start, const QString &end, const QString &reading,
    const QString &categoryII, const QString &paid, const QString &consumption, const QString &remaining)
{
    return {{F::KezdoDatum, start}, {F::ZaroDatum, end}, {F::KedvezmenyEve, year}, {F::ArkategoriaIKorrigalt, "100"},
        {F::ArkategoriaII, categoryII}, {F::Fizetendo, "1000"}, {F::Befizetett, paid}, {F::OraallasDatum, reading},
        {F::ValosKedvezmenyesFogyasztas, consumption}, {F::KedvezmenyMaradekValos, remaining},
        {QStringLiteral("kedvezmény maradék MVM szerint"), remaining}, {F::KovetkezohozTartozo, "0"}};
}

// August and September 2024 at 100 a day: 7000 left lasts until 9 December.
QList<Bill> twoBills(bool hungarian)
{
    if (hungarian) {
        return {bill("2024", "2024. 08. 01.", "2024. 08. 31.", "2024. 08. 31.", "0", "1", "3100", "10000"),
            bill("2024", "2024. 09. 01.", "2024. 09. 30.", "2024. 09. 30.", "0,5", "0", "3000", "7000")};
    }
    return {bill("2024", "8/1/2024", "8/31/2024", "8/31/2024", "0", "1", "3100", "10000"),
        bill("2024", "9/1/2024", "9/30/2024", "9/30/2024", "0.5", "0", "3000", "7000")};
}

QByteArray discounts(const QStringList &rows)
{
    QByteArray out = "Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség\r\n";
    for (const QString &row : rows)
        out += row.toUtf8() + "\r\n";
    return out;
}

struct Run {
    int status = -1;
    QString out;
    QString err;
};

} // namespace

class TestCliSummaryPdf : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // As a user starts it from a terminal: no display, and no platform named
    // unless the row names one.
    Run cli(const QStringList &args, const QString &locale, const QString &platform = {})
    {
        QProcessEnvironment env = cliEnvironment(locale, path(QStringLiteral("runtime")));
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KALVINOR_CLI), args);
        Run run;
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.status = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The sheet's pages as text, from a PDF the CLI wrote without an error.
    QStringList sheet(
        const QString &bills, const QString &discountFile, const QString &locale, const QString &platform = {})
    {
        const QString pdf = path(QFileInfo(bills).completeBaseName() + QStringLiteral(".pdf"));
        QFile::remove(pdf);
        const Run run = cli({QStringLiteral("summary"), bills, QStringLiteral("--discounts"), discountFile,
                                QStringLiteral("--pdf"), pdf},
            locale, platform);
        if (run.status != 0 || !run.err.isEmpty()) {
            qWarning().noquote() << "status" << run.status << run.err;
            return {};
        }
        QString error;
        const QStringList pages = PdfText::pages(pdf, error);
        if (!error.isEmpty())
            qWarning().noquote() << error;
        return pages;
    }

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("values");

        // The tab's titles, with the summary line's figures in the user's forms.
        const QStringList hungarian = {"2024. 08. 01.", "2025. 07. 31.", "10000", "2", "200", "0,5", "2000", "1000",
            "7000", "7000", "6100", "2024. 09. 30.", "2024. 12. 09.", "Nincs előző év, az idei átlag alapján."};
        QTest::newRow("Hungarian, no platform") << "hu_HU.UTF-8" << QString() << hungarian;
        QTest::newRow("Hungarian, offscreen") << "hu_HU.UTF-8"
                                              << "offscreen" << hungarian;
        QTest::newRow("US English") << "en_US.UTF-8" << QString()
                                    << QStringList{"8/1/24", "7/31/25", "10000", "2", "200", "0.5", "2000", "1000",
                                           "7000", "7000", "6100", "9/30/24", "12/9/24",
                                           "Nincs előző év, az idei átlag alapján."};
    }

    void figures()
    {
        QFETCH(QString, locale);
        QFETCH(QString, platform);
        QFETCH(QStringList, values);
        const bool hungarian = locale.startsWith(QStringLiteral("hu"));
        const QString bills = path(QStringLiteral("szamla.csv"));
        const QString discountFile = path(QStringLiteral("gaz.csv"));
        QVERIFY(writeFile(bills, BillFiles::content(twoBills(hungarian))));
        QVERIFY(writeFile(discountFile,
            discounts({hungarian ? "2024,2024. 08. 01.,2025. 07. 31.,10000" : "2024,8/1/2024,7/31/2025,10000"})));

        const QStringList pages = sheet(bills, discountFile, locale, platform);

        QCOMPARE(pages.size(), 1);
        const QString &text = pages.first();
        QVERIFY2(PdfText::hasLine(text, "Számlafájl:", "szamla.csv"), qPrintable(text));
        const QString printed = LocaleForms(QLocale(locale.section(u'.', 0, 0)))
                                    .fromDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        QVERIFY2(PdfText::hasLine(text, "Nyomtatva:", printed), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Kedvezmény éve: 2024\n")), qPrintable(text));
        const QStringList titles = {"Időszak kezdete", "Időszak vége", "Éves kedvezményes mennyiség", "Számlák",
            "I.árkategória korrigált", "II.árkategória", "Fizetendő", "Befizetett", "Kedvezmény maradék valós",
            "Kedvezmény maradék MVM szerint", "Valós kedvezményes fogyasztás", "Utolsó óraállás",
            "Kifogyás várható napja", "Előrejelzés"};
        QCOMPARE(values.size(), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i)
            QVERIFY2(PdfText::hasLine(text, titles.at(i), values.at(i)), qPrintable(titles.at(i) + "\n" + text));
        // The chart's title, legend and dates, as the tab draws them.
        QVERIFY2(text.contains(QStringLiteral("Kedvezmény éve: 2024 – Nincs előző év")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Valós kedvezmény maradék")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Előrejelzés")), qPrintable(text));
        // No supplier's amounts in the file, no list of bills.
        QVERIFY(!text.contains(kSupplier));
    }

    // Each year's lines stay together on one page; the pages are numbered.
    void manyYears()
    {
        QList<Bill> bills;
        QStringList discountRows;
        for (int year = 2010; year < 2024; ++year) {
            const QString next = QString::number(year + 1);
            const QString y = QString::number(year);
            bills << bill(y, y + ". 08. 01.", y + ". 08. 31.", y + ". 08. 31.", "0", "1", "3100", "10000")
                  << bill(y, y + ". 09. 01.", y + ". 09. 30.", y + ". 09. 30.", "0", "0", "3000", "7000");
            discountRows << y + "," + y + ". 08. 01.," + next + ". 07. 31.,10000";
        }
        const QString billFile = path(QStringLiteral("evek.csv"));
        const QString discountFile = path(QStringLiteral("evek-gaz.csv"));
        QVERIFY(writeFile(billFile, BillFiles::content(bills)));
        QVERIFY(writeFile(discountFile, discounts(discountRows)));

        const QStringList pages = sheet(billFile, discountFile, QStringLiteral("hu_HU.UTF-8"));

        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        QStringList seen;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QString &page = pages.at(p);
            static const QRegularExpression heading(QStringLiteral("Kedvezmény éve: (\\d{4})\n"));
            for (auto it = heading.globalMatch(page); it.hasNext();)
                seen << it.next().captured(1);
            // A year's first and last lines on the same page.
            const qsizetype last = page.count(QStringLiteral("Kifogyás várható napja"));
            QCOMPARE(page.count(QRegularExpression(QStringLiteral("Kedvezmény éve: \\d{4}\n"))), last);
            QCOMPARE(page.count(QStringLiteral("Időszak kezdete")), last);
            QVERIFY2(page.contains(QStringLiteral("%1. oldal / %2").arg(p + 1).arg(pages.size())), qPrintable(page));
        }
        QStringList years;
        for (int year = 2010; year < 2024; ++year)
            years << QString::number(year);
        QCOMPARE(seen, years);
        // The newest year's chart, once.
        QCOMPARE(pages.join(QString()).count(QStringLiteral("A kedvezmény maradéka, 2023")), 1);
    }

    // Sums and differences past the range of numbers: the sheet is drawn
    // with the year's line saying so, and no bare error.
    void figuresOutOfRange()
    {
        QList<Bill> bills = twoBills(true);
        bills[0][F::Fizetendo] = QStringLiteral("-1e308");
        bills[1][F::Fizetendo] = QStringLiteral("-1e308");
        bills[0][kSupplier] = QStringLiteral("1e308");
        bills[1][kSupplier] = QStringLiteral("1e308");
        const QString billFile = path(QStringLiteral("szelso.csv"));
        const QString discountFile = path(QStringLiteral("szelso-gaz.csv"));
        QVERIFY(writeFile(billFile, BillFiles::content(bills, BillFields::headerNames() << kSupplier)));
        QVERIFY(writeFile(discountFile, discounts({"2024,2024. 08. 01.,2025. 07. 31.,10000"})));

        const QStringList pages = sheet(billFile, discountFile, QStringLiteral("hu_HU.UTF-8"));

        QVERIFY(!pages.isEmpty());
        const QString text = pages.join(u'\n');
        QVERIFY2(text.contains(QStringLiteral("tartományon")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("inf")), qPrintable(text));
    }

    // 20,000 bills not computed yet, 800 to a discount year: every year
    // lists thousands of problem lines, and the drawing still stays within
    // 100 MB (it once took 660).
    void largeFileStaysSmall()
    {
        const QString timer = QStringLiteral("/usr/bin/time");
        if (!QFileInfo::exists(timer))
            QSKIP("/usr/bin/time (Debian package time) measures the run's memory.");
        QByteArray content = BillFiles::content({}, BillFields::headerNames() << kSupplier);
        QStringList discountRows;
        for (int k = 0; k < 20000; ++k) {
            const int year = 2000 + k / 800;
            const QDate start = QDate(2000, 8, 1).addMonths(k % 1200);
            const QString from = start.toString(QStringLiteral("yyyy. MM. dd."));
            const QString to = start.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy. MM. dd."));
            QStringList cells(BillFields::headerNames().size() + 1);
            cells[0] = from;
            cells[1] = to;
            cells[BillFields::headerNames().indexOf(F::KedvezmenyEve)] = QString::number(year);
            cells.last() = QStringLiteral("20000");
            content += cells.join(u',').toUtf8() + "\r\n";
            if (k % 800 == 0) {
                discountRows << QStringLiteral("%1,%1. 08. 01.,%2. 07. 31.,63645").arg(year).arg(year + 1);
            }
        }
        const QString billFile = path(QStringLiteral("nagy.csv"));
        const QString discountFile = path(QStringLiteral("nagy-gaz.csv"));
        QVERIFY(writeFile(billFile, content));
        QVERIFY(writeFile(discountFile, discounts(discountRows)));
        const QString pdf = path(QStringLiteral("nagy.pdf"));

        QProcess process;
        QProcessEnvironment env = cliEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(timer,
            {QStringLiteral("-f"), QStringLiteral("peak %M"), QStringLiteral(KALVINOR_CLI), QStringLiteral("summary"),
                billFile, QStringLiteral("--discounts"), discountFile, QStringLiteral("--pdf"), pdf});
        QVERIFY(process.waitForFinished(300000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        static const QRegularExpression peak(QStringLiteral("peak (\\d+)"));
        const QRegularExpressionMatch match = peak.match(err);
        QVERIFY2(match.hasMatch(), qPrintable(err.right(2000)));
        QVERIFY(readFile(pdf).startsWith("%PDF"));
        const qint64 kilobytes = match.captured(1).toLongLong();
        QVERIFY2(kilobytes < 100 * 1024, qPrintable(QStringLiteral("%1 KB").arg(kilobytes)));
    }

    // The newest year's bills with the computed and the supplier's amounts;
    // texts from the file, markup or not, stand as they are.
    void supplierAmounts()
    {
        QStringList header = BillFields::headerNames();
        header << kSupplier;
        QList<Bill> bills = {
            bill("2023", "2023. 08. 01.", "2023. 08. 31.", "2023. 08. 31.", "0", "1", "3000", "10000"),
            bill("2024", "2024. 08. 01.", "2024. 08. 31.", "2024. 08. 31.", "0", "1", "3100", "10000"),
            bill("2024", "2024. 09. 01.", "2024. 09. 30.", "2024. 09. 30.", "0", "0", "3000", "7000"),
            bill("2024", "2024. 10. 01.", "2024. 10. 31.", "2024. 10. 31.", "0", "0", "3100", "3900"),
        };
        bills[0][kSupplier] = "5555";
        bills[1][kSupplier] = "1100";
        bills[2][kSupplier] = "950,5";
        bills[3][kSupplier] = "<b>1200</b>";
        bills[3][F::Statusz] = "<i>&amp;</i>";
        bills[3][F::ValosKedvezmenyesFogyasztas] = "<u>12</u>";
        const QString billFile = path(QStringLiteral("szolgaltato.csv"));
        const QString discountFile = path(QStringLiteral("szolgaltato-gaz.csv"));
        QVERIFY(writeFile(billFile, BillFiles::content(bills, header)));
        QVERIFY(writeFile(discountFile,
            discounts({"2023,2023. 08. 01.,2024. 07. 31.,10000", "2024,2024. 08. 01.,2025. 07. 31.,10000"})));

        const QString text = sheet(billFile, discountFile, QStringLiteral("hu_HU.UTF-8")).join(QString());

        QVERIFY2(text.contains(QStringLiteral("Számlák, kedvezmény éve: 2024")), qPrintable(text));
        const auto row = [&text](const QStringList &cells) { return PdfText::hasRow(text, cells); };
        QVERIFY2(row({"2024. 08. 01.", "2024. 08. 31.", "1000", "1100", "100"}), qPrintable(text));
        QVERIFY2(row({"2024. 09. 01.", "2024. 09. 30.", "1000", "950,5", "-49,5"}), qPrintable(text));
        QVERIFY2(row({"2024. 10. 01.", "2024. 10. 31.", "<i>&amp;</i>", "1000", "<b>1200</b>"}), qPrintable(text));
        // The older year's bill is not listed; a sum over a text is none.
        QVERIFY(!text.contains(QStringLiteral("5555")));
        QVERIFY2(row({"Összesen", "3000"}), qPrintable(text));
        // The problem the summary line names quotes the text as it stands.
        QVERIFY2(text.contains(QStringLiteral("„<u>12</u>”")), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestCliSummaryPdf)
#include "tst_cli_summary_pdf.moc"
