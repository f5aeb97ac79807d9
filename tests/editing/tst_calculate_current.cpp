// "Aktuális számlát számol" on what the household is doing: a bill being
// typed or edited is stored and computed as one action, one that cannot be
// stored is not computed, a bill is never computed on top of one that is not
// computed or out of date without asking, and what came out is said.

#include "ReferenceRun.h"
#include "WorkspaceFixture.h"

#include <QTest>

using namespace TestSupport;
namespace F = BillFields;

namespace {

QString sample(const QString &relative)
{
    return QStringLiteral(KALVINOR_SAMPLE "/") + relative;
}

QString line(const QString &text)
{
    return QStringLiteral("2026. 12. 15. 10:20:30 - ") + text;
}

// The sample bills, the first `computed` of them computed, opened in a workspace.
struct SampleFixture : WorkspaceFixture {
    QString discountFile() const { return dir.filePath(QStringLiteral("kedvezmeny.csv")); }
    QString referenceFile() const { return dir.filePath(QStringLiteral("reference.csv")); }

    bool prepare(int computed)
    {
        if (!writeFile(discountFile(), readFile(sample(QStringLiteral("kedvezmeny/gaz.csv"))))
            || !writeFile(billFile(), readFile(sample(QStringLiteral("szamlak/gaz/MINTA.CSV")))))
            return false;
        if (computed > 0 && ReferenceRun::calculate(billFile(), discountFile(), 1, computed).computed != computed)
            return false;
        return writeFile(referenceFile(), readFile(billFile()));
    }
    void openWorkspace()
    {
        workspace.CSVData2().setFileName(discountFile());
        workspace.CSVData2().open();
        bills().setFileName(billFile());
        bills().open();
        workspace.setStatusBarPath(billFile());
    }
    // Bill 13's inputs as the sample has them, by field.
    QList<std::pair<QString, QString>> inputsOf(int record)
    {
        QList<std::pair<QString, QString>> inputs;
        for (int field = 0; field < bills().fieldCount(); ++field) {
            const QString &name = bills().fieldNames().at(field);
            if (!F::isComputed(name))
                inputs.append({name, bills().storedText(record - 1, field)});
        }
        return inputs;
    }
};

} // namespace

class TestCalculateCurrent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The last sample bill, typed anew or changed in place and not stored,
    // computed with one press: the file is what storing it and then
    // computing it gives.
    void typedBillComputes_data()
    {
        QTest::addColumn<bool>("typedAnew");
        QTest::newRow("a new bill typed") << true;
        QTest::newRow("a stored bill being edited") << false;
    }
    void typedBillComputes()
    {
        QFETCH(bool, typedAnew);
        SampleFixture f;
        QVERIFY(f.prepare(12));
        const QString changedQuantity = QStringLiteral("161");
        {
            // The reference: bill 13 with its quantity changed, stored, then computed.
            CsvTable reference(QStringLiteral("ref"), LocaleForms::hungarian());
            reference.setFileName(f.referenceFile());
            reference.open();
            reference.setRecordNumber(13);
            reference.edit();
            reference.fieldByName(F::AtalanyMennyiseg).setText(changedQuantity);
            reference.post();
            reference.close();
        }
        QCOMPARE(ReferenceRun::calculate(f.referenceFile(), f.discountFile(), 13).computed, 1);
        const QList<QStringList> expected = ReferenceRun::storedRows(f.referenceFile());

        f.openWorkspace();
        if (typedAnew) {
            const auto inputs = f.inputsOf(13);
            f.bills().setRecordNumber(13);
            f.bills().remove();
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
            QCOMPARE(f.bills().state(), CsvTable::State::Insert);
            for (const auto &[field, text] : inputs)
                f.set(field, text);
        } else {
            f.bills().setRecordNumber(13);
            f.bills().edit();
        }
        f.set(F::AtalanyMennyiseg, changedQuantity);
        const int linesBefore = f.lines().size();

        QVERIFY(f.workspace.calculateCurrent());

        QCOMPARE(f.bills().state(), CsvTable::State::Browse);
        QCOMPARE(ReferenceRun::storedRows(f.bills()), expected);
        QCOMPARE(ReferenceRun::storedRows(f.billFile()), expected);
        QCOMPARE(f.workspace.lastComputed(), 13);
        // One line, and it says what came out.
        QVERIFY2(f.lines().size() == linesBefore + 1, qPrintable(f.lines().join(u'\n')));
        QCOMPARE(f.lines().last(),
            line(QStringLiteral("Kiszámolva: %1 – %2; Fizetendő: %3 Ft, Kedvezmény maradék valós: %4 MJ.")
                     .arg(f.stored(13, F::KezdoDatum), f.stored(13, F::ZaroDatum), f.stored(13, F::Fizetendo),
                         f.stored(13, F::KedvezmenyMaradekValos))));
        QVERIFY(f.workspace.errorlog().isNote(f.lines().size() - 1));
    }

    // A bill that cannot be stored is not computed, and one line says why.
    void unstoredBillIsNotComputed_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a closed bill") << "closed" << ErrorLog::closedBillText();
        QTest::newRow("the file cannot be written") << "unwritable" << BillWorkspace::kNotStored;
    }
    void unstoredBillIsNotComputed()
    {
        QFETCH(QString, why);
        QFETCH(QString, expected);
        SampleFixture f;
        QVERIFY(f.prepare(12));
        if (why == QLatin1String("closed")) {
            CsvTable table(QStringLiteral("t"), LocaleForms::hungarian());
            table.setFileName(f.billFile());
            table.open();
            table.setRecordNumber(13);
            table.edit();
            table.fieldByName(F::Lezart).setText(QStringLiteral("1"));
            table.post();
            table.close();
        }
        f.openWorkspace();
        const QByteArray before = readFile(f.billFile());
        f.bills().setRecordNumber(13);
        f.bills().edit();
        f.set(F::AtalanyMennyiseg, QStringLiteral("161"));
        const bool unwritable = why == QLatin1String("unwritable");
        if (unwritable)
            QVERIFY(WorkspaceFixture::block(f.billFile()));
        const int linesBefore = f.lines().size();

        const bool computed = f.workspace.calculateCurrent();
        if (unwritable)
            QVERIFY(WorkspaceFixture::unblock(f.billFile()));

        QVERIFY(!computed);
        if (!unwritable)
            QCOMPARE(readFile(f.billFile()), before);
        QCOMPARE(f.workspace.lastComputed(), 0);
        QCOMPARE(f.stored(13, F::Fizetendo), QString());
        // The failed write's own line, then the household's.
        QVERIFY2(f.lines().size() == linesBefore + (unwritable ? 2 : 1), qPrintable(f.lines().join(u'\n')));
        QVERIFY2(f.lines().last().contains(expected), qPrintable(f.lines().last()));
        QVERIFY(!f.workspace.errorlog().isNote(f.lines().size() - 1));
    }

    // A new first bill with nothing in it yet is not stored, and an empty
    // file has no bill to compute: either way one line says so.
    void nothingToCompute_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("a new bill, nothing typed") << true;
        QTest::newRow("no bill at all") << false;
    }
    void nothingToCompute()
    {
        QFETCH(bool, insert);
        WorkspaceFixture f;
        QVERIFY(f.open({}));
        const QByteArray before = readFile(f.billFile());
        if (insert)
            f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);
        const int linesBefore = f.lines().size();

        QVERIFY(!f.workspace.calculateCurrent());

        QCOMPARE(f.bills().state(), insert ? CsvTable::State::Insert : CsvTable::State::Browse);
        QCOMPARE(readFile(f.billFile()), before);
        QCOMPARE(f.lines().size(), linesBefore + 1);
        if (insert)
            QCOMPARE(f.lines().last(), line(BillWorkspace::kEmptyNewBill));
        QCOMPARE(f.workspace.errorlog().weight(f.lines().size() - 1), ErrorLog::Weight::Error);
    }

    // A bill whose bill before is not computed or out of date: the user is
    // asked whether to compute the stretch from the first such bill, and
    // "Mégse" computes nothing.
    void billsBeforeAreOffered_data()
    {
        QTest::addColumn<int>("computed"); // bills computed before the press
        QTest::addColumn<int>("changed"); // a computed bill whose input changed after, or 0
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("fromHere");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("first"); // where the offered run starts; 0: nothing asked
        QTest::addColumn<QString>("state");

        const QString never = BillWorkspace::kNotComputedYet;
        const QString stale = BillWorkspace::kOutOfDate;
        QTest::newRow("none computed, yes") << 0 << 0 << 5 << false << true << 1 << never;
        QTest::newRow("none computed, Mégse") << 0 << 0 << 5 << false << false << 1 << never;
        QTest::newRow("three computed, yes") << 3 << 0 << 6 << false << true << 4 << never;
        QTest::newRow("a changed bill, yes") << 6 << 2 << 3 << false << true << 2 << stale;
        QTest::newRow("a changed bill, Mégse") << 6 << 2 << 3 << false << false << 2 << stale;
        QTest::newRow("from here, yes") << 3 << 0 << 6 << true << true << 4 << never;
        QTest::newRow("nothing missing") << 6 << 0 << 7 << false << true << 0 << QString();
        // Only the bill right before is judged: bill 3 is up to date with bill 2 as stored.
        QTest::newRow("the change is further back") << 6 << 2 << 4 << false << true << 0 << QString();
    }
    void billsBeforeAreOffered()
    {
        QFETCH(int, computed);
        QFETCH(int, changed);
        QFETCH(int, current);
        QFETCH(bool, fromHere);
        QFETCH(bool, answer);
        QFETCH(int, first);
        QFETCH(QString, state);
        SampleFixture f;
        QVERIFY(f.prepare(computed));
        if (changed > 0) {
            CsvTable table(QStringLiteral("t"), LocaleForms::hungarian());
            table.setFileName(f.billFile());
            table.open();
            table.setRecordNumber(changed);
            table.edit();
            table.fieldByName(F::AtalanyMennyiseg).setText(QStringLiteral("300"));
            table.post();
            table.close();
        }
        QVERIFY(writeFile(f.referenceFile(), readFile(f.billFile())));
        const int last = fromHere ? 13 : current;
        const int start = first > 0 ? first : current;
        QCOMPARE(ReferenceRun::calculate(f.referenceFile(), f.discountFile(), start, last).computed, last - start + 1);
        const QByteArray before = readFile(f.billFile());
        f.openWorkspace();
        f.bills().setRecordNumber(current);
        f.workspace.selectedrec = current;
        f.prompts.okCancelAnswers = {answer};

        const bool done = fromHere ? f.workspace.calculateFromHere() > 0 : f.workspace.calculateCurrent();

        if (first == 0) {
            QVERIFY(f.prompts.questions.isEmpty());
            QVERIFY(done);
            QCOMPARE(ReferenceRun::storedRows(f.billFile()), ReferenceRun::storedRows(f.referenceFile()));
            return;
        }
        QCOMPARE(f.prompts.questions.size(), 1);
        const QString question = f.prompts.questions.first();
        QVERIFY2(question.contains(state), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("(%1 – %2)")
                                       .arg(f.stored(current - 1, F::KezdoDatum), f.stored(current - 1, F::ZaroDatum))),
            qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("a(z) %1. számlától a(z) %2. számláig").arg(first).arg(last)),
            qPrintable(question));
        if (!answer) {
            QVERIFY(!done);
            QCOMPARE(readFile(f.billFile()), before);
            QCOMPARE(f.workspace.lastComputed(), 0);
            return;
        }
        QVERIFY(done);
        QCOMPARE(ReferenceRun::storedRows(f.billFile()), ReferenceRun::storedRows(f.referenceFile()));
        QCOMPARE(f.workspace.lastComputed(), last);
        QCOMPARE(f.bills().recordNumber(), last);
    }

    // The warning a scripted run gives instead of the question.
    void warningNamesTheBillBefore_data()
    {
        QTest::addColumn<int>("computed");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("state"); // empty: no warning
        QTest::newRow("bill before not computed") << 3 << 5 << BillWorkspace::kNotComputedYet;
        QTest::newRow("bill before computed") << 4 << 5 << QString();
        QTest::newRow("the first bill") << 0 << 1 << QString();
    }
    void warningNamesTheBillBefore()
    {
        QFETCH(int, computed);
        QFETCH(int, record);
        QFETCH(QString, state);
        SampleFixture f;
        QVERIFY(f.prepare(computed));
        f.openWorkspace();
        const QString warning = f.workspace.previousBillWarning(record);
        if (state.isEmpty()) {
            QCOMPARE(warning, QString());
            return;
        }
        QCOMPARE(warning,
            BillWorkspace::kPreviousBillWarning.arg(record - 1)
                .arg(f.stored(record - 1, F::KezdoDatum) + QStringLiteral(" – ") + f.stored(record - 1, F::ZaroDatum),
                    state)
                .arg(record));
    }
};

QTEST_GUILESS_MAIN(TestCalculateCurrent)
#include "tst_calculate_current.moc"
