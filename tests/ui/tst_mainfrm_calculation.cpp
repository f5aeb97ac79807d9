// The main window's calculations: the popup items and the button that compute
// bills, the supplier's column and the findings marked in the grid.

#include "MainWindowFixture.h"

#include "ui/WindowProgress.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <utility>

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestMainfrmCalculation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findingsAreMarkedInTheGrid_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light desktop") << false;
        QTest::newRow("dark desktop") << true;
    }

    // What the bill check finds shows on the grid as the user works: a red
    // frame that stands out on the cell and a tooltip on a text the
    // calculation cannot read, "!" and a tooltip at a stale bill's row
    // header; each goes once the bill is mended or computed.
    void findingsAreMarkedInTheGrid()
    {
        QFETCH(bool, dark);
        std::optional<DarkDesktop> desktop;
        if (dark)
            desktop.emplace();
        Window w;
        QVERIFY(writeFile(w.discounts(), readFile(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"))));
        QVERIFY(writeFile(w.bills(), readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"))));
        w.start();
        DataGrid *grid = w.grid1();
        QAbstractItemModel *model = grid->model();
        auto *marks = w.frm->findChild<BillMarks *>();
        QVERIFY(marks);
        QTRY_VERIFY(!marks->isPending());

        // The sample's bills after the first are not computed yet.
        QCOMPARE(model->headerData(1, Qt::Vertical).toString(), CsvTableModel::kStaleMark);
        QVERIFY(model->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString().contains(u"nincs kiszámolva"));
        // The first bill is not computed either: both are, on the question's yes.
        w.clickBill(1);
        w.prompts.okCancelAnswers = {true};
        w.action(QStringLiteral("calculateone"))->trigger();
        QCOMPARE(w.prompts.questions.size(), 1);
        QTRY_COMPARE(model->headerData(1, Qt::Vertical).toString(), QStringLiteral("▶"));
        QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QString());
        QCOMPARE(model->headerData(1, Qt::Vertical, Qt::ToolTipRole), QVariant());

        const int column = w.column(F::AtalanyMennyiseg);
        QVERIFY(column >= 0);
        w.typeIntoCell(grid, 3, column, QStringLiteral("sok"));
        w.clickBill(5);
        const QModelIndex cell = model->index(3, column);
        QTRY_VERIFY(!cell.data(CsvTableModel::FindingRole).toString().isEmpty());
        const QString finding = cell.data(CsvTableModel::FindingRole).toString();
        QVERIFY2(finding.contains(QStringLiteral("„sok”")) && finding.contains(QStringLiteral("tizedesvesszővel")),
            qPrintable(finding));
        QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), finding);

        // The tooltip says it as it stands.
        grid->scrollTo(cell);
        QCoreApplication::processEvents();
        const QRect rect = grid->visualRect(cell);
        QHelpEvent help(QEvent::ToolTip, rect.center(), grid->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        QVERIFY2(QToolTip::text().contains(finding.toHtmlEscaped()), qPrintable(QToolTip::text()));
        QToolTip::hideText();

        // The frame: the cell's edge differs from its inside, and stands out
        // three times against it, the contrast asked of a control's outline.
        const QImage image = grid->viewport()->grab(rect).toImage();
        const QColor inside = image.pixelColor(4, image.height() / 2);
        const QColor edge = image.pixelColor(1, image.height() / 2);
        QVERIFY2(ReadableColours::contrast(edge, inside) >= 3,
            qPrintable(QStringLiteral("%1 on %2").arg(edge.name(), inside.name())));
        QVERIFY(edge.red() > edge.green() && edge.red() > edge.blue());
        const QImage unmarked = grid->viewport()->grab(grid->visualRect(model->index(4, column))).toImage();
        QCOMPARE(unmarked.pixelColor(1, unmarked.height() / 2), unmarked.pixelColor(4, unmarked.height() / 2));

        w.typeIntoCell(grid, 3, column, QStringLiteral("150"));
        w.clickBill(5);
        QTRY_COMPARE(cell.data(CsvTableModel::FindingRole).toString(), QString());
    }

    // A figure still in the cell's editor when the button is pressed is
    // stored and computed with it, and the computed payable comes into sight.
    void typedBillComputesWithTheButton()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), readFile(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"))));
        QVERIFY(writeFile(w.bills(), readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"))));
        QCOMPARE(ReferenceRun::calculate(w.bills(), w.discounts(), 1, 12).computed, 12);
        w.start();
        DataGrid *grid = w.grid1();
        QAbstractItemModel *model = grid->model();
        const int quantity = w.column(F::AtalanyMennyiseg);
        w.clickCell(grid, 12, quantity);
        grid->edit(model->index(12, quantity));
        QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("161"));
        QCOMPARE(w.table().state(), CsvTable::State::Browse);

        QTest::mouseClick(w.calculatebtn(), Qt::LeftButton);

        QCOMPARE(w.table().state(), CsvTable::State::Browse);
        QCOMPARE(w.table().storedText(12, w.table().findField(F::AtalanyMennyiseg)), QStringLiteral("161"));
        const QString payable = w.table().storedText(12, w.table().findField(F::Fizetendo));
        QVERIFY(!payable.isEmpty());
        QVERIFY(w.logLines().last().contains(QStringLiteral("; Fizetendő: %1 Ft, ").arg(payable)));
        const QModelIndex shown = model->index(12, w.column(F::Fizetendo));
        QCOMPARE(grid->currentIndex(), shown);
        QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(shown)));
        QCOMPARE(shown.data().toString(), payable);
    }

    void calculationFromTheMenuAndTheButton()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), readFile(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"))));
        QVERIFY(writeFile(w.bills(), readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"))));
        w.start();
        w.clickBill(0);
        w.action(QStringLiteral("calculateone"))->trigger();
        QCOMPARE(w.table().storedText(0, w.table().findField(F::NapokSzama)), QStringLiteral("30"));
        QVERIFY(!w.table().storedText(0, w.table().findField(F::Fizetendo)).isEmpty());
        QCOMPARE(w.table().recordNumber(), 1);

        w.clickBill(1);
        QTest::mouseClick(w.calculatebtn(), Qt::LeftButton);
        QCOMPARE(w.table().storedText(1, w.table().findField(F::NapokSzama)), QStringLiteral("29"));
        QCOMPARE(w.table().recordNumber(), 2);
        QVERIFY(readFile(w.bills()).contains(",29,"));

        // From the eleventh bill to the last: the third to the tenth are not
        // computed yet, and "Mégse" leaves every bill as it was.
        w.clickBill(10);
        const QByteArray before = readFile(w.bills());
        w.prompts.okCancelAnswers = {false};
        w.action(QStringLiteral("calculatefromhere"))->trigger();
        QCOMPARE(readFile(w.bills()), before);
        QVERIFY(w.prompts.questions.last().contains(QStringLiteral("a(z) 3. számlától a(z) 13. számláig")));
        // Yes computes them all.
        w.prompts.okCancelAnswers = {true};
        w.action(QStringLiteral("calculatefromhere"))->trigger();
        QCOMPARE(w.logLines().last(), QStringLiteral("2026. 12. 15. 10:20:30 - Kiszámolt számlák száma: 11."));
        for (int row = 2; row < 13; ++row)
            QVERIFY(!w.table().storedText(row, w.table().findField(F::Fizetendo)).isEmpty());
        QCOMPARE(w.table().storedText(12, w.table().findField(F::NapokSzama)), QStringLiteral("30"));
        // The bills were stored on one pass; the controls show the bill it ended on.
        const int shown = w.table().recordNumber() - 1;
        QCOMPARE(shown, 12);
        for (const auto &[name, field] : {std::pair{"DBEdit20", F::Fizetendo}, std::pair{"DBEdit10", F::NapokSzama}}) {
            const auto *box = w.frm->manualfrm()->findChild<QLineEdit *>(QString::fromLatin1(name));
            QVERIFY(box);
            QCOMPARE(box->text(), w.table().storedText(shown, w.table().findField(field)));
        }
    }

    // A recompute slowed to 150 ms a bill: the busy cursor at once, past a
    // second the progress dialog in front of a window that takes no input
    // but is still drawn and still read by the accessibility bridge; its
    // "Mégse" leaves the file's bytes as they were, and the window is
    // whole again afterwards.
    void slowRecomputeShowsProgressAndCancels()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), readFile(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"))));
        QVERIFY(writeFile(w.bills(), readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"))));
        w.start();
        w.clickBill(0);
        const QByteArray before = readFile(w.bills());
        QWidget *statusBar = w.frm->statusBar();
        QVERIFY(statusBar->isVisible());
        PaintCounter painted;
        statusBar->installEventFilter(&painted);

        bool busyCursor = false;
        bool windowLocked = false;
        int paintsWhileRunning = -1;
        QString accessibleName;
        w.prompts.progressStarter = [&](const QString &text, int total) -> std::unique_ptr<UserPrompts::Progress> {
            struct Slowed : UserPrompts::Progress {
                std::unique_ptr<WindowProgress> real;
                std::function<void(WindowProgress &)> look;
                bool step(int done) override
                {
                    QThread::msleep(150);
                    const bool goOn = real->step(done);
                    look(*real);
                    return goOn;
                }
            };
            auto slowed = std::make_unique<Slowed>();
            slowed->real = std::make_unique<WindowProgress>(w.frm.get(), text, total);
            busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            slowed->look = [&](WindowProgress &progress) {
                QProgressDialog *dialog = progress.dialog();
                if (!dialog || !dialog->isVisible())
                    return;
                if (paintsWhileRunning < 0) {
                    // Asked to draw while the run goes on, the window draws.
                    windowLocked = !w.frm->isEnabled();
                    paintsWhileRunning = painted.paints;
                    statusBar->update();
                    if (QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(w.grid1()))
                        accessibleName = grid->text(QAccessible::Name);
                    return;
                }
                const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
                QCOMPARE(buttons.size(), 1);
                QCOMPARE(buttons.first()->text(), QStringLiteral("Mégse"));
                QTest::mouseClick(buttons.first(), Qt::LeftButton);
            };
            return slowed;
        };

        w.action(QStringLiteral("calculatefromhere"))->trigger();
        QVERIFY(busyCursor);
        QVERIFY(windowLocked);
        QVERIFY(paintsWhileRunning >= 0);
        QVERIFY(painted.paints > paintsWhileRunning);
        QCOMPARE(accessibleName, QStringLiteral("Számlák"));
        QCOMPARE(readFile(w.bills()), before);
        QCOMPARE(w.logLines().last(),
            QStringLiteral("2026. 12. 15. 10:20:30 - A számítás megszakítva: egyik számla sem változott."));
        QVERIFY(w.frm->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
            [](QWidget *widget) { return qobject_cast<QProgressDialog *>(widget) != nullptr; }));
    }

    // The popup item adds the column to the open file; the grid shows it
    // next to "Fizetendő" at once, the user types the supplier's amount into
    // it and the file keeps it. Offered only while the file lacks it.
    void supplierColumnFromTheMenu()
    {
        const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        QAbstractItemModel *model = w.grid1()->model();
        const int fields = int(F::headerNames().size());
        QCOMPARE(model->columnCount(), fields);
        QAction *item = w.action(QStringLiteral("addsupplier"));
        Q_EMIT w.frm->szamlamenu->aboutToShow();
        QVERIFY(item->isEnabled());
        w.clickBill(1);

        item->trigger();
        QCOMPARE(w.logLines().size(), 1);
        QCOMPARE(model->columnCount(), fields + 1);
        QCOMPARE(model->headerData(w.column(supplier), Qt::Horizontal).toString(), supplier);
        QCOMPARE(w.column(supplier), w.column(F::Fizetendo) + 1);
        QVERIFY(readFile(w.bills()).startsWith(F::headerLine() + ',' + supplier.toUtf8() + "\r\n"));
        QCOMPARE(w.table().recordNumber(), 2);
        Q_EMIT w.frm->szamlamenu->aboutToShow();
        QVERIFY(!item->isEnabled());

        w.typeIntoCell(w.grid1(), 1, w.column(supplier), QStringLiteral("250"));
        w.clickBill(2);
        QCOMPARE(w.logLines().size(), 1);
        QCOMPARE(w.table().storedText(1, w.table().findField(supplier)), QStringLiteral("250"));
        QCOMPARE(readFile(w.bills()).split('\n').at(2).right(5), QByteArray(",250\r"));

        // Another file without the column: offered again.
        const QString other = w.file(QStringLiteral("szamlak/gaz/masik.csv"));
        QVERIFY(writeFile(other, monthlyBills(1)));
        QVERIFY(w.frm->lifecycle().openBills(other));
        QCOMPARE(model->columnCount(), fields);
        Q_EMIT w.frm->szamlamenu->aboutToShow();
        QVERIFY(item->isEnabled());
    }

    void firstBillWithoutOpeningFigures_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Mégse") << false;
    }

    // The sample's first bill opens discount year 2024 from the reading 12345:
    // answered so, the run gives the bill the untouched sample gives.
    void firstBillWithoutOpeningFigures()
    {
        QFETCH(bool, ok);
        Window w;
        const QByteArray sample = readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"));
        QVERIFY(writeFile(w.discounts(), readFile(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"))));
        QVERIFY(writeFile(w.bills(), sample));
        const QString referenceFile = w.file(QStringLiteral("reference.csv"));
        QVERIFY(writeFile(referenceFile, sample));
        QCOMPARE(ReferenceRun::calculate(referenceFile, w.discounts(), 1, 1).computed, 1);
        const QStringList expected = ReferenceRun::storedRows(referenceFile).value(0);
        w.start();
        // The bills in sight, as the user has them to click the first one.
        w.frm->PageControl1->setCurrentWidget(w.frm->tab1);
        const QStringList figures = {F::UtolsoOraallas, F::KedvezmenyMaradekValos, F::KedvezmenyMaradekMvm};
        w.clickBill(0);
        w.table().edit();
        for (const QString &field : figures)
            w.table().fieldByName(field).setText(QString());
        w.table().post();
        // The store left the last bill current behind the grid's row; the
        // user picks another bill and then the first one again.
        w.clickBill(1);
        w.clickBill(0);
        const QByteArray before = readFile(w.bills());
        const QStringList linesBefore = w.logLines();
        if (ok)
            w.prompts.openingAnswers = {OpeningAnswer{QStringLiteral("12345"), true, {}, {}}};

        w.action(QStringLiteral("calculateone"))->trigger();

        QCOMPARE(w.prompts.openingOffers.size(), 1);
        QCOMPARE(w.prompts.openingOffers.first().allowance, QStringLiteral("63645"));
        if (ok) {
            QStringList stored;
            for (int field = 0; field < w.table().fieldCount(); ++field)
                stored.append(w.table().storedText(0, field));
            QCOMPARE(stored, expected);
        } else {
            for (const QString &field : figures)
                QCOMPARE(w.table().storedText(0, w.table().findField(field)), QString());
            QCOMPARE(readFile(w.bills()), before);
            // Nor is the calculation started, which would add a line.
            QCOMPARE(w.logLines(), linesBefore);
        }
    }
};

QTEST_MAIN(TestMainfrmCalculation)
#include "tst_mainfrm_calculation.moc"
