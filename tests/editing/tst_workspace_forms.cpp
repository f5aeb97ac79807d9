// A Hungarian bill file opened as the window opens it, on a Hungarian and on
// a US English desktop: the same chart, the same stored bytes, and one line
// in errorlog for each file that is not in the user's forms.

#include "WorkspaceFixture.h"
#include "data/FileForms.h"
#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"

#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

const QByteArray kHungarianDiscounts
    = crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség", "2024,2024. 08. 01.,2025. 07. 31.,63645"});

const QByteArray kEnglishBills
    = BillFiles::content({{{F::KezdoDatum, "8/1/24"}, {F::ZaroDatum, "8/31/24"}, {F::KorrekciosTenyezo, "1.0256"},
        {F::ArkategoriaIKorrigalt, "10"}, {F::ArkategoriaII, "5"}, {F::Fizetendo, "1000"}}});

// A program folder with a workspace on the given desktop, started as the
// window starts with a bill file named on its command line.
struct Program {
    explicit Program(const LocaleForms &forms)
        : fixture(forms)
        , lifecycle(fixture.workspace, fixture.dir.path() + u'/')
    {
    }
    ~Program() { lifecycle.exit(); }

    WorkspaceFixture fixture;
    BillFileLifecycle lifecycle;

    BillWorkspace &workspace() { return fixture.workspace; }
    QString discounts() const { return fixture.dir.filePath(QStringLiteral("kedvezmeny/gaz.csv")); }
    QString englishFile() const { return fixture.dir.filePath(QStringLiteral("en.csv")); }

    bool start()
    {
        QList<BillFiles::Bill> bills;
        for (int month = 1; month <= 4; ++month)
            bills << WorkspaceFixture::monthBill(month);
        bills[2][F::ArkategoriaII] = QStringLiteral("5,5");
        return writeFile(discounts(), kHungarianDiscounts) && writeFile(fixture.billFile(), BillFiles::content(bills))
            && writeFile(englishFile(), kEnglishBills) && (lifecycle.startUp(fixture.billFile()), true);
    }

    // errorlog without the timestamps, which are in the user's forms.
    QStringList lines()
    {
        QStringList result;
        for (const QString &line : fixture.lines())
            result << line.mid(line.indexOf(QStringLiteral(" - ")));
        return result;
    }
};

QString chartText(const QList<ChartPoint> &points)
{
    QStringList texts;
    for (const ChartPoint &p : points)
        texts << QStringLiteral("%1 %2 %3 %4").arg(p.x).arg(p.y1).arg(p.y2).arg(p.label);
    return texts.join(u'|');
}

const FileForms::Known &hungarianForms()
{
    return FileForms::known().first();
}

} // namespace

class TestWorkspaceForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameOnEveryDesktop()
    {
        Program hu(LocaleForms::hungarian());
        Program en(LocaleForms::usEnglish());
        QVERIFY(hu.start());
        QVERIFY(en.start());

        QCOMPARE(hu.lines(), QStringList());
        QCOMPARE(en.lines(),
            (QStringList{" - " + FileForms::note(en.discounts(), hungarianForms()),
                " - " + FileForms::note(en.fixture.billFile(), hungarianForms())}));
        QCOMPARE(hungarianForms().name, QStringLiteral("hu_HU"));

        // The chart reads every bill, the third one's decimal comma included.
        QCOMPARE(en.workspace().ListChartSource1.size(), 4);
        QCOMPARE(chartText(en.workspace().ListChartSource1), chartText(hu.workspace().ListChartSource1));
        QCOMPARE(chartText(en.workspace().ListChartSource2), chartText(hu.workspace().ListChartSource2));

        // A bill's dates and numbers are read and written in the file's forms.
        for (Program *p : {&hu, &en}) {
            CsvTable &bills = p->workspace().CsvData1();
            p->workspace().selectedrec = 2;
            bills.setRecordNumber(2);
            QCOMPARE(bills.fieldByName(F::KezdoDatum).asDate().date(), QDate(2024, 2, 1));
            QCOMPARE(bills.fieldByName(F::KorrekciosTenyezo).asNumber(), 1.0256);
            bills.edit();
            bills.fieldByName(F::ZaroDatum).setDate(LocaleForms::makeDateTime(2024, 2, 29));
            bills.fieldByName(F::Futoertek).setNumber(35.06);
            p->workspace().pressNavigator1(BillWorkspace::NavButton::Post);
            p->workspace().pressNavigator2(BillWorkspace::NavButton::Refresh);
            p->workspace().pressNavigator1(BillWorkspace::NavButton::Refresh);
        }
        QCOMPARE(en.fixture.stored(2, F::ZaroDatum), QStringLiteral("2024. 02. 29."));
        QCOMPARE(en.fixture.stored(2, F::Futoertek), QStringLiteral("35,06"));
        QCOMPARE(readFile(en.fixture.billFile()), readFile(hu.fixture.billFile()));
        QCOMPARE(readFile(en.fixture.standingFile()), readFile(hu.fixture.standingFile()));
        // Told once: reloading the files says nothing more.
        QCOMPARE(en.lines().size(), 2);
        QCOMPARE(hu.lines(), QStringList());

        // A file written in the user's forms is read in them, and the
        // Hungarian file is not told of again when it comes back.
        QVERIFY(en.lifecycle.openBills(en.englishFile()));
        QCOMPARE(en.workspace().CsvData1().forms().decimalSeparator(), QChar(u'.'));
        QVERIFY(en.lifecycle.openBills(en.fixture.billFile()));
        QCOMPARE(en.workspace().CsvData1().forms().decimalSeparator(), QChar(u','));
        QCOMPARE(en.lines().size(), 2);
        QVERIFY(hu.lifecycle.openBills(hu.englishFile()));
        QCOMPARE(hu.lines(), QStringList{" - " + FileForms::note(hu.englishFile(), FileForms::known().at(1))});
    }

    // The settings file's "FileForms" fixes the forms of every file, the
    // discount file's and a new bill file's too.
    void settingFixesTheForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decimal"); // of both tables
        QTest::addColumn<int>("lineCount");

        QTest::newRow("Hungarian") << "hu_HU"
                                   << "," << 0;
        QTest::newRow("German") << "de_DE"
                                << "," << 0;
        QTest::newRow("the user's") << "system"
                                    << "." << 0;
        QTest::newRow("found in each file") << ""
                                            << "," << 2;
        QTest::newRow("unknown: found in each file") << "magyar"
                                                     << "," << 3;
    }

    void settingFixesTheForms()
    {
        QFETCH(QString, value);
        QFETCH(QString, decimal);
        QFETCH(int, lineCount);
        Program p(LocaleForms::usEnglish());
        QVERIFY(writeFile(p.fixture.dir.filePath(QStringLiteral("kalvinor.ini")),
            "[Settings]\r\nFileForms=" + value.toUtf8() + "\r\n"));
        QVERIFY(p.start());
        QCOMPARE(p.workspace().CSVData2().forms().decimalSeparator(), decimal.at(0));
        QCOMPARE(p.workspace().CsvData1().forms().decimalSeparator(), decimal.at(0));
        // The chart's walk over bills it cannot read adds its error line too.
        if (value != QStringLiteral("system"))
            QCOMPARE(p.lines().size(), lineCount);

        p.fixture.prompts.saveFileNames << p.fixture.dir.filePath(QStringLiteral("uj"));
        p.lifecycle.createNewBillFile();
        QCOMPARE(p.workspace().CsvData1().fileName(), p.fixture.dir.filePath(QStringLiteral("uj.csv")));
        const QString expected = value == QStringLiteral("hu_HU") || value == QStringLiteral("de_DE") ? "," : ".";
        QCOMPARE(p.workspace().CsvData1().forms().decimalSeparator(), expected.at(0));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceForms)
#include "tst_workspace_forms.moc"
