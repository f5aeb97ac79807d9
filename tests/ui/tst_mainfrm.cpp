// The main window, offscreen: its controls found by objectName, and what the
// user does with them driven through real events, the questions and file
// dialogs answered by the prompts seam.

#include "BillFiles.h"
#include "ReferenceRun.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "data/BillFields.h"
#include "data/FileBackups.h"
#include "editing/BillMarks.h"
#include "ui/BillGridColumns.h"
#include "ui/ConsumptionChart.h"
#include "ui/CsvTableModel.h"
#include "ui/DataGrid.h"
#include "ui/FieldLabel.h"
#include "ui/ListChoiceDialog.h"
#include "ui/ReadableColours.h"
#include "ui/RecordNavigator.h"
#include "ui/TabPage.h"
#include "ui/Tmainfrm.h"
#include "ui/YearSummaryView.h"

#include <QAccessible>
#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <optional>

using namespace TestSupport;
namespace F = BillFields;

namespace {

// Two discount years of 63645 each, at rows 0 and 1. The comma at the end of each line leaves the
// fifth field, the remark, empty. Tests that need more years append lines to this text.
const QByteArray kDiscounts = crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség,Megjegyzés",
    "2024,2024. 08. 01.,2025. 07. 31.,63645,", "2025,2025. 08. 01.,2026. 07. 31.,63645,"});

// Makes bills numbered from 1, one for each month of 2024. The closed argument is such a number
// too, so its default 0 matches no bill and leaves them all open. The same arguments give the same
// bytes, which lets tests compare a whole file with a fresh call.
QByteArray monthlyBills(int count, int closed = 0)
{
    QList<BillFiles::Bill> bills;
    for (int i = 1; i <= count; ++i) {
        // The month is padded to two digits, 3 becoming "03", and each bill ends on the 28th, a
        // day that February has too. Bill 3 has 300 to pay, so the bills can be told apart by
        // their amounts. The count must stay within 12 to give real months.
        bills.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(i, 2, 10, QChar(u'0'))},
            {F::ZaroDatum, QStringLiteral("2024. %1. 28.").arg(i, 2, 10, QChar(u'0'))},
            {F::Lezart, i == closed ? "1" : "0"}, {F::KedvezmenyNyito, "0"}, {F::KedvezmenyZaro, "0"},
            {F::Befizetett, "0"}, {F::KovetkezohozTartozo, "0"}, {F::ArkategoriaIKorrigalt, "10"},
            {F::ArkategoriaII, "5"}, {F::Fizetendo, QString::number(i * 100)}});
    }
    return BillFiles::content(bills);
}

// Bills of discount year 2024, one a month, each read at its end.
QList<BillFiles::Bill> yearBills(int count)
{
    QList<BillFiles::Bill> bills;
    for (int i = 1; i <= count; ++i) {
        // The discount year starts in August, so bill 1 falls in month 08. Up to five bills stay
        // within 2024; a sixth would be given month 13.
        const QString month = QStringLiteral("%1").arg(i + 7, 2, 10, QChar(u'0'));
        bills.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(month)},
            {F::ZaroDatum, QStringLiteral("2024. %1. 20.").arg(month)},
            {F::OraallasDatum, QStringLiteral("2024. %1. 20.").arg(month)}, {F::KedvezmenyEve, "2024"},
            {F::Lezart, "0"}, {F::KedvezmenyNyito, "0"}, {F::KedvezmenyZaro, "0"}, {F::Befizetett, "0"},
            {F::KovetkezohozTartozo, "0"}, {F::ArkategoriaIKorrigalt, "10"}, {F::ArkategoriaII, "5"},
            {F::Fizetendo, "100"}, {F::ValosKedvezmenyesFogyasztas, "100"},
            {F::KedvezmenyMaradekValos, QString::number(63645 - 100 * i)}, {F::KedvezmenyMaradekMvm, "0"}});
    }
    return bills;
}

// The application's palette made a dark Fusion desktop's while it lives.
struct DarkDesktop {
    // The initialiser runs before the constructor's body, so this holds the palette as it was
    // before the dark one is set.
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
        // setColor without a group sets the colour for all groups, the disabled one included. The
        // two greys therefore have to come after the white text colours, or they would be
        // overwritten.
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
        QApplication::setPalette(dark);
    }
    // Declare a DarkDesktop before the Window it is meant for: the window is then built in the
    // dark palette and destroyed before the old one returns.
    ~DarkDesktop() { QApplication::setPalette(before); }
};

// A program folder of its own and the window on it.
struct Window {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Declared last so that it is destroyed first: the window asks its questions through prompts
    // and keeps its files in dir, and both must outlive it.
    std::unique_ptr<Tmainfrm> frm;

    QString file(const QString &relative) const { return dir.filePath(relative); }
    // Together with discounts() this is the path the window opens by itself at its start. A test
    // that wants data there writes the files before it calls start().
    QString bills() const { return file(QStringLiteral("szamlak/gaz/szamla.csv")); }
    QString discounts() const { return file(QStringLiteral("kedvezmeny/gaz.csv")); }

    // Builds and shows the window on the temporary folder. It is kept apart from construction so
    // that a test can first lay out the files that the window is to find.
    void start()
    {
        frm = std::make_unique<Tmainfrm>(LocaleForms::hungarian(), dir.path() + u'/', prompts);
        // The clock is pinned before the window is shown, so that lines logged while the files
        // load carry the fixed time too. Tests compare whole lines beginning "2026. 12. 15.
        // 10:20:30".
        pinClock(frm->workspace().errorlog());
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        // Lets work that was queued while the window opened run before the test looks at it.
        QCoreApplication::processEvents();
    }
    // A test that fails before start() leaves frm null, hence the check. Otherwise the program's
    // own exit runs here, while the prompts and the folder still exist, because members are
    // destroyed only after this body.
    ~Window()
    {
        if (frm)
            frm->lifecycle().exit();
    }

    // The controls of the tabs that build themselves when first shown; a
    // look at one builds its tab.
    DataGrid *grid1() const { return frm->tab1->part<DataGrid>(QStringLiteral("grid1")); }
    DataGrid *grid2() const { return frm->tab2->part<DataGrid>(QStringLiteral("grid2")); }
    RecordNavigator *navigator1() const { return frm->tab1->part<RecordNavigator>(QStringLiteral("navigator1")); }
    RecordNavigator *navigator2() const { return frm->tab2->part<RecordNavigator>(QStringLiteral("navigator2")); }
    QCheckBox *newplace() const { return frm->tab1->part<QCheckBox>(QStringLiteral("newplace")); }
    QCheckBox *newplace1() const { return frm->tab2->part<QCheckBox>(QStringLiteral("newplace1")); }
    QGroupBox *quantitygrp() const { return frm->tab2->part<QGroupBox>(QStringLiteral("quantitygrp")); }
    FieldLabel *DBText1() const { return frm->tab1->part<FieldLabel>(QStringLiteral("DBText1")); }
    FieldLabel *DBText3() const { return frm->tab1->part<FieldLabel>(QStringLiteral("DBText3")); }
    QToolButton *calculatebtn() const { return frm->tab1->part<QToolButton>(QStringLiteral("calculatebtn")); }
    // The chart is looked up on its page by the name consumptionChart, which differs from the name
    // of this method.
    ConsumptionChart *Chart1() const
    {
        return frm->TabSheet2->part<ConsumptionChart>(QStringLiteral("consumptionChart"));
    }
    YearSummaryView *summaryView() const
    {
        return frm->TabSheet3->part<YearSummaryView>(QStringLiteral("summaryView"));
    }
    BillWorkspace &ws() { return frm->workspace(); }
    CsvTable &table() { return ws().CsvData1(); }
    QStringList logLines() const
    {
        // Splitting an empty string gives a list holding one empty string, not an empty list.
        // Without the check an empty message list would count as one line and the comparisons with
        // QStringList() would fail.
        const QString text = frm->errorlog->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    QAction *action(const QString &name) const { return frm->findChild<QAction *>(name); }
    // The point is in the viewport's coordinates, as mouse events sent to the viewport need it. It
    // holds for the current scroll position, so scroll to the cell before asking.
    QPoint cellCentre(DataGrid *grid, int row, int column) const
    {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    // Types into a cell as the user does: the cell is clicked, an editor
    // opens on it, the text goes in and Return commits it.
    void typeIntoCell(DataGrid *grid, int row, int column, const QString &text)
    {
        // A click on the cell that is already current would start an edit
        // of its own after the double-click time.
        if (grid->currentIndex() != grid->model()->index(row, column))
            clickCell(grid, row, column);
        grid->edit(grid->model()->index(row, column));
        // The view makes its editor a child of the viewport, so it is found there and not by a
        // name. This counts on no other line edit being open in the grid.
        QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // The old text is selected so that the typed text replaces it; otherwise the keys would
        // add to what the cell held.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Return hands the text to the table but does not store the bill, which stays in the Edit
        // or Insert state. Callers then click another row or press a navigator button to have it
        // stored.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The bill grid's column titled so.
    int columnOf(const QString &title) const
    {
        // Compares the titles as the grid shows them and returns -1 where none matches. Looking a
        // column up this way keeps a test independent of the column's position.
        QAbstractItemModel *model = grid1()->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        }
        return -1;
    }
    void clickCell(DataGrid *grid, int row, int column)
    {
        // Scrolling has to come before the centre is worked out: it moves the cell, and a point
        // taken earlier would hit another one.
        grid->scrollTo(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
        QCoreApplication::processEvents();
    }
};

} // namespace

// Each test builds a Window of its own, so no file, setting or log line passes from one to the
// next. The usual order is to write the files, start the window, queue the answers in prompts, act
// through clicks, keys or menu actions, and then compare the table, the message list and the bytes
// of the file. An empty message list at the end shows that nothing went wrong on the way.
class TestMainfrm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks the fixed texts and properties of the window in a folder without files. Controls are
    // found by objectName, so those names are as much a part of what is tested as the captions.
    void layoutAndTexts()
    {
        Window w;
        w.start();
        Tmainfrm &frm = *w.frm;
        QCOMPARE(frm.windowTitle(), QStringLiteral("Dorlomat kalkulátor"));
        const QList<std::pair<QString, QString>> buttons
            = {{"newbtn", "Új számlafájl létrehozása"}, {"openbtn", "Számlafájl megnyitása"},
                {"closebtn2", "Visszajelzés küldése"}, {"closebtn1", "Frissítések keresése"}, {"closebtn", "Kilépés"},
                {"calculatebtn", "Aktuális számlát számol"}};
        QVERIFY(!frm.findChild<QToolButton *>(QStringLiteral("calculatebtn"))); // its tab is not built yet
        // Called for its side effect: it builds the bills tab, and from here findChild can find
        // the calculate button that the loop below expects.
        w.calculatebtn();
        for (const auto &[name, caption] : buttons) {
            auto *button = frm.findChild<QToolButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!button->icon().isNull());
        }
        // The right-hand buttons keep their distance to the right edge.
        const int fromRight = frm.toppanel->width() - frm.closebtn->geometry().right();
        // The window grows by 100 pixels and the button must move along with its panel. The
        // distance is compared, not the position, which depends on the style and the fonts.
        frm.resize(frm.width() + 100, frm.height());
        QCoreApplication::processEvents();
        QCOMPARE(frm.toppanel->width() - frm.closebtn->geometry().right(), fromRight);

        auto *tabs = frm.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QCOMPARE(captions,
            (QStringList{"A programról...", "Alapbeállítások", "Számlák", "Segédletek", "Grafikon", "Összesítő"}));
        QCOMPARE(tabs->widget(5), frm.findChild<QWidget *>(QStringLiteral("TabSheet3")));
        QCOMPARE(tabs->currentIndex(), 0);
        // The summary tab has to be shown once before its grid and chart exist to be found. The
        // first tab is then brought back for the checks that follow.
        tabs->setCurrentIndex(5);
        QVERIFY(frm.TabSheet3->isAncestorOf(frm.findChild<QTableView *>(QStringLiteral("summaryGrid"))));
        QVERIFY(frm.TabSheet3->isAncestorOf(frm.findChild<QChartView *>(QStringLiteral("summaryChart"))));
        tabs->setCurrentIndex(0);
        QCOMPARE(frm.findChild<QLabel *>(QStringLiteral("version"))->text(), QStringLiteral("1.0.0.0"));
        QCOMPARE(frm.Label1->text(), QStringLiteral("Dorlomat kalkulátor részszámlás ügyfeleknek"));
        const QStringList guide = frm.description->toPlainText().split(u'\n');
        // Eighteen lines with an empty one at index 17: the guide ends with a line break, and
        // split keeps the empty piece after it.
        QCOMPARE(guide.size(), 18);
        QCOMPARE(guide, Tmainfrm::usageGuide());
        QVERIFY(guide.at(7).contains(QStringLiteral("(\"Számítások végrehajtása az adott számlánál\")")));
        QCOMPARE(guide.at(17), QString());

        QCOMPARE(w.newplace()->text(), QStringLiteral("új számlát a kijelölt elé illessze be"));
        QCOMPARE(w.newplace1()->text(), QStringLiteral("új kedvezményt a kijelölt elé illessze be"));
        QCOMPARE(w.quantitygrp()->title(), QStringLiteral("Kedvezményes mennyiségek"));
        for (RecordNavigator *navigator : {w.navigator1(), w.navigator2()}) {
            QStringList hints;
            for (const RecordNavigator::Button button : RecordNavigator::buttons()) {
                hints << navigator->button(button)->accessibleName();
                // A click on a navigator button must not take the focus away from the grid. The
                // keyboard reaches these buttons by their shortcuts instead, which
                // keyboardReachesMenusAndNavigators tests.
                QCOMPARE(navigator->button(button)->focusPolicy(), Qt::NoFocus);
            }
            QCOMPARE(hints,
                (QStringList{"Első", "Előző", "Következő", "Utolsó", "Beszúrás", "Törlés", "Szerkesztés", "Küldés",
                    "Mégsem", "Frissítés"}));
        }

        QStringList menu;
        // A separator has no text, so it is listed as a dash and its objectName. One list then
        // checks the items, their order and where each separator stands.
        for (QAction *action : frm.szamlamenu->actions())
            menu << (action->isSeparator() ? QStringLiteral("-") + action->objectName() : action->text());
        QCOMPARE(menu,
            (QStringList{"Számítások végrehajtása az aktuális számlánál",
                "Számítások végrehajtása innen az utolsó számláig", "-Separator1", "Kedvezményes nyitó számla igen/nem",
                "Kedvezményes záró számla igen/nem", "Számla lezárása/feloldása", "Számla befizetve/befizetendő",
                "-Separator4", "Következő számla is hozzátartozik igen/nem", "-Separator2", "Grafikon frissítése",
                "-Separator3", "Manuális adatbevitel", "Szolgáltató szerinti összeg oszlop hozzáadása", "-Separator5",
                "Mentés visszaállítása..."}));
        // The items the usage guide does not explain explain themselves.
        QVERIFY(frm.szamlamenu->toolTipsVisible());
        for (const char *name : {"calculatefromhere", "addsupplier", "restore"}) {
            QAction *item = w.action(name);
            // The tooltip must be more than 40 characters longer than the caption. A QAction
            // without a tooltip of its own answers with its text, and that fails here.
            QVERIFY(item->toolTip().size() > item->text().size() + 40);
        }
        QCOMPARE(w.action(QStringLiteral("addsupplier"))->toolTip(), Tmainfrm::kAddSupplierTip);
        QVERIFY(Tmainfrm::kAddSupplierTip.contains(QStringLiteral("„Szolgáltató szerint fizetendő”")));
        QCOMPARE(frm.errormenu->actions().size(), 1);
        QCOMPARE(w.action(QStringLiteral("MenuItem9"))->text(), QStringLiteral("Lista törlése"));

        QVERIFY(frm.errorlog->isReadOnly());
        const QColor logText = frm.errorlog->palette().color(QPalette::Text);
        // The red may be of different strength from one palette to another, but it has to be pure:
        // at least 0xC0, that is 192 of 255, with no green and no blue. The next check asks that
        // it can be read on the list's background.
        QVERIFY(logText.red() >= 0xC0 && logText.green() == 0 && logText.blue() == 0);
        QVERIFY(ReadableColours::contrast(logText, frm.errorlog->palette().color(QPalette::Base)) >= 4.5);
        // These controls show paths and texts out of files. As plain text a tag in them is shown
        // letter by letter and not taken as formatting.
        QCOMPARE(frm.statusPanel->textFormat(), Qt::PlainText);
        QCOMPARE(w.DBText1()->textFormat(), Qt::PlainText);
        QCOMPARE(w.DBText1()->font().pixelSize(), 16);
        QVERIFY(w.DBText1()->font().bold());
    }

    // Pairs of an objectName and the name a screen reader should speak. The two dates are those of
    // the single bill that the test writes, which runs from 2024. 01. 01. to 2024. 01. 28.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");

        QTest::newRow("version") << "version"
                                 << "1.0.0.0";
        QTest::newRow("description") << "description"
                                     << "Használati leírás";
        QTest::newRow("errorlog") << "errorlog"
                                  << "Üzenetek";
        QTest::newRow("grid1") << "grid1"
                               << "Számlák";
        QTest::newRow("grid2") << "grid2"
                               << "Kedvezményes mennyiségek";
        QTest::newRow("navigator1") << "navigator1"
                                    << "Számlák navigátora";
        QTest::newRow("navigator2") << "navigator2"
                                    << "Kedvezmények navigátora";
        QTest::newRow("DBText1") << "DBText1"
                                 << "2024. 01. 01.";
        QTest::newRow("DBText2") << "DBText2"
                                 << "2024. 01. 28.";
        QTest::newRow("Chart1") << "Chart1"
                                << "Grafikon";
        QTest::newRow("summaryGrid") << "summaryGrid"
                                     << "Összesítő táblázat";
        QTest::newRow("summaryChart") << "summaryChart"
                                      << "Összesítő grafikon";
    }

    // What a screen reader says is what the user sees: a control's text, or
    // for one without a caption a Hungarian name; its object name is in the
    // description, where tools look for it.
    void accessibleNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(1)));
        w.start();
        // The four calls are made for their side effect: each builds the tab it looks into.
        // Without them the lookup by name would find nothing on the tabs not yet shown.
        w.grid2();
        w.grid1();
        w.Chart1();
        w.summaryView();
        QCoreApplication::processEvents();
        QWidget *widget = w.frm->findChild<QWidget *>(name);
        QVERIFY(widget);
        // The interface is asked as a screen reader would ask it, so names that Qt derives from a
        // control's text are tested along with those set by the program.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), spoken);
        QCOMPARE(iface->text(QAccessible::Description), name);
    }

    void darkDesktopKeepsTextReadable_data()
    {
        // The row and column count only for the grid; a widget that is grabbed by its name has -1
        // for both. The test closes bill 2, so row 0 gives the colours of an open bill and row 1
        // those of a closed one.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");

        QTest::newRow("yellow protected cell") << "grid1" << 0 << 24;
        QTest::newRow("red payable on yellow") << "grid1" << 0 << 16;
        QTest::newRow("green closed bill") << "grid1" << 1 << 0;
        QTest::newRow("green closed bill, payable") << "grid1" << 1 << 16;
        QTest::newRow("white editable cell") << "grid1" << 0 << 0;
        QTest::newRow("dark red date above the grid") << "DBText1" << -1 << -1;
        QTest::newRow("red message list") << "errorlog" << -1 << -1;
        QTest::newRow("grey usage guide") << "description" << -1 << -1;
    }

    // On a dark Fusion palette every colour set by the program keeps its
    // text readable: painted, the text's strongest pixel stands out 4.5
    // times against the background around it.
    void darkDesktopKeepsTextReadable()
    {
        QFETCH(QString, what);
        QFETCH(int, row);
        QFETCH(int, column);

        // Comes before the window, so that all its widgets are created in the dark palette.
        DarkDesktop dark;
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));

        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3, 2)));
        w.start();
        // A page behind another tab is not laid out or painted as the user sees it. The guide is
        // on tab0, and the grid and the date label are on tab1.
        w.frm->PageControl1->setCurrentWidget(what == QStringLiteral("description") ? w.frm->tab0 : w.frm->tab1);
        // Gives the message list a line to paint. An empty list would show its background and
        // nothing to measure.
        w.ws().errorlog().appendMessage(QStringLiteral("Ez egy üzenet"));
        QCoreApplication::processEvents();

        QImage image;
        if (what == QStringLiteral("grid1")) {
            DataGrid *grid = w.grid1();
            const QModelIndex index = grid->model()->index(row, column);
            // A selected cell is painted in the highlight colours and would hide the ones under
            // test. After the start the last bill is current, here row 2, so rows 0 and 1 are
            // free.
            QVERIFY(!grid->selectionModel()->isSelected(index));
            grid->scrollTo(index);
            QCoreApplication::processEvents();
            // One pixel is cut off on each side, so that grid lines do not count among the cell's
            // colours.
            image = grid->viewport()->grab(grid->visualRect(index).adjusted(1, 1, -1, -1)).toImage();
        } else if (what == QStringLiteral("errorlog") || what == QStringLiteral("description")) {
            auto *text = w.frm->findChild<QPlainTextEdit *>(what);
            // A strip 200 pixels wide and one line high, with 6 pixels to spare, takes in the
            // first line of text and little else.
            image = text->viewport()->grab(QRect(0, 0, 200, text->fontMetrics().height() + 6)).toImage();
        } else {
            QWidget *label = w.frm->findChild<QWidget *>(what);
            QVERIFY(!static_cast<QLabel *>(label)->text().isEmpty());
            image = label->grab().toImage();
        }
        QVERIFY(!image.isNull());

        // The background is the commonest colour; the text, the pixel that
        // stands out from it most.
        QHash<QRgb, int> counts;
        // Counts how many pixels have each colour. Text covers less of the picture than what it
        // stands on, and its smoothed edges spread over many colours of a few pixels each, so the
        // background comes out on top.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        }
        // The starting value 0 is fully transparent black. value() gives 0 for a colour that was
        // not counted, so the first colour met takes its place, and later ones only with a higher
        // count.
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(background))
                background = it.key();
        }
        // Equal colours have a contrast of 1, so this is the lowest a picture can score. The
        // largest contrast is taken because smoothed edge pixels lie between text and background
        // and would pull an average down.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, ReadableColours::contrast(QColor(it.key()), QColor(background)));
        QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1 on %2").arg(best).arg(QColor(background).name())));
    }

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
        // The optional makes the dark palette for one of the two runs only. It is declared before
        // the window for the reason given at DarkDesktop, and its destructor does nothing when it
        // was never filled.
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
        // The check does not run within start(): it is pending until events are handled.
        // QTRY_VERIFY keeps the event loop going until the marks are ready.
        QTRY_VERIFY(!marks->isPending());

        // The sample's bills after the first are not computed yet.
        QCOMPARE(model->headerData(1, Qt::Vertical).toString(), CsvTableModel::kStaleMark);
        QVERIFY(model->headerData(1, Qt::Vertical, Qt::ToolTipRole).toString().contains(u"nincs kiszámolva"));
        // The calculation works on the current bill, so row 1 has to be clicked before the action
        // is triggered.
        w.clickCell(grid, 1, 0);
        w.action(QStringLiteral("calculateone"))->trigger();
        // Row 1 is also the current one, but while it was stale the mark stood in its header. Once
        // the bill is computed the mark goes and the arrow of the current row is seen.
        QTRY_COMPARE(model->headerData(1, Qt::Vertical).toString(), QStringLiteral("▶"));
        QCOMPARE(model->headerData(1, Qt::Vertical, Qt::ToolTipRole), QVariant());

        const int column = w.columnOf(F::AtalanyMennyiseg);
        QVERIFY(column >= 0);
        // "sok" is a word where the calculation needs a number. The click on row 5 below leaves
        // row 3, which stores the text, and the finding for it comes some time after that, hence
        // the waiting check.
        w.typeIntoCell(grid, 3, column, QStringLiteral("sok"));
        w.clickCell(grid, 5, 0);
        const QModelIndex cell = model->index(3, column);
        QTRY_VERIFY(!cell.data(CsvTableModel::FindingRole).toString().isEmpty());
        const QString finding = cell.data(CsvTableModel::FindingRole).toString();
        // The message has to quote the text as it was typed and say how a number is written, so
        // that the user can mend it without looking elsewhere.
        QVERIFY2(finding.contains(QStringLiteral("„sok”")) && finding.contains(QStringLiteral("tizedesvesszővel")),
            qPrintable(finding));
        // A screen reader cannot see the frame, so the same words are offered to it as the cell's
        // description.
        QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), finding);

        // The tooltip says it as it stands.
        grid->scrollTo(cell);
        QCoreApplication::processEvents();
        const QRect rect = grid->visualRect(cell);
        // The event that Qt sends when the mouse rests on a cell is made by hand, which saves the
        // waiting time. It carries the point twice, in the viewport's and in the screen's
        // coordinates.
        QHelpEvent help(QEvent::ToolTip, rect.center(), grid->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        QVERIFY2(QToolTip::text().contains(finding.toHtmlEscaped()), qPrintable(QToolTip::text()));
        // The tooltip is shared by the whole application. Left open, its text could still be there
        // in the run for the next desktop.
        QToolTip::hideText();

        // The frame: the cell's edge differs from its inside, and stands out
        // three times against it, the contrast asked of a control's outline.
        const QImage image = grid->viewport()->grab(rect).toImage();
        // Four pixels in is past the frame and one pixel in is on it, both at half height, clear
        // of the corners.
        const QColor inside = image.pixelColor(4, image.height() / 2);
        const QColor edge = image.pixelColor(1, image.height() / 2);
        QVERIFY2(ReadableColours::contrast(edge, inside) >= 3,
            qPrintable(QStringLiteral("%1 on %2").arg(edge.name(), inside.name())));
        QVERIFY(edge.red() > edge.green() && edge.red() > edge.blue());
        // Row 4 of the same column has a readable value. Its edge must have the colour of its
        // inside, which shows that the frame belongs to the cell and not to the column.
        const QImage unmarked = grid->viewport()->grab(grid->visualRect(model->index(4, column))).toImage();
        QCOMPARE(unmarked.pixelColor(1, unmarked.height() / 2), unmarked.pixelColor(4, unmarked.height() / 2));

        // "150" can be read as a number. Leaving the row stores it, and the next check has to take
        // the finding away again.
        w.typeIntoCell(grid, 3, column, QStringLiteral("150"));
        w.clickCell(grid, 5, 0);
        QTRY_COMPARE(cell.data(CsvTableModel::FindingRole).toString(), QString());
    }

    // Starts the window in a folder with neither of its files. That is a normal first start, so
    // nothing may be logged, the status stays empty and the grid has no rows.
    void firstStartInAnEmptyFolder()
    {
        Window w;
        w.start();
        QCOMPARE(w.logLines(), QStringList());
        QCOMPARE(w.frm->statusPanel->text(), QString());
        QCOMPARE(w.grid1()->model()->rowCount(), 0);
        // Keys and clicks with no bill file open do no harm; a double-click
        // asks for a bill that is not there and says so once.
        w.grid1()->setFocus();
        QTest::keyClick(w.grid1(), Qt::Key_Down);
        QTest::keyClick(w.grid1(), Qt::Key_Delete);
        QTest::mouseDClick(w.grid1()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(w.logLines().size(), 1);
        QVERIFY(w.logLines().first().contains(QStringLiteral("inactive dataset")));
        // Bills are numbered from 1, so 0 means that no bill was remembered.
        QCOMPARE(w.ws().selectedrec, 0);
    }

    // Tab walks the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid to
    // its neighbours without moving the current bill or cell.
    void ctrlTabLeavesTheGrid()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), BillFiles::content(yearBills(3))));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab1);
        w.frm->activateWindow();
        // An inactive window gives no widget the keyboard focus, so the test waits for activation
        // before it asks for hasFocus().
        QVERIFY(QTest::qWaitForWindowActive(w.frm.get()));
        DataGrid *grid = w.grid1();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        const QModelIndex start = grid->currentIndex();
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(grid->hasFocus());
        QCOMPARE(grid->currentIndex().column(), start.column() + 1);
        const QModelIndex cell = grid->currentIndex();

        // Walks back through the focus chain to the widget that Shift+Tab would reach, passing
        // over those that take no focus or are not visible. The chain is a ring that also holds
        // such widgets, so its nearest neighbour is often not the answer.
        QWidget *before = grid->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus || !before->isVisible())
            before = before->previousInFocusChain();
        // Qt reports Tab pressed with Shift as Key_Backtab, so that is the key to send, with both
        // modifiers set.
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(grid->currentIndex(), cell);
        QCOMPARE(w.table().currentRow(), cell.row());

        // The focus went to the neighbour, so the grid has to get it back before the other
        // direction is tried. The current cell must still be the same after both.
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!grid->hasFocus());
        QCOMPARE(grid->currentIndex(), cell);
    }

    // The tabs behind the first are filled when first shown; their widgets
    // still come right after the tab bar in Tab order, not after the
    // message list.
    void lateTabsKeepTheirTabOrder_data()
    {
        // The row names are the captions that the user sees, and the values are the objectNames by
        // which the pages are found.
        QTest::addColumn<QString>("page");
        QTest::newRow("Alapbeállítások") << QStringLiteral("tab2");
        QTest::newRow("Számlák") << QStringLiteral("tab1");
        QTest::newRow("Segédletek") << QStringLiteral("TabSheet1");
        QTest::newRow("Grafikon") << QStringLiteral("TabSheet2");
        QTest::newRow("Összesítő") << QStringLiteral("TabSheet3");
    }

    void lateTabsKeepTheirTabOrder()
    {
        QFETCH(QString, page);
        Window w;
        QVERIFY(writeFile(w.bills(), BillFiles::content(yearBills(3))));
        w.start();
        QWidget *sheet = w.frm->findChild<QWidget *>(page);
        QVERIFY(sheet);
        // Makes sure that the page is really empty before it is shown. If it were built early, the
        // test would pass without trying what it is about.
        QVERIFY(sheet->findChildren<QWidget *>().isEmpty());
        w.frm->PageControl1->setCurrentWidget(sheet);
        QVERIFY(!sheet->findChildren<QWidget *>().isEmpty());
        w.frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.frm.get()));
        QWidget *tabs = w.frm->PageControl1->tabBar();
        // Starts at the tab bar, as a user does who has picked a tab with the arrow keys. One Tab
        // from there has to land inside the page.
        tabs->setFocus();
        QTRY_VERIFY(tabs->hasFocus());
        QTest::keyClick(tabs, Qt::Key_Tab);
        QWidget *first = QApplication::focusWidget();
        QVERIFY2(first && sheet->isAncestorOf(first), qPrintable(first ? first->objectName() : QString()));
        // Shift+Tab would move a grid's cell; the chain is walked instead.
        QWidget *before = first->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus || !before->isVisible())
            before = before->previousInFocusChain();
        QCOMPARE(before, tabs);
    }

    // The columns are fitted to the texts of the first bills once the bill
    // grid is in sight; behind another tab it keeps its starting widths.
    void columnsFittedWhenTheGridIsShown()
    {
        Window w;
        // One bill whose remark is 60 letters W, a wide letter in most fonts, so that the text
        // needs more room than the column has at first.
        QList<BillFiles::Bill> bills{{{F::Megjegyzes, QString(60, u'W')}, {F::Lezart, "0"}}};
        QVERIFY(writeFile(w.bills(), BillFiles::content(bills)));
        w.start();
        const int column = BillGridColumns::all().size() - 1;
        // The test takes the last column for the remark. This check fails first if the columns are
        // ever put in another order.
        QCOMPARE(BillGridColumns::all().at(column).field, F::Megjegyzes);
        const int starting = BillGridColumns::all().at(column).width;
        // Asking for the grid builds its tab but does not bring it to the front, so the column
        // still has its starting width here.
        QCOMPARE(w.grid1()->columnWidth(column), starting);
        w.frm->PageControl1->setCurrentWidget(w.frm->tab1);
        QVERIFY(w.grid1()->columnWidth(column) > starting);
    }

    // The discount grid, made when its tab is first shown after the file
    // was opened, fits its columns to their titles too.
    void discountGridFittedWhenFirstShown()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab2);
        DataGrid *grid = w.grid2();
        QVERIFY(grid->isVisible());
        // The size hint is the room the header needs for its title. The column may be wider, where
        // the texts below need it, but not narrower.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            QVERIFY2(
                grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c), qPrintable(QString::number(c)));
    }

    // Both files are in their usual places, so the window opens them without being asked. The
    // chart source gets one entry for each of the six bills, and the status line names the bill
    // file.
    void startsWithTheDefaultFile()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        QVERIFY(writeFile(w.bills(), monthlyBills(6)));
        w.start();
        QCOMPARE(w.logLines(), QStringList());
        QCOMPARE(w.frm->statusPanel->text(), w.bills());
        QCOMPARE(w.grid1()->model()->rowCount(), 6);
        QCOMPARE(w.grid1()->model()->columnCount(), 39);
        // The starting widths, wider where the titles or texts need it.
        for (int c = 0; c < 39; ++c)
            QVERIFY(w.grid1()->horizontalHeader()->sectionSize(c) >= BillGridColumns::all().at(c).width);
        QCOMPARE(w.grid2()->model()->columnCount(), 5);
        QCOMPARE(w.grid2()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Megjegyzés"));
        // The list is filled at the start although the chart's tab has not been shown.
        QCOMPARE(w.ws().ListChartSource1.size(), 6);
        // The chart's walk left the last bill current, and the grid and the
        // labels follow it.
        QCOMPARE(w.grid1()->currentIndex().row(), 5);
        QCOMPARE(w.DBText1()->text(), QStringLiteral("2024. 06. 01."));
        // The last bill became current through the program's own walk. The remembered bill is the
        // one the user chose, and the user has not chosen any yet.
        QCOMPARE(w.ws().selectedrec, 0);
    }

    // The second column of the discount file has no title, and that stops the loading. The bill
    // file is sound, but it is not opened either: its two bills do not appear, the status stays
    // empty, and the one logged line names the cause.
    void discountFileThatFailsToLoad()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), "Kedvezmény éve,,Mennyiség\r\n"));
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        QCOMPARE(w.logLines(), QStringList{"2026. 12. 15. 10:20:30 - TableError - Field needs a name"});
        QCOMPARE(w.frm->statusPanel->text(), QString());
        QCOMPARE(w.grid1()->model()->rowCount(), 0);
    }

    // The remembered bill and the table's current one are two different things, and keys and the
    // wheel update them at different moments. The test reads both numbers after each step to pin
    // down which one moved.
    void selectedBillIsRememberedAtTheGridsMoments()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(8)));
        w.start();
        DataGrid *grid = w.grid1();
        QCOMPARE(w.ws().selectedrec, 0);
        QSignalSpy clicks(grid, &DataGrid::cellClicked);

        w.clickCell(grid, 4, 2);
        QCOMPARE(clicks.count(), 1);
        // Row 4 of the grid is bill 5: rows count from 0, record numbers and selectedrec from 1.
        QCOMPARE(w.ws().selectedrec, 5);
        QCOMPARE(w.table().recordNumber(), 5);

        // Key down before the grid acts, key up after it.
        QTest::keyPress(grid, Qt::Key_Down);
        // On the key press the bill is remembered first and the grid moves afterwards, so 5 is
        // remembered while the table is already on 6. The release then remembers 6.
        QCOMPARE(w.ws().selectedrec, 5);
        QCOMPARE(w.table().recordNumber(), 6);
        QTest::keyRelease(grid, Qt::Key_Down);
        QCOMPARE(w.ws().selectedrec, 6);

        // A notch towards the user: the bill before the notch, then one down.
        w.clickCell(grid, 4, 2);
        // A turn of 120 units is one notch of a usual wheel, and the minus sign means towards the
        // user. The pixel distance stays empty, as with a mouse that reports notches only. The
        // event goes to the viewport, which is where a view receives the wheel.
        QWheelEvent wheel(QPointF(cellCentre(w, grid, 4)), grid->viewport()->mapToGlobal(cellCentre(w, grid, 4)),
            QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &wheel);
        QCOMPARE(w.ws().selectedrec, 5);
        QCOMPARE(w.table().recordNumber(), 6);
        QWheelEvent up(QPointF(cellCentre(w, grid, 5)), grid->viewport()->mapToGlobal(cellCentre(w, grid, 5)), QPoint(),
            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid->viewport(), &up);
        // The same order upwards: bill 6 is remembered before the notch acts, and the table then
        // goes back to 5.
        QCOMPARE(w.ws().selectedrec, 6);
        QCOMPARE(w.table().recordNumber(), 5);
        QCOMPARE(w.logLines(), QStringList());
    }

    void keyboardReachesMenusAndNavigators_data()
    {
        QTest::addColumn<int>("button");
        // Takes the list of buttons from the navigator itself, so a button added there is tested
        // without a change here. The value travels as an int and is cast back in the test.
        for (const RecordNavigator::Button button : RecordNavigator::buttons())
            QTest::newRow(qPrintable(RecordNavigator::hint(button))) << static_cast<int>(button);
    }

    // The navigators' buttons take no focus: each has a key, answered by
    // the navigator of the tab in front only. The grid's popup menu opens
    // with Shift+F10 as with the Menu key, at the current cell.
    void keyboardReachesMenusAndNavigators()
    {
        QFETCH(int, button);
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab1);
        w.frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.frm.get()));
        DataGrid *grid = w.grid1();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());

        QVERIFY(!w.frm->szamlamenu->isVisible());
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(w.frm->szamlamenu->isVisible());
        // The menu's position is in screen coordinates, so it is mapped back to the viewport.
        // Lying inside it shows that the menu opened at a cell and not at a place left over from
        // the mouse.
        QVERIFY(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(w.frm->szamlamenu->pos())));
        // An open popup takes the keyboard for itself, so the shortcuts below would not reach the
        // navigator.
        w.frm->szamlamenu->close();

        // Both navigators are watched. Asking for the second one builds its tab while the bills
        // tab stays in front, so two sets of buttons with the same keys exist when the key is
        // sent.
        QSignalSpy bills(w.navigator1(), &RecordNavigator::pressed);
        QSignalSpy discounts(w.navigator2(), &RecordNavigator::pressed);
        const auto which = static_cast<RecordNavigator::Button>(button);
        // Delete asks before it acts, and this answers Cancel, so no bill is lost. In the runs for
        // other buttons the answer is simply left over.
        w.prompts.okCancelAnswers = {false};
        const QKeySequence key = RecordNavigator::shortcut(which);
        // One key stroke must be enough; a sequence of two would have a count of 2.
        QCOMPARE(key.count(), 1);
        QTest::keySequence(grid, key);
        // A button's key presses it the way a click animated on it does.
        QTRY_COMPARE(bills.count(), 1);
        QCOMPARE(bills.first().first().value<RecordNavigator::Button>(), which);
        QCOMPARE(discounts.count(), 0);
        QCOMPARE(w.navigator1()->button(which)->shortcut(), key);
    }

    // The grid's keys run the navigator's actions on the table: Delete asks
    // first, Insert starts a bill before the current one, Escape drops it,
    // Down on the last bill starts one at the end.
    void gridKeysRunTheNavigatorsActions_data()
    {
        // Each row lists the keys, the answers to the questions, the row to start from, and what
        // should follow. A current row of -1 means that it is not checked. For example, Down on
        // the last of 3 bills starts from row 2 and should give 4 rows, row 3 current, no question
        // and a bill being inserted.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("inserting");
        QTest::newRow("Delete, OK") << QList<int>{Qt::Key_Delete} << QList<bool>{true} << 1 << 2 << -1 << 1 << false;
        QTest::newRow("Delete, Cancel") << QList<int>{Qt::Key_Delete} << QList<bool>{false} << 1 << 3 << 1 << 1
                                        << false;
        QTest::newRow("Insert") << QList<int>{Qt::Key_Insert} << QList<bool>() << 1 << 4 << 1 << 0 << true;
        QTest::newRow("Insert, Escape") << QList<int>{Qt::Key_Insert, Qt::Key_Escape} << QList<bool>() << 1 << 3 << -1
                                        << 0 << false;
        QTest::newRow("Down on the last bill") << QList<int>{Qt::Key_Down} << QList<bool>() << 2 << 4 << 3 << 0 << true;
        QTest::newRow("Down on another bill") << QList<int>{Qt::Key_Down} << QList<bool>() << 0 << 3 << 1 << 0 << false;
    }

    void gridKeysRunTheNavigatorsActions()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<bool>, answers);
        QFETCH(int, startRow);
        QFETCH(int, rows);
        QFETCH(int, currentRow);
        QFETCH(int, questions);
        QFETCH(bool, inserting);
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        DataGrid *grid = w.grid1();
        w.clickCell(grid, startRow, 0);
        w.prompts.okCancelAnswers = answers;
        for (const int key : std::as_const(keys))
            QTest::keyClick(grid, Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(grid->model()->rowCount(), rows);
        if (currentRow >= 0)
            QCOMPARE(w.table().currentRow(), currentRow);
        // This constructor repeats the text as many times as there should be questions, so 0 gives
        // an empty list and shows that nothing was asked.
        QCOMPARE(w.prompts.questions, QStringList(questions, QStringLiteral("Delete record?")));
        // Compares two truth values: the table has to be inserting exactly in those rows that
        // expect it.
        QCOMPARE(w.table().state() == CsvTable::State::Insert, inserting);
        QCOMPARE(w.logLines(), QStringList());
    }

    // The file beside the bills, with an x added to its name, holds the figures that a new bill
    // starts with. Its first line, 180, must appear as the flat quantity of the new bill, and the
    // bill must start out as not closed.
    void newBillByTheNavigatorCarriesStandingData()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        QVERIFY(
            writeFile(w.bills() + u'x', crlf({"180", "1,0256", "34,5", "2,6", "26,4", "1000", "2024", "1,02", "34"})));
        w.start();
        w.clickCell(w.grid1(), 0, 0);
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(w.table().state(), CsvTable::State::Insert);
        QCOMPARE(w.grid1()->model()->rowCount(), 4);
        // Row 0 is current, but the new bill goes to the end, because the box for inserting before
        // the selected bill is not ticked.
        QCOMPARE(w.table().currentRow(), 3);
        QCOMPARE(w.grid1()->currentIndex().row(), 3);
        QCOMPARE(w.table().fieldByName(F::AtalanyMennyiseg).text(), QStringLiteral("180"));
        QCOMPARE(w.table().fieldByName(F::Lezart).text(), QStringLiteral("0"));
        // The row header shows a sign of its own while the bill is new and not yet stored.
        QCOMPARE(w.grid1()->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("✱"));

        // Typing into a cell of the new row and leaving the row stores it
        // and writes the file.
        w.typeIntoCell(w.grid1(), 3, 0, QStringLiteral("2024. 04. 01."));
        // Leaving the new row is what stores it. In the file its line has the typed date, three
        // empty fields and then 180 as the fifth.
        w.clickCell(w.grid1(), 0, 0);
        QCOMPARE(w.table().recordCount(), 4);
        QVERIFY(readFile(w.bills()).contains("\r\n2024. 04. 01.,,,,180,"));
        // Only the chart's complaint about the new bill's missing amount.
        QCOMPARE(w.logLines(), QStringList{"2026. 12. 15. 10:20:30 - ConversionError - \"\" is an invalid float"});
    }

    // Tab out of a typed date opens the next date's editor; posting and
    // clicking another bill closes it untouched, and a field that held no
    // value still holds none: no date to misread, nothing left unwritten.
    void untouchedEditorWritesNothing()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        DataGrid *grid = w.grid1();
        w.clickCell(grid, 0, 0);
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The test opens the editor itself and does not use typeIntoCell, which would end with
        // Return. Here Tab has to end the typing, because Tab also opens the next editor.
        grid->edit(grid->model()->index(3, 0));
        QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("2024. 04. 01."));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(grid->currentIndex(), grid->model()->index(3, 1));
        // Shows that an editor is really open on the end date. Without one, the steps that follow
        // would prove nothing about an untouched editor.
        QVERIFY(grid->indexWidget(grid->currentIndex()) || grid->viewport()->findChild<QLineEdit *>());

        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Post), Qt::LeftButton);
        QCoreApplication::processEvents();
        w.clickCell(grid, 1, 0);
        QCOMPARE(w.table().recordNumber(), 2);
        QCOMPARE(grid->currentIndex().row(), 1);
        // A field without a value is not the same as one holding an empty text, and storedText
        // could not tell them apart. An editor that wrote back its empty text would make this
        // true.
        QVERIFY(!w.table().storedHasValue(3, w.table().findField(F::ZaroDatum)));
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Refresh), Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(w.prompts.errors, QStringList());
        // The new bill has no amount, and the chart complains about that. Lines of this kind are
        // allowed in whatever number, and a line about a date would fail here.
        for (const QString &line : w.logLines())
            QVERIFY2(line.endsWith(QStringLiteral("\"\" is an invalid float")), qPrintable(line));
        QCOMPARE(w.table().recordCount(), 4);
        QVERIFY(readFile(w.bills()).contains("\r\n2024. 04. 01.,,"));
    }

    // A bill whose date text is empty cannot become current without an
    // error line, but the user can still change it, leave it and reload.
    void emptyDateTextDoesNotTrapTheUser()
    {
        Window w;
        QByteArray content = monthlyBills(3);
        // Of the three bills only the second ends on 2024. 02. 28., so just its end date becomes
        // empty.
        content.replace("2024. 02. 28.", "");
        QVERIFY(writeFile(w.bills(), content));
        w.start();
        DataGrid *grid = w.grid1();
        const int remark = BillGridColumns::all().size() - 1;
        w.typeIntoCell(grid, 1, remark, QStringLiteral("megnezve"));
        // The bill could be changed although the date above could not be read. The click on row 2
        // then has to store it and move on.
        QCOMPARE(w.table().state(), CsvTable::State::Edit);
        w.clickCell(grid, 2, 0);
        QCOMPARE(w.table().recordNumber(), 3);
        QCOMPARE(grid->currentIndex().row(), 2);
        QCOMPARE(w.table().storedText(1, w.table().findField(F::Megjegyzes)), QStringLiteral("megnezve"));
        QTest::mouseClick(w.navigator1()->button(RecordNavigator::Button::Refresh), Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(w.prompts.errors, QStringList());
        QVERIFY(readFile(w.bills()).contains("megnezve"));
        // Refresh reads the file again, and the table must come back to the bill it was on, not to
        // the first.
        QCOMPARE(w.table().recordNumber(), 3);
        // The move onto the bill and its store each read the empty date.
        const QString error = QStringLiteral("2026. 12. 15. 10:20:30 - ConversionError - \"\" is not a valid date");
        QCOMPARE(w.logLines(), QStringList(2, error));
    }

    // A value stored wider than its column widens the column, so the cell
    // shows it whole, as the fitting at opening would have.
    void columnWidensForAStoredValue()
    {
        Window w;
        QByteArray content = monthlyBills(3);
        // Takes the end dates out of all three bills, so that column 1 is fitted to its title and
        // has no long text in it. The long value typed later then has to widen it.
        for (int month = 1; month <= 3; ++month)
            content.replace(QStringLiteral("2024. %1. 28.").arg(month, 2, 10, QChar(u'0')).toUtf8(), "");
        QVERIFY(writeFile(w.bills(), content));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab1);
        DataGrid *grid = w.grid1();
        QVERIFY(grid->isVisible());
        const QModelIndex cell = grid->model()->index(1, 1);
        const int before = grid->columnWidth(1);
        w.typeIntoCell(grid, 1, 1, QStringLiteral("2024. 02. 28. 23:59:59"));
        // The width is settled when the value is stored, so the row has to be left before the cell
        // and the column are looked at.
        w.clickCell(grid, 0, 0);
        QCOMPARE(cell.data().toString(), QStringLiteral("2024. 02. 28. 23:59:59"));
        QVERIFY(grid->columnWidth(1) > before);
        QVERIFY(!grid->textOverflows(cell));
        // A shorter value leaves the column as it is.
        const int widened = grid->columnWidth(1);
        w.typeIntoCell(grid, 2, 1, QStringLiteral("2024. 03. 28."));
        w.clickCell(grid, 0, 0);
        QCOMPARE(grid->columnWidth(1), widened);
    }

    // Bill 2 is closed, which is row 1 in the grid. The text can be typed, but it must not reach
    // the table or the file, and the log has to name the bill by its dates so that the user knows
    // which one refused.
    void closedBillRefusesAnEditInTheGrid()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3, 2)));
        w.start();
        const QByteArray before = readFile(w.bills());
        const QModelIndex cell = w.grid1()->model()->index(1, 3);
        // The green background is how the grid shows a closed bill. Checking it first makes sure
        // that the edit is tried on a closed one.
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
        w.typeIntoCell(w.grid1(), 1, 3, QStringLiteral("999"));
        w.clickCell(w.grid1(), 0, 3);
        QCOMPARE(w.logLines(),
            QStringList{"2026. 12. 15. 10:20:30 - Ez a számla le lett zárva, ezért nem módosítható! - 2024. 02. "
                        "01./2024. 02. 28."});
        QCOMPARE(w.grid1()->model()->index(1, 3).data().toString(), QString());
        // Compares all bytes, so a rewrite that changed even a line ending would be noticed.
        QCOMPARE(readFile(w.bills()), before);
    }

    // Runs the same calculation in three ways on the sample: the menu item for one bill, the
    // button above the grid, and the menu item from the current bill to the last. After each
    // single run the table must still be on the bill that was computed.
    void calculationFromTheMenuAndTheButton()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), readFile(QStringLiteral(KALVINOR_SAMPLE "/kedvezmeny/gaz.csv"))));
        QVERIFY(writeFile(w.bills(), readFile(QStringLiteral(KALVINOR_SAMPLE "/szamlak/gaz/MINTA.CSV"))));
        w.start();
        w.clickCell(w.grid1(), 0, 0);
        w.action(QStringLiteral("calculateone"))->trigger();
        QCOMPARE(w.table().storedText(0, w.table().findField(F::NapokSzama)), QStringLiteral("30"));
        QVERIFY(!w.table().storedText(0, w.table().findField(F::Fizetendo)).isEmpty());
        QCOMPARE(w.table().recordNumber(), 1);

        w.clickCell(w.grid1(), 1, 0);
        QTest::mouseClick(w.calculatebtn(), Qt::LeftButton);
        QCOMPARE(w.table().storedText(1, w.table().findField(F::NapokSzama)), QStringLiteral("29"));
        QCOMPARE(w.table().recordNumber(), 2);
        // The result has to be in the file as well as in the table: a calculation stores the bill
        // by itself.
        QVERIFY(readFile(w.bills()).contains(",29,"));

        // From the eleventh bill to the last, the tenth left as it was.
        w.clickCell(w.grid1(), 10, 0);
        w.action(QStringLiteral("calculatefromhere"))->trigger();
        // The sample has 13 bills. Starting from the eleventh, rows 10, 11 and 12 are computed,
        // and the message counts those 3.
        QCOMPARE(w.logLines().last(), QStringLiteral("2026. 12. 15. 10:20:30 - Kiszámolt számlák száma: 3."));
        QCOMPARE(w.table().storedText(9, w.table().findField(F::NapokSzama)), QString());
        for (int row = 10; row < 13; ++row)
            QVERIFY(!w.table().storedText(row, w.table().findField(F::Fizetendo)).isEmpty());
        QCOMPARE(w.table().storedText(12, w.table().findField(F::NapokSzama)), QStringLiteral("30"));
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
        QCOMPARE(model->columnCount(), 39);
        QAction *item = w.action(QStringLiteral("addsupplier"));
        // The item is enabled or disabled at the moment when the menu is about to open. Emitting
        // the signal runs that step without a popup that would have to be closed again.
        Q_EMIT w.frm->szamlamenu->aboutToShow();
        QVERIFY(item->isEnabled());
        w.clickCell(w.grid1(), 1, 0);

        item->trigger();
        // Adding the column logs one line. The same count is checked again further down, to show
        // that typing into the new column adds no other.
        QCOMPARE(w.logLines().size(), 1);
        QCOMPARE(model->columnCount(), 40);
        QCOMPARE(model->headerData(16, Qt::Horizontal).toString(), F::Fizetendo);
        QCOMPARE(model->headerData(17, Qt::Horizontal).toString(), supplier);
        // In the file the new column comes last, after the usual header line, although the grid
        // shows it at position 17.
        QVERIFY(readFile(w.bills()).startsWith(F::headerLine() + ',' + supplier.toUtf8() + "\r\n"));
        QCOMPARE(w.table().recordNumber(), 2);
        Q_EMIT w.frm->szamlamenu->aboutToShow();
        QVERIFY(!item->isEnabled());

        w.typeIntoCell(w.grid1(), 1, 17, QStringLiteral("250"));
        w.clickCell(w.grid1(), 2, 0);
        QCOMPARE(w.logLines().size(), 1);
        QCOMPARE(w.table().storedText(1, w.table().findField(supplier)), QStringLiteral("250"));
        // Splitting at the line feeds puts the header at 0 and bill 2 at index 2. Its last five
        // bytes are the new field and the carriage return that was before the line feed.
        QCOMPARE(readFile(w.bills()).split('\n').at(2).right(5), QByteArray(",250\r"));

        // Another file without the column: offered again.
        const QString other = w.file(QStringLiteral("szamlak/gaz/masik.csv"));
        QVERIFY(writeFile(other, monthlyBills(1)));
        QVERIFY(w.frm->lifecycle().openBills(other));
        QCOMPARE(model->columnCount(), 39);
        Q_EMIT w.frm->szamlamenu->aboutToShow();
        QVERIFY(item->isEnabled());
    }

    void restoreFromTheMenu()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        // The copy is made while the file still has two bills, and the file is rewritten with four
        // afterwards. The number of rows then tells which of the two versions is open.
        FileBackups::keep(w.bills(), LocaleForms::makeDateTime(2026, 12, 15, 9, 0));
        QVERIFY(writeFile(w.bills(), monthlyBills(4)));
        w.start();
        QCOMPARE(w.grid1()->model()->rowCount(), 4);
        // Answers the list of copies with its first entry. The answer has to be queued before the
        // action, which asks while it runs.
        w.prompts.listAnswers = {0};
        w.action(QStringLiteral("restore"))->trigger();
        QCOMPARE(w.prompts.lists.size(), 1);
        QCOMPARE(w.prompts.lists.first().size(), 1);
        QVERIFY(w.prompts.lists.first().first().startsWith(QStringLiteral("2026. 12. 15. 9:00:00: 2 számla")));
        QCOMPARE(w.grid1()->model()->rowCount(), 2);
        QCOMPARE(w.logLines(), QStringList());
        // Restoring does not throw away what it replaces: the version with four bills has become a
        // copy itself, and it is first in the list.
        QCOMPARE(readFile(FileBackups::list(w.bills()).first()), monthlyBills(4));
    }

    // Drives the dialog that other tests answer through prompts. The items need not match any
    // files, because the dialog gives back only the position that was picked.
    void listChoice()
    {
        const QStringList items{"2026. 12. 15. 10:02:00: 3 számla", "2026. 12. 15. 10:01:00: nincs benne számla",
            "2026. 12. 15. 10:00:00: nem nyitható meg"};
        ListChoiceDialog dialog(QStringLiteral("Mentés visszaállítása"), QStringLiteral("Melyik?"), items);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("choices"));
        QVERIFY(list);
        // The newest copy is picked unless another is.
        QCOMPARE(dialog.chosen(), 0);
        const QRect row = list->visualItemRect(list->item(2));
        // A click picks the row and the double-click on it accepts the dialog, so no button is
        // needed. The third row was chosen so that the result 2 differs from the preset 0.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosen(), 2);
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
        // The expected bill is not written into the test but computed on a second copy of the
        // sample, from bill 1 to bill 1, before the window starts. The count of 1 shows that this
        // run really did compute it.
        QCOMPARE(ReferenceRun::calculate(referenceFile, w.discounts(), 1, 1).computed, 1);
        const QStringList expected = ReferenceRun::storedRows(referenceFile).value(0);
        w.start();
        const QStringList figures = {F::UtolsoOraallas, F::KedvezmenyMaradekValos, F::KedvezmenyMaradekMvm};
        w.clickCell(w.grid1(), 0, 0);
        w.table().edit();
        // Clears the three opening figures, so that the calculation has nothing to start from and
        // has to ask the user.
        for (const QString &field : figures)
            w.table().fieldByName(field).setText(QString());
        w.table().post();
        w.clickCell(w.grid1(), 0, 0);
        // The file and the log are kept as they are after the clearing was stored. Cancelling has
        // to leave both exactly like this.
        const QByteArray before = readFile(w.bills());
        const QStringList linesBefore = w.logLines();
        // With no answer queued the question counts as cancelled, and that is the second run.
        if (ok)
            w.prompts.openingAnswers = {OpeningAnswer{QStringLiteral("12345"), true, {}, {}}};

        w.action(QStringLiteral("calculateone"))->trigger();

        QCOMPARE(w.prompts.openingOffers.size(), 1);
        // The question already offers 63645, the allowance of the discount year, so the user has
        // to give only the reading.
        QCOMPARE(w.prompts.openingOffers.first().allowance, QStringLiteral("63645"));
        if (ok) {
            QStringList stored;
            // Compares all the fields of the bill, so that a figure entered through the question
            // leads to the same result everywhere and not just in the amount to pay.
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

    // The flag items act on the bill that was clicked. Paid shows as a tick in column 36, and
    // closed turns the whole row green, which is read here from column 0. Neither may move the
    // table to another bill.
    void flagTogglesFromTheMenu()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        w.clickCell(w.grid1(), 1, 0);
        w.action(QStringLiteral("paid"))->trigger();
        QCOMPARE(w.prompts.messages, QStringList{"Sikeres BEkapcsolás"});
        QCOMPARE(w.grid1()->model()->index(1, 36).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        w.action(QStringLiteral("closed"))->trigger();
        QCOMPARE(w.grid1()->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
        QCOMPARE(w.table().recordNumber(), 2);
    }

    // The name is given without an extension, as a user may type it, and .csv has to be added. The
    // new file holds 740 bytes and no bills, the window switches to it at once, and the settings
    // file keeps its path.
    void newBillFileThroughTheButton()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        w.prompts.saveFileNames = {w.file(QStringLiteral("szamla2"))};
        QTest::mouseClick(w.frm->newbtn, Qt::LeftButton);
        const QString created = w.file(QStringLiteral("szamla2.csv"));
        QCOMPARE(readFile(created).size(), 740);
        QCOMPARE(w.frm->statusPanel->text(), created);
        QCOMPARE(w.grid1()->model()->rowCount(), 0);
        QVERIFY(readFile(w.file(QStringLiteral("kalvinor.ini"))).contains(created.toUtf8()));
        QCOMPARE(w.logLines(), QStringList());
    }

    void exitLeavesWhatOthersWrote_data()
    {
        // The exit button and the window's close box are two ways out, and both have to treat the
        // files alike.
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("exit button") << false;
        QTest::newRow("close box") << true;
    }

    void exitLeavesWhatOthersWrote()
    {
        QFETCH(bool, closeBox);
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        // Another program rewrote both files; the window changed nothing,
        // so it writes nothing over them.
        QVERIFY(writeFile(w.bills(), "mas\r\n"));
        // The two files now differ from what the window has in memory. Writing at the exit without
        // a change of its own would bring the old contents back, and the byte comparisons below
        // would show it.
        QVERIFY(writeFile(w.discounts(), "mas\r\n"));
        if (closeBox)
            QVERIFY(w.frm->close());
        else
            QTest::mouseClick(w.frm->closebtn, Qt::LeftButton);
        QVERIFY(!w.frm->isVisible());
        QCOMPARE(readFile(w.bills()), QByteArray("mas\r\n"));
        QCOMPARE(readFile(w.discounts()), QByteArray("mas\r\n"));
    }

    // A change that cannot be written must not be lost by leaving. The exit is tried twice while
    // the file cannot be written, and the window has to stay open both times; once the obstacle is
    // gone, the same change is written.
    void failingWriteAtExitKeepsTheWindowOpen()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(2)));
        w.start();
        QFile::remove(w.bills());
        // A folder with the name of the file makes each attempt to create the file fail, whatever
        // rights the user has.
        QVERIFY(QDir().mkpath(w.bills()));
        // A change the file could not take is left to write at the exit.
        w.table().last();
        w.table().remove();
        QCOMPARE(w.logLines().size(), 1);
        QTest::mouseClick(w.frm->closebtn, Qt::LeftButton);
        QVERIFY(w.frm->isVisible());
        QVERIFY(!w.frm->close());
        // One line came from the deletion, one from the exit button and one from close(): each
        // failed attempt is reported.
        QCOMPARE(w.logLines().size(), 3);
        QVERIFY(w.logLines().last().contains(QStringLiteral("FileCreateError")));
        QVERIFY(w.table().isOpen());
        QVERIFY(QDir(w.bills()).removeRecursively());
        QVERIFY(w.frm->close());
        // Two bills less the last one, which was deleted, is just what monthlyBills(1) gives.
        QCOMPARE(readFile(w.bills()), monthlyBills(1));
    }

    // Tries the insert button of the discount grid with the box unticked and then ticked.
    // Unticked, the new row goes to the end, row 2, although row 0 was clicked. Ticked, it takes
    // the place of the selected row 1.
    void discountGridAddsAtTheEnd()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        w.start();
        w.clickCell(w.grid2(), 0, 0);
        QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCOMPARE(w.grid2()->model()->rowCount(), 3);
        QCOMPARE(w.ws().CSVData2().currentRow(), 2);
        w.newplace1()->setChecked(true);
        // The first new row is dropped before the second try, so the grid again has the two rows
        // of the file.
        QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Cancel), Qt::LeftButton);
        w.clickCell(w.grid2(), 1, 0);
        QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Insert), Qt::LeftButton);
        QCOMPARE(w.ws().CSVData2().currentRow(), 1);
        QCOMPARE(w.logLines(), QStringList());
    }

    void discountGridGoesToTheFirstRowAfterAChange_data()
    {
        QTest::addColumn<QString>("how");

        QTest::newRow("a change stored by clicking another row") << "click";
        QTest::newRow("a change stored by the Up key") << "key";
        QTest::newRow("a change stored by the navigator") << "post";
        QTest::newRow("a row deleted by the navigator") << "delete";
        QTest::newRow("a row deleted by the Delete key") << "Delete";
    }

    // Every store and delete rewrites the discount file, and the grid then
    // stands on the first row.
    void discountGridGoesToTheFirstRowAfterAChange()
    {
        QFETCH(QString, how);

        Window w;
        // Four discount years, 2024 to 2027, at rows 0 to 3. The test works on row 2, so that
        // there are rows on both sides of it and the jump to row 0 cannot be mistaken for a move
        // to a neighbour.
        QVERIFY(writeFile(w.discounts(),
            kDiscounts + crlf({"2026,2026. 08. 01.,2027. 07. 31.,63645,", "2027,2027. 08. 01.,2028. 07. 31.,63645,"})));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->tab2);
        DataGrid *grid = w.grid2();
        CsvTable &discounts = w.ws().CSVData2();
        if (how == QStringLiteral("delete") || how == QStringLiteral("Delete")) {
            w.clickCell(grid, 2, 0);
            w.prompts.okCancelAnswers = {true};
            if (how == QStringLiteral("delete")) {
                QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Delete), Qt::LeftButton);
            } else {
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_Delete);
            }
            QCOMPARE(discounts.recordCount(), 3);
            // The row the user stood on, not the one after it.
            QVERIFY(!readFile(w.discounts()).contains("2026,"));
            // The comma in the search text makes it match the year field alone. The dates also
            // contain 2026 and 2027, but a full stop follows there.
            QVERIFY(readFile(w.discounts()).contains("2027,"));
        } else {
            w.typeIntoCell(grid, 2, 3, QStringLiteral("1000"));
            if (how == QStringLiteral("click"))
                w.clickCell(grid, 3, 0);
            else if (how == QStringLiteral("key"))
                QTest::keyClick(grid, Qt::Key_Up);
            else
                QTest::mouseClick(w.navigator2()->button(RecordNavigator::Button::Post), Qt::LeftButton);
            QVERIFY(readFile(w.discounts()).contains("\r\n2026,2026. 08. 01.,2027. 07. 31.,1000,\r\n"));
        }
        // The checks below are about where the grid ends up, so queued moves have to be carried
        // out first.
        QCoreApplication::processEvents();
        QCOMPARE(discounts.currentRow(), 0);
        QCOMPARE(grid->currentIndex().row(), 0);
        // The selection is checked beside the current cell, because the two can differ in a view.
        // With nothing selected value(0) gives an invalid index, whose row is -1, and the check
        // fails.
        QCOMPARE(grid->selectionModel()->selectedIndexes().value(0).row(), 0);
        QCOMPARE(w.logLines(), QStringList());
    }

    // Follows the number of bars through a stored bill, another file and a new empty file. The
    // chart's tab is in front the whole time, so each change has to show without a switch of tabs.
    void chartFollowsStoresAndFiles()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        w.frm->PageControl1->setCurrentWidget(w.frm->TabSheet2);
        // Counts the bars in the first set of the stacked series. It gives -1 where there is no
        // such series or no set in it, so a chart that was never built is not taken for an empty
        // one with 0 bars.
        auto bars = [&] {
            for (QAbstractSeries *series : w.Chart1()->chart()->series()) {
                if (auto *stacked = qobject_cast<QStackedBarSeries *>(series))
                    return stacked->barSets().value(0) ? stacked->barSets().value(0)->count() : -1;
            }
            return -1;
        };
        QCOMPARE(bars(), 3);
        // A store rebuilds the chart while it is shown.
        w.clickCell(w.grid1(), 0, 0);
        w.table().insert();
        // The amount and the two quantities are filled in because the chart reads them; a bill
        // without an amount makes it log a complaint.
        w.table().fieldByName(F::Fizetendo).setText(QStringLiteral("50"));
        w.table().fieldByName(F::ArkategoriaIKorrigalt).setText(QStringLiteral("1"));
        w.table().fieldByName(F::ArkategoriaII).setText(QStringLiteral("2"));
        w.table().post();
        QCOMPARE(bars(), 4);
        // Another file, then an empty new one.
        const QString other = w.file(QStringLiteral("masik.csv"));
        QVERIFY(writeFile(other, monthlyBills(2)));
        w.prompts.openFileNames = {other};
        w.frm->openbtnClick();
        QCOMPARE(bars(), 2);
        w.prompts.saveFileNames = {w.file(QStringLiteral("ures"))};
        w.frm->newbtnClick();
        QCOMPARE(bars(), 0);
    }

    // The summary is computed while its tab is in front, and when hidden it waits until it is
    // shown again. The test stores, changes and deletes in both situations and reads the first row
    // of the table after each step.
    void summaryTabFollowsStoresAndFiles()
    {
        Window w;
        QVERIFY(writeFile(w.discounts(), kDiscounts));
        QVERIFY(writeFile(w.bills(), BillFiles::content(yearBills(2))));
        w.start();
        Tmainfrm &frm = *w.frm;
        // The same model is read until the end of the test, so the summary has to refill it and
        // not put another in its place.
        const QAbstractItemModel *grid = w.summaryView()->grid()->model();
        auto cell = [grid](int column) { return grid->index(0, column).data().toString(); };
        auto lines = [&w] { return w.summaryView()->chart()->series().size(); };
        // Appends a complete bill of discount year 2024. One date serves as both start and end,
        // which is enough for the bill to be counted.
        auto storeBill = [&w](const QString &start) {
            w.table().append();
            w.table().fieldByName(F::KezdoDatum).setText(start);
            w.table().fieldByName(F::ZaroDatum).setText(start);
            w.table().fieldByName(F::KedvezmenyEve).setText(QStringLiteral("2024"));
            w.table().fieldByName(F::Fizetendo).setText(QStringLiteral("100"));
            w.table().fieldByName(F::ArkategoriaIKorrigalt).setText(QStringLiteral("1"));
            w.table().fieldByName(F::ArkategoriaII).setText(QStringLiteral("2"));
            w.table().post();
        };
        // Not computed before it is shown.
        QCOMPARE(grid->rowCount(), 0);
        frm.PageControl1->setCurrentWidget(frm.TabSheet3);
        QCOMPARE(w.logLines(), QStringList());
        // Both bills belong to discount year 2024, so they share one row: an allowance of 63645, 2
        // bills, and 63445 left, which is 63645 less 100 for each bill.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(cell(3), QStringLiteral("63645"));
        QCOMPARE(cell(4), QStringLiteral("2"));
        QCOMPARE(cell(9), QStringLiteral("63445"));
        QCOMPARE(lines(), 4);

        // A store rebuilds it while it is shown.
        storeBill(QStringLiteral("2024. 10. 01."));
        QCOMPARE(cell(4), QStringLiteral("3"));

        // Hidden, it waits for the tab: bill stores and deletions and
        // discount stores all count.
        frm.PageControl1->setCurrentWidget(frm.tab1);
        storeBill(QStringLiteral("2024. 11. 01."));
        w.ws().CSVData2().first();
        w.ws().CSVData2().edit();
        w.ws().CSVData2().fieldByName(QStringLiteral("Mennyiség")).setText(QStringLiteral("1000"));
        w.ws().CSVData2().post();
        // Still the old numbers, although a bill was added and the allowance changed: the hidden
        // tab has not been computed again. Showing it brings both changes in at once.
        QCOMPARE(cell(4), QStringLiteral("3"));
        QCOMPARE(cell(3), QStringLiteral("63645"));
        frm.PageControl1->setCurrentWidget(frm.TabSheet3);
        QCOMPARE(cell(4), QStringLiteral("4"));
        QCOMPARE(cell(3), QStringLiteral("1000"));
        frm.PageControl1->setCurrentWidget(frm.tab1);
        w.table().last();
        w.table().remove();
        frm.PageControl1->setCurrentWidget(frm.TabSheet3);
        QCOMPARE(cell(4), QStringLiteral("3"));

        // Another file, then an empty new one, while it is shown.
        const QString other = w.file(QStringLiteral("masik.csv"));
        QVERIFY(writeFile(other, monthlyBills(2)));
        w.prompts.openFileNames = {other};
        frm.openbtnClick();
        // The bills of this file carry no discount year. They are still counted in a row whose
        // year is empty, but the chart has no line to draw for them.
        QCOMPARE(cell(0), QString());
        QCOMPARE(cell(4), QStringLiteral("2"));
        QCOMPARE(lines(), 0);
        w.prompts.saveFileNames = {w.file(QStringLiteral("ures"))};
        frm.newbtnClick();
        // With no bills there is no row either, and a sentence in place of the table says why it
        // is empty.
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(w.summaryView()->emptyLabel()->text(), QStringLiteral("A számlafájlban nincs számla."));
        QVERIFY(w.summaryView()->emptyLabel()->isVisible());
        QCOMPARE(w.logLines(), QStringList());
    }

    // The first bill has tags in its date and its status. The label has to show them as letters,
    // and the message has to quote the date unchanged.
    void fileTextIsShownAsItStands()
    {
        Window w;
        QList<BillFiles::Bill> bills{{{F::KezdoDatum, "<b>2024</b>"}, {F::Statusz, "<i>x</i>"}, {F::Lezart, "0"}}};
        QVERIFY(writeFile(w.bills(), BillFiles::content(bills)));
        w.start();
        QCoreApplication::processEvents();
        QCOMPARE(w.DBText3()->text(), QStringLiteral("<i>x</i>"));
        QCOMPARE(w.DBText3()->textFormat(), Qt::PlainText);
        // The manual dialog's date pickers cannot read that first bill: the
        // open fails after loading, and the line quotes the text as it is.
        QCOMPARE(w.logLines(),
            QStringList{"2026. 12. 15. 10:20:30 - ConversionError - \"<b>2024</b>\" is not a valid date"});
        // The status line is set only when the opening goes through, so it stays empty here, while
        // the table itself was loaded and remains open.
        QCOMPARE(w.frm->statusPanel->text(), QString());
        QVERIFY(w.table().isOpen());
    }

    // The dialog is modal, so the double-click does not return until it is closed. A timer that
    // runs inside the dialog's own event loop notes what it sees and closes it.
    void doubleClickOpensTheManualDialog()
    {
        Window w;
        QVERIFY(writeFile(w.bills(), monthlyBills(3)));
        w.start();
        // The first click of a double-click selects the bill.
        w.clickCell(w.grid1(), 1, 0);
        bool shown = false;
        CsvTable::State state = CsvTable::State::Browse;
        QTimer closer;
        closer.setInterval(10);
        // The window is the context of the connection, so the slot cannot run once the window is
        // gone. The lambda refers to local variables, which outlive the timer's last tick.
        connect(&closer, &QTimer::timeout, w.frm.get(), [&] {
            // The timer also ticks before the dialog has appeared. Such ticks do nothing, and the
            // next one comes 10 milliseconds later.
            if (!w.frm->manualfrm()->isVisible())
                return;
            shown = true;
            // The state has to be read while the dialog is open: the bill is in Edit then, and
            // rejecting the dialog takes it back to Browse.
            state = w.table().state();
            w.frm->manualfrm()->reject();
        });
        closer.start();
        QTest::mouseDClick(w.grid1()->viewport(), Qt::LeftButton, {}, w.cellCentre(w.grid1(), 1, 0));
        closer.stop();
        QVERIFY(shown);
        QCOMPARE(state, CsvTable::State::Edit);
        QCOMPARE(w.table().state(), CsvTable::State::Browse);
        QCOMPARE(w.table().recordNumber(), 2);
        QCOMPARE(w.frm->manualfrm()->windowTitle(), QStringLiteral("Manuális adatbevitel"));
    }

    // The two buttons that reach outside the program only ask the shell.
    void outsideButtonsAskTheShell_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("update");
        QTest::newRow("Frissítések keresése") << QStringLiteral("closebtn1") << true;
        QTest::newRow("Visszajelzés küldése") << QStringLiteral("closebtn2") << false;
    }

    // The window only emits a signal for each of the two buttons, so the test can click them
    // without opening a browser or a mail program. Counting both signals shows that the buttons
    // are not mixed up.
    void outsideButtonsAskTheShell()
    {
        QFETCH(QString, button);
        QFETCH(bool, update);
        Window w;
        w.start();
        QSignalSpy updates(w.frm.get(), &Tmainfrm::updateCheckRequested);
        QSignalSpy mails(w.frm.get(), &Tmainfrm::feedbackMailRequested);
        QTest::mouseClick(w.frm->findChild<QToolButton *>(button), Qt::LeftButton);
        QCOMPARE(updates.count(), update ? 1 : 0);
        QCOMPARE(mails.count(), update ? 0 : 1);
        QCOMPARE(w.logLines(), QStringList());
    }

    // Two messages stay in the list, one below the other, until the item of its own menu is
    // triggered. The second one has tags in it, which must come through as plain letters.
    void errorListIsClearedOnlyByItsMenu()
    {
        Window w;
        w.start();
        w.ws().errorlog().appendMessage(QStringLiteral("egy"));
        w.ws().errorlog().appendMessage(QStringLiteral("<b>ketto</b>"));
        QCOMPARE(w.logLines().size(), 2);
        QVERIFY(w.logLines().at(1).endsWith(QStringLiteral("<b>ketto</b>")));
        w.action(QStringLiteral("MenuItem9"))->trigger();
        QCOMPARE(w.logLines(), QStringList());
    }

private:
    // A shorter form for the wheel events, which need a point on a given row. Column 2 is the one
    // that the clicks in that test use as well.
    static QPoint cellCentre(Window &w, DataGrid *grid, int row) { return w.cellCentre(grid, row, 2); }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots as tests. A
// slot whose name ends in _data feeds the slot of the same name and is not a test itself.
QTEST_MAIN(TestMainfrm)
#include "tst_mainfrm.moc"
