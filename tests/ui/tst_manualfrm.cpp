// The manual data entry dialog on a real bill workspace: its layout, the
// bound boxes and date pickers, OK, "Mégse", the close box and Escape, and
// the date pickers' conversions while the dialog is hidden. Every test runs
// under a Hungarian and a US English locale.

#include "editing/ChartBuilder.h"
#include "editing/WorkspaceFixture.h"
#include "ui/DBDateTimePicker.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/ReadableColours.h"
#include "ui/Tmanualfrm.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using BillFiles::Bill;
namespace F = BillFields;

namespace {

// Any name but "hu" gives the US English forms, which is why the global data row tagged en_US can
// carry the value "en".
LocaleForms forms(const QString &name)
{
    return name == QStringLiteral("hu") ? LocaleForms::hungarian() : LocaleForms::usEnglish();
}

// A bill workspace under one locale with the dialog on top of it. The tests reach the dialog's
// controls by object name through the helpers below, so renaming a control in the dialog breaks
// them at run time, not when they are compiled.
struct DialogFixture : WorkspaceFixture {
    explicit DialogFixture(const QString &locale)
        : WorkspaceFixture(forms(locale))
        , dialog(std::make_unique<Tmanualfrm>(workspace))
    {
    }

    // Made after the workspace and gone before it, as in the program.
    std::unique_ptr<Tmanualfrm> dialog;

    // The text form in which bills hold a date, which is not always what a picker displays. Tests
    // compare fields with date() and pickers with shown(); both take the year as 2024.
    QString date(int month, int day) const
    {
        return workspace.forms().fromDateTime(LocaleForms::makeDateTime(2024, month, day));
    }
    // What a picker shows for that date.
    QString shown(int month, int day) const
    {
        return workspace.forms().locale().toString(
            QDate(2024, month, day), DatePicker::pickerFormat(workspace.forms().shortDateFormat()));
    }
    // A monthly bill with its dates in this locale's form.
    Bill bill(int month, const QString &lezart = QStringLiteral("0")) const
    {
        // The period runs from the 1st to the 28th, days that exist in every month, and tests rely
        // on these two days when they compare pickers and log lines. Passing "1" for lezart makes
        // a closed bill.
        Bill b = monthBill(month, lezart);
        b[F::KezdoDatum] = date(month, 1);
        b[F::ZaroDatum] = date(month, 28);
        return b;
    }

    // Gives null when the dialog has no child of that name and type. The supplier tests use this
    // to see that DBEdit36 has not been made yet.
    template<typename T = QWidget> T *control(const QString &name) const { return dialog->findChild<T *>(name); }
    DBEdit *edit(const QString &name) const { return control<DBEdit>(name); }
    DBDateTimePicker *picker(int number) const
    {
        return control<DBDateTimePicker>(QStringLiteral("DBDateTimePicker%1").arg(number));
    }
    QToolButton *button(int number) const { return control<QToolButton>(QStringLiteral("SpeedButton%1").arg(number)); }

    // As manualentryClick does, but shown without a modal loop of its own.
    bool showEditing()
    {
        // The table must be in an edit before anything is typed. On a file without bills this
        // starts a new one instead, and the state is then Insert, as emptyBillFile checks.
        bills().edit();
        dialog->show();
        // Key presses and focus changes work only in the active window, so callers verify the
        // returned wait before they type.
        QApplication::setActiveWindow(dialog.get());
        return QTest::qWaitForWindowActive(dialog.get());
    }
    // Selects the old content first so that the text replaces it, in a line box as well as in the
    // remark. The text then stays in the focused box and is not yet in the bill's field; it gets
    // there when the box loses the focus or the dialog is confirmed.
    void type(const QString &name, const QString &text) const
    {
        QWidget *box = control(name);
        box->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->selectAll();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(box))
            memo->selectAll();
        QTest::keyClicks(box, text);
    }
    // Moves the focus to DBEdit1, which makes the box being left write its text into the field. It
    // does nothing for DBEdit1 itself if that already has the focus.
    void leave() const { edit(QStringLiteral("DBEdit1"))->setFocus(); }
    // The buttons take no focus, so a click reaches the dialog while the box last typed into still
    // holds its unwritten text. Use leave() first to test the other order.
    void click(int number) const { QTest::mouseClick(button(number), Qt::LeftButton); }
    QByteArray file() const { return TestSupport::readFile(billFile()); }
};

const QString conversionError = QStringLiteral("ConversionError");

// The application's font for one test, in pixels; 0 keeps the desktop's.
struct FontScope {
    // Saved by the member initialiser, so before the constructor's body changes the font. Declare
    // the scope ahead of the fixture, as the tests do: the dialog is then built under the test's
    // font and destroyed before the old one returns.
    QFont before = QApplication::font();
    explicit FontScope(int pixels)
    {
        if (pixels <= 0)
            return;
        QFont font = before;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
    }
    ~FontScope() { QApplication::setFont(before); }
};

} // namespace

// Each test runs once per locale and, within that, once per row of its own data function: layout
// with its 38 rows runs 76 times. Every test builds its own DialogFixture, opens a file of bills,
// usually puts the current bill into an edit with showEditing(), acts through keys and clicks, and
// then compares the dialog, the table, the stored text and the file's bytes. Many end with a click
// on button 2, "Mégse", which drops the open edit before the fixture is torn down.
class TestManualfrm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void layout_data();
    void layout();
    void nothingOverlaps_data();
    void nothingOverlaps();
    void tabOrder_data();
    void tabOrder();
    void window();
    void textsGetTheRoomTheyNeed_data();
    void textsGetTheRoomTheyNeed();
    void centredEachTimeShown();
    void supplierRow();
    void supplierRowInAWideFont();
    void showsTheCurrentBill();
    void remarkKeepsItsLineBreaks();
    void okStoresWhatWasTyped_data();
    void okStoresWhatWasTyped();
    void returnConfirms_data();
    void returnConfirms();
    void okOnAClosedBill();
    void unlockingAClosedBill();
    void closingDiscards_data();
    void closingDiscards();
    void emptyBillFile_data();
    void emptyBillFile();
    void dateThatDoesNotReadFailsTheMove_data();
    void dateThatDoesNotReadFailsTheMove();
    void navigatorNewBillShowsNull();
    void dateWrittenInAnotherForm_data();
    void dateWrittenInAnotherForm();
    void pickingADate_data();
    void pickingADate();
    void errorAfterTheCloseRequestStillCloses();
    void modalShowingEndsWithOk();
};

void TestManualfrm::initTestCase_data()
{
    // Data added here is global: every test of the class runs for both rows and reads the column
    // with QFETCH_GLOBAL.
    QTest::addColumn<QString>("locale");
    QTest::newRow("hu") << QStringLiteral("hu");
    QTest::newRow("en_US") << QStringLiteral("en");
}

namespace {

// One line of the dialog: the control's object name, its label and the bill field it is bound to.
// Names are plain ASCII, but captions hold accented letters and so must be read as UTF-8.
struct Row {
    const char *name;
    const char *caption;
    QString field;
};

// The rows as the user meets them: the left column from the top, then the
// right one, then the remark; Tab goes through them in this order.
const QList<Row> &rows()
{
    // The numbers in the names do not follow the screen: DBEdit28 stands between DBEdit24 and
    // DBEdit25, and DBEdit32 to DBEdit29 count down. tabOrder depends on the order of this list
    // and nothingOverlaps on its length, so a control added to the dialog belongs here at its
    // place in the Tab order. DBEdit36 is left out because it exists only for files with the
    // supplier's column.
    static const QList<Row> all = {
        {"DBDateTimePicker1", "Kezdő dátum", F::KezdoDatum},
        {"DBDateTimePicker2", "Záró dátum", F::ZaroDatum},
        {"DBEdit1", "Átalány mennyiség", F::AtalanyMennyiseg},
        {"DBEdit2", "Korrekciós tényező", F::KorrekciosTenyezo},
        {"DBEdit3", "Fűtőérték", F::Futoertek},
        {"DBEdit4", "I. árkategória nettó ára", F::ArkategoriaINettoAra},
        {"DBEdit5", "II. árkategória nettó ára", F::ArkategoriaIINettoAra},
        {"DBEdit6", "Alapdíj", F::Alapdij},
        {"DBEdit7", "Kedvezmény éve", F::KedvezmenyEve},
        {"DBEdit8", "Óraállás dátum", F::OraallasDatum},
        {"DBEdit9", "Óraállás", F::Oraallas},
        {"DBEdit10", "Napok száma", F::NapokSzama},
        {"DBEdit11", "Korrigált mennyiség", F::KorrigaltMennyiseg},
        {"DBEdit12", "Hőmennyiség", F::Homennyiseg},
        {"DBEdit13", "Éves kedvezmény", F::EvesKedvezmeny},
        {"DBEdit14", "Éves napok száma", F::EvesNapokSzama},
        {"DBEdit15", "I. árkategória", F::ArkategoriaI},
        {"DBEdit16", "I. árkategória korrigált", F::ArkategoriaIKorrigalt},
        {"DBEdit17", "II. árkategória", F::ArkategoriaII},
        {"DBEdit18", "Sztornó és elszámoló", F::SztornoEsElszamolo},
        {"DBEdit19", "Számla", F::Szamla},
        {"DBEdit20", "Fizetendő", F::Fizetendo},
        {"DBEdit21", "Egyenleg", F::Egyenleg},
        {"DBEdit22", "Utolsó óraállás", F::UtolsoOraallas},
        {"DBEdit23", "Valós fogyasztás", F::ValosFogyasztas},
        {"DBEdit24", "Valós kedvezményes fogyasztás", F::ValosKedvezmenyesFogyasztas},
        {"DBEdit28", "Elszámoló utáni számla", F::ElszamoloUtaniSzamla},
        {"DBEdit25", "Kedvezmény maradék valós", F::KedvezmenyMaradekValos},
        {"DBEdit26", "Kedvezmény maradék MVM szerint", F::KedvezmenyMaradekMvm},
        {"DBEdit27", "Hiányzó kedvezmény", F::HianyzoKedvezmeny},
        {"DBEdit32", "Kedvezmény nyitó", F::KedvezmenyNyito},
        {"DBEdit31", "Kedvezmény záró", F::KedvezmenyZaro},
        {"DBEdit30", "Lezárt", F::Lezart},
        {"DBEdit29", "Befizetett", F::Befizetett},
        {"DBEdit35", "Következőhöz tartozó", F::KovetkezohozTartozo},
        {"DBEdit33", "Átalány korrekciós tényező", F::AtalanyKorrekciosTenyezo},
        {"DBEdit34", "Átalány fűtőérték", F::AtalanyFutoertek},
        {"DBMemo1", "Megjegyzés", F::Megjegyzes},
    };
    return all;
}

// Finds the label by its buddy link and not by position, so a label that has lost its link counts
// as missing. The result is null in that case.
QLabel *labelOf(const Tmanualfrm &dialog, const QWidget *control)
{
    for (QLabel *candidate : dialog.findChildren<QLabel *>()) {
        if (candidate->buddy() == control)
            return candidate;
    }
    return nullptr;
}

// The control a focus widget belongs to: a picker's inner box is the picker.
QString controlName(QWidget *focus)
{
    // Climbs from the focused widget through its parents to the first one whose name starts with
    // "DB". The line box inside the first picker thus gives "DBDateTimePicker1". With no focus
    // widget, or none under such a parent, the result is empty.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (widget->objectName().startsWith(QStringLiteral("DB")))
            return widget->objectName();
    }
    return QString();
}

} // namespace

void TestManualfrm::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");

    for (const Row &row : rows())
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromUtf8(row.caption) << row.field;
}

// Each control says what it is, its label shows its whole caption on the
// control's row, left of it, and it shows its field of the bill.
void TestManualfrm::layout()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, field);

    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(3)}));
    QVERIFY(f.showEditing());
    QWidget *control = f.control(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QCOMPARE(control->accessibleName(), caption);
    QCOMPARE(control->accessibleDescription(), name);
    // A bit test, so a control that also takes the focus by click or wheel passes.
    QVERIFY(control->focusPolicy() & Qt::TabFocus);

    QLabel *label = labelOf(*f.dialog, control);
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), caption);
    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(caption));
    // Measured on the caption itself, so a label whose size hint is too small for its text is
    // still caught.
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(caption), qPrintable(caption));
    QVERIFY(label->height() >= label->fontMetrics().height());
    QVERIFY(label->geometry().right() < control->x());
    QCOMPARE(label->y(), control->y());
    QVERIFY(f.dialog->rect().contains(label->geometry()));
    QVERIFY(f.dialog->rect().contains(control->geometry()));

    // The box is bound to its field: it shows what the bill holds there.
    if (auto *edit = qobject_cast<DBEdit *>(control)) {
        QCOMPARE(edit->fieldName(), field);
        QCOMPARE(edit->text(), f.text(field));
    } else if (auto *memo = qobject_cast<DBMemo *>(control)) {
        // Only the binding is compared here, because the remark's line breaks differ between box
        // and field; remarkKeepsItsLineBreaks covers its text.
        QCOMPARE(memo->fieldName(), field);
    } else {
        auto *picker = qobject_cast<DBDateTimePicker *>(control);
        QVERIFY(picker);
        QCOMPARE(picker->fieldName(), field);
        // The days are those that bill() sets: the 1st for the start and the 28th for the end.
        QCOMPARE(picker->text(), f.shown(3, field == F::KezdoDatum ? 1 : 28));
    }
    f.click(2);
}

// A pixel size of 0 leaves the desktop's font alone, see FontScope. The supplier's row is tried in
// a large font as well, since it adds height and a long caption at once.
void TestManualfrm::nothingOverlaps_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("supplier");
    QTest::newRow("the desktop's font") << 0 << false;
    QTest::newRow("a narrow font") << 8 << false;
    QTest::newRow("a large font") << 16 << false;
    QTest::newRow("with the supplier's row") << 0 << true;
    QTest::newRow("with the supplier's row in a large font") << 16 << true;
}

// No label, box or button covers another, and each lies inside the dialog.
void TestManualfrm::nothingOverlaps()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(int, pixels);
    QFETCH(bool, supplier);
    const FontScope font(pixels);
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(3)}));
    if (supplier) {
        const QString column = QStringLiteral("Szolgáltató szerint fizetendő");
        Bill bill = f.bill(3);
        bill[column] = QStringLiteral("3100");
        // The table is closed while its file is replaced and opened again afterwards, so that it
        // reads the new header with the extra column.
        f.bills().close();
        QVERIFY(TestSupport::writeFile(f.billFile(), BillFiles::content({bill}, F::headerNames() << column)));
        f.bills().open();
    }
    QVERIFY(f.showEditing());
    QCOMPARE(f.control(QStringLiteral("DBEdit36")) != nullptr, supplier);

    // Direct children only, since a picker's inner box always lies on its picker and would count
    // as an overlap. Hidden widgets are skipped as well. For the 38 rows this gives 2 * 38 + 2 =
    // 78 widgets, and 80 with the supplier's row.
    QList<QWidget *> shown;
    for (QWidget *widget : f.dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (widget->isVisible())
            shown.append(widget);
    }
    // Every row's label and box, the remark's two and the two buttons.
    QCOMPARE(shown.size(), 2 * (rows().size() + (supplier ? 1 : 0)) + 2);
    // Starting b after a compares every pair once and no widget with itself.
    for (qsizetype a = 0; a < shown.size(); ++a) {
        QVERIFY2(f.dialog->rect().contains(shown.at(a)->geometry()), qPrintable(shown.at(a)->objectName()));
        for (qsizetype b = a + 1; b < shown.size(); ++b) {
            // Names the two widgets in the failure message, a label by its caption and anything
            // else by its object name.
            const auto describe = [](const QWidget *widget) {
                const auto *label = qobject_cast<const QLabel *>(widget);
                return label ? label->text() : widget->objectName();
            };
            QVERIFY2(!shown.at(a)->geometry().intersects(shown.at(b)->geometry()),
                qPrintable(describe(shown.at(a)) + QStringLiteral(" / ") + describe(shown.at(b))));
        }
    }
    f.click(2);
}

void TestManualfrm::tabOrder_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::newRow("as designed") << false;
    QTest::newRow("with the supplier's row") << true;
}

// Tab goes down the left column, down the right one (the supplier's amount
// right after "Fizetendő"), on to the remark and round to the first date.
void TestManualfrm::tabOrder()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(bool, supplier);
    DialogFixture f(locale);
    QStringList expected;
    // last() is the name just added, so DBEdit36 is put directly behind DBEdit20 and the rest of
    // the order stays as it is.
    for (const Row &row : rows()) {
        expected << QString::fromLatin1(row.name);
        if (supplier && expected.last() == QStringLiteral("DBEdit20"))
            expected << QStringLiteral("DBEdit36");
    }
    QVERIFY(f.open({f.bill(3)}));
    if (supplier) {
        f.bills().close();
        QVERIFY(TestSupport::writeFile(f.billFile(),
            BillFiles::content({f.bill(3)}, F::headerNames() << QStringLiteral("Szolgáltató szerint fizetendő"))));
        f.bills().open();
    }
    QVERIFY(f.showEditing());

    // The focus may land on the picker's inner box, hence the comparison through controlName(),
    // which is retried until the focus has arrived.
    f.picker(1)->setFocus();
    QTRY_COMPARE(controlName(QApplication::focusWidget()), expected.first());
    // The walk ends with one entry more than there are controls, 39 for 38, the extra one being
    // the first control reached again. The limit of 4 presses per control, 152 in all, stops the
    // loop if the focus gets stuck.
    QStringList visited{expected.first()};
    // A picker may take a Tab per date part before it lets go.
    for (int presses = 0; presses < 4 * expected.size() && visited.size() <= expected.size(); ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString now = controlName(QApplication::focusWidget());
        // Presses that only move between the parts of one picker give the same name again and are
        // not counted as a visit.
        if (now != visited.last())
            visited << now;
    }
    QCOMPARE(visited, expected << expected.first());
    f.click(2);
}

// Checks what holds before any bill is opened: the dialog is built hidden, with its size, window
// buttons, controls and colours already in place.
void TestManualfrm::window()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    Tmanualfrm &dialog = *f.dialog;

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manuális adatbevitel"));
    // The design's size, wider only where the desktop's font needs it; fixed.
    QCOMPARE(dialog.height(), 654);
    QVERIFY(dialog.width() >= 560);
    // Equal minimum, maximum and actual sizes are what keep the user from resizing the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.size());
    QCOMPARE(dialog.maximumSize(), dialog.size());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    // The left edges hold for a dialog 560 wide. A wider one moves both buttons right by the
    // difference: at 600 the OK button is expected at 328 + 40 = 368.
    const QList<std::tuple<int, QString, int>> buttons
        = {{1, QStringLiteral("OK"), 328}, {2, QStringLiteral("Mégse"), 439}};
    for (const auto &[number, caption, left] : buttons) {
        QToolButton *button = f.button(number);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        QCOMPARE(button->geometry(), QRect(left + dialog.width() - 560, 600, 104, 40));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }

    // The count is 35 because no file with the supplier's column has been shown yet; DBEdit36
    // would make it 36.
    QCOMPARE(f.dialog->findChildren<DBEdit *>().size(), 35);
    QCOMPARE(f.dialog->findChildren<DBDateTimePicker *>().size(), 2);
    for (DBEdit *edit : f.dialog->findChildren<DBEdit *>()) {
        const bool payable = edit->objectName() == QStringLiteral("DBEdit20");
        QCOMPARE(edit->font().bold(), payable);
        const QColor text = edit->palette().color(QPalette::Text);
        // Comparing with payable works both ways: DBEdit20 must be a strong pure red, and no other
        // box may be. The exact shade is left open, but the contrast with the box's own background
        // is checked for all of them.
        QCOMPARE(text.red() >= 0xC0 && text.green() == 0 && text.blue() == 0, payable);
        QVERIFY(ReadableColours::contrast(text, edit->palette().color(QPalette::Base)) >= 4.5);
    }
    // value(0) gives an empty string for a font without a family list, so the comparison fails
    // cleanly instead of reading past the end.
    QCOMPARE(f.edit(QStringLiteral("DBEdit20"))->font().families().value(0), QStringLiteral("Segoe UI Semibold"));
    for (DBDateTimePicker *picker : f.dialog->findChildren<DBDateTimePicker *>())
        QVERIFY(picker->calendarPopup());
}

void TestManualfrm::textsGetTheRoomTheyNeed_data()
{
    QTest::addColumn<int>("pixels");
    QTest::newRow("the desktop's font") << 0;
    QTest::newRow("a large font") << 16;
}

// Whatever the font, no caption and no date is cut: a column that needs
// more room widens and moves what stands right of it, the dialog growing
// with it; the rows keep their places from the top.
void TestManualfrm::textsGetTheRoomTheyNeed()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(int, pixels);
    const FontScope font(pixels);
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(8)}));
    QVERIFY(f.showEditing());

    QCOMPARE(f.dialog->height(), 654);
    QVERIFY(f.dialog->width() >= 560);
    // The loop unites the boxes of the left column and the labels of the right one into two
    // rectangles, sorted by their x positions. If the first ends before the second begins, the
    // columns are clear of each other. The remark's box is kept out by name, as it belongs to
    // neither column.
    QRect leftBoxes;
    QRect rightLabels;
    for (QLabel *label : f.dialog->findChildren<QLabel *>()) {
        QWidget *box = label->buddy();
        QVERIFY(box);
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
        QVERIFY(label->geometry().right() < box->x());
        QCOMPARE(label->y(), box->y());
        QVERIFY(box->geometry().right() < f.dialog->width() - 8);
        if (box->x() < 300 && box != f.control(QStringLiteral("DBMemo1")))
            leftBoxes |= box->geometry();
        else if (label->x() > 200)
            rightLabels |= label->geometry();
    }
    QVERIFY(leftBoxes.right() < rightLabels.left());
    for (int n = 1; n <= 2; ++n) {
        DBDateTimePicker *picker = f.picker(n);
        QVERIFY(picker->width() >= picker->sizeHint().width());
        // Rows are 28 apart starting at 8, so the pickers stand at 8 and 36 whatever the font.
        QCOMPARE(picker->y(), 8 + (n - 1) * 28);
    }
    // Counted from DBEdit1 at 36, seventeen rows further down: 36 + 476 = 512.
    QCOMPARE(f.edit(QStringLiteral("DBEdit34"))->y(), 36 + 17 * 28);
    // The buttons keep their distance to the dialog's right edge.
    QCOMPARE(f.dialog->width() - f.button(2)->geometry().right(), 560 - 542);
    // The step of 111 is one button's width of 104 and a gap of 7; it must not stretch with the
    // dialog.
    QCOMPARE(f.button(2)->x() - f.button(1)->x(), 439 - 328);
    f.click(2);
}

// A bill file with "Szolgáltató szerint fizetendő" gets its box under
// "Fizetendő", typed into and stored like the others; the rows below and the
// dialog's foot move down a row. A file without it gets the dialog as designed.
void TestManualfrm::supplierRow()
{
    QFETCH_GLOBAL(QString, locale);
    // A narrow font lets even the long supplier's caption fit the designed columns. With a wider
    // one the dialog could grow, and the exact comparisons with 560 below would fail.
    const FontScope narrow(8);
    const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(3)}));
    QVERIFY(f.showEditing());
    // The row is not made until a file with the column has been shown.
    QVERIFY(!f.control(QStringLiteral("DBEdit36")));
    QCOMPARE(f.dialog->size(), QSize(560, 654));
    f.click(2);

    Bill bill = f.bill(3);
    bill[supplier] = QStringLiteral("3100");
    f.bills().close();
    QVERIFY(TestSupport::writeFile(f.billFile(), BillFiles::content({bill}, F::headerNames() << supplier)));
    f.bills().open();
    QVERIFY(f.showEditing());
    DBEdit *box = f.edit(QStringLiteral("DBEdit36"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->fieldName(), supplier);
    QCOMPARE(box->text(), QStringLiteral("3100"));
    QCOMPARE(box->accessibleName(), supplier);
    DBEdit *payable = f.edit(QStringLiteral("DBEdit20"));
    // One row below "Fizetendő", same x and same size.
    QCOMPARE(box->geometry(), payable->geometry().translated(0, 28));
    QCOMPARE(payable->nextInFocusChain(), box);
    QLabel *label = nullptr;
    for (QLabel *candidate : f.dialog->findChildren<QLabel *>()) {
        if (candidate->buddy() == box)
            label = candidate;
    }
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), supplier);
    QCOMPARE(label->y(), box->y());
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(supplier));
    QVERIFY(label->geometry().right() < box->x());
    // One row lower than without the supplier's box: 148 instead of 120. DBEdit34, at the foot of
    // the column, moves from 512 to 540 in the same way.
    QCOMPARE(f.edit(QStringLiteral("DBEdit21"))->y(), 36 + 4 * 28);
    QCOMPARE(f.edit(QStringLiteral("DBEdit34"))->y(), 36 + 18 * 28);
    QCOMPARE(f.control(QStringLiteral("DBMemo1"))->y(), 544 + 28);
    QCOMPARE(f.button(1)->y(), 600 + 28);
    QCOMPARE(f.dialog->height(), 654 + 28);

    f.type(QStringLiteral("DBEdit36"), QStringLiteral("3200"));
    f.click(1);
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.stored(1, supplier), QStringLiteral("3200"));
    // The supplier's column is the last in the header and the file has one bill, so the new amount
    // ends the file.
    QVERIFY(f.file().endsWith(",3200\r\n"));

    // Back to a file without the column: the dialog as designed.
    f.bills().close();
    QVERIFY(f.open({f.bill(4)}));
    QVERIFY(f.showEditing());
    // box and label are the pointers taken earlier, so the dialog has to hide the row and keep its
    // widgets. Deleting them would leave these two lines reading freed objects.
    QVERIFY(box->isHidden());
    QVERIFY(label->isHidden());
    QCOMPARE(f.edit(QStringLiteral("DBEdit21"))->y(), 36 + 3 * 28);
    QCOMPARE(f.control(QStringLiteral("DBMemo1"))->y(), 544);
    QCOMPARE(f.button(1)->y(), 600);
    QCOMPARE(f.dialog->size(), QSize(560, 654));
    f.click(2);
}

// Shown again and again in a font that widens the dialog, the row keeps its
// caption whole and the buttons keep their distance to the right edge.
void TestManualfrm::supplierRowInAWideFont()
{
    QFETCH_GLOBAL(QString, locale);
    const FontScope wide(16);
    const QString supplier = QStringLiteral("Szolgáltató szerint fizetendő");
    DialogFixture f(locale);
    // The file is written and opened by hand because f.open() writes one without the supplier's
    // column.
    QVERIFY(TestSupport::writeFile(f.billFile(), BillFiles::content({f.bill(3)}, F::headerNames() << supplier)));
    f.bills().setFileName(f.billFile());
    f.bills().open();
    // One showing would not reveal a width added anew each time. After three, the buttons must
    // still stand at the same distances.
    for (int round = 0; round < 3; ++round) {
        QVERIFY(f.showEditing());
        QWidget *box = f.control(QStringLiteral("DBEdit36"));
        QVERIFY(box);
        QVERIFY(box->geometry().right() < f.dialog->width() - 8);
        QCOMPARE(box->x(), f.edit(QStringLiteral("DBEdit20"))->x());
        for (QLabel *label : f.dialog->findChildren<QLabel *>()) {
            if (label->buddy() == box) {
                QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(supplier));
                QVERIFY(label->geometry().right() < box->x());
            }
        }
        // QRect::right() is x + width - 1, so the second button, at 439 and 104 wide, ends at 542
        // in the 560 wide design. The gap of 18 must hold at any width.
        QCOMPARE(f.dialog->width() - f.button(2)->geometry().right(), 560 - 542);
        QCOMPARE(f.button(2)->x() - f.button(1)->x(), 439 - 328);
        QCOMPARE(f.button(1)->y(), 600 + 28);
        f.click(2);
    }
}

void TestManualfrm::centredEachTimeShown()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1)}));
    // The available area leaves out panels and task bars, so the centre can differ from that of
    // the whole screen.
    const QPoint centre = f.dialog->screen()->availableGeometry().center();

    for (int round = 0; round < 2; ++round) {
        QVERIFY(f.showEditing());
        // A distance of 1 is allowed because the centre of an even size has to be rounded.
        QVERIFY((f.dialog->frameGeometry().center() - centre).manhattanLength() <= 1);
        // Moves the dialog off the centre, so that the second round passes only if showing it
        // centres it again.
        f.dialog->move(5, 5);
        f.click(2);
        QVERIFY(!f.dialog->isVisible());
    }
}

// The dialog is never shown in this test. Its controls are bound to the table, not to the showing,
// and must follow every move, edit, cancel and close. The amount tells the bills apart: 1000 for
// the first and 2000 for the second.
void TestManualfrm::showsTheCurrentBill()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1), f.bill(2)}));
    f.bills().first();
    DBEdit *payable = f.edit(QStringLiteral("DBEdit20"));

    QCOMPARE(payable->text(), QStringLiteral("1000"));
    QCOMPARE(f.picker(1)->text(), f.shown(1, 1));
    QCOMPARE(f.picker(2)->text(), f.shown(1, 28));

    // The chart's walk over every bill leaves the bill it ends on shown.
    QList<ChartPoint> bars;
    QList<ChartPoint> line;
    ChartBuilder::rebuild(f.bills(), bars, line);
    QCOMPARE(payable->text(), QStringLiteral("2000"));
    QCOMPARE(f.picker(1)->text(), f.shown(2, 1));
    f.bills().first();

    // Hidden, the controls follow the table all the same.
    f.bills().setRecordNumber(2);
    QCOMPARE(payable->text(), QStringLiteral("2000"));
    QCOMPARE(f.picker(1)->text(), f.shown(2, 1));

    f.bills().edit();
    // A value set in the table appears in the box at once, before any store, and cancel() brings
    // the stored one back.
    f.set(F::Fizetendo, QStringLiteral("77"));
    QCOMPARE(payable->text(), QStringLiteral("77"));
    f.bills().cancel();
    QCOMPARE(payable->text(), QStringLiteral("2000"));

    f.bills().close();
    QCOMPARE(payable->text(), QString());
    // With the table closed a line box is empty, but a picker shows the word NULL, as it does for
    // a date without value.
    QCOMPARE(f.picker(1)->text(), QStringLiteral("NULL"));
}

// The bill holds line breaks as CR LF, the box as LF alone, so the text is converted on the way in
// and again on the way out.
void TestManualfrm::remarkKeepsItsLineBreaks()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    Bill bill = f.bill(1);
    bill[F::Megjegyzes] = QStringLiteral("egy\r\nkettő");
    QVERIFY(f.open({bill}));
    auto *memo = f.control<DBMemo>(QStringLiteral("DBMemo1"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("egy\nkettő"));

    QVERIFY(f.showEditing());
    memo->setFocus();
    f.leave();
    // Entering and leaving the box without typing must not count as a change, although box and
    // field differ in their line breaks.
    QVERIFY(!f.bills().isModified());

    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("harom"));
    f.leave();
    // Both the old break and the one just typed are CR LF in the field.
    QCOMPARE(f.text(F::Megjegyzes), QStringLiteral("egy\r\nkettő\r\nharom"));
    f.click(2);
}

// leaveFirst decides whether the field already holds the typed text when OK is clicked. That
// matters for "Lezárt", because OK looks at the field before it takes over the box that is still
// being typed into.
void TestManualfrm::okStoresWhatWasTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leaveFirst");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("closes");

    QTest::newRow("payable, OK at once") << "DBEdit20" << F::Fizetendo << "4321" << false << true << true;
    QTest::newRow("payable, box left first") << "DBEdit20" << F::Fizetendo << "4321" << true << true << true;
    QTest::newRow("remark, OK at once") << "DBMemo1" << F::Megjegyzes << "kezzel" << false << true << true;
    // OK still sees the old "0"; the store writes the "1" and the guard
    // refuses the whole change.
    QTest::newRow("Lezárt 1, OK at once") << "DBEdit30" << F::Lezart << "1" << false << false << true;
    // Here the field already holds "1" when OK looks at it, so OK refuses the bill itself and the
    // dialog stays open with the edit.
    QTest::newRow("Lezárt 1, box left first") << "DBEdit30" << F::Lezart << "1" << true << false << false;
}

void TestManualfrm::okStoresWhatWasTyped()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, leaveFirst);
    QFETCH(bool, stored);
    QFETCH(bool, closes);

    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1), f.bill(2), f.bill(3)}));
    // The selected bill differs from the edited one on purpose. After OK the table goes to
    // selectedrec, so it must end on record 1 even though record 2 was stored.
    f.workspace.selectedrec = 1;
    f.bills().setRecordNumber(2);
    const QString before = f.text(field);
    const QByteArray fileBefore = f.file();
    QVERIFY(f.showEditing());
    f.type(box, typed);
    if (leaveFirst)
        f.leave();

    f.click(1);

    QCOMPARE(f.dialog->isVisible(), !closes);
    QCOMPARE(f.stored(2, field), stored ? typed : before);
    // The refusal names the bill by its period, here that of the second bill. The same line is
    // expected whether OK or the store refuses.
    const QStringList refused = {f.closedBillLine(f.date(2, 1), f.date(2, 28))};
    QCOMPARE(f.lines(), stored ? QStringList() : refused);
    QVERIFY(f.prompts.errors.isEmpty());
    if (closes) {
        // The refused store is written unchanged all the same.
        QCOMPARE(f.file() != fileBefore, stored);
        // The edit is over and the table has moved to the selected bill, whose amount of 1000 is
        // now in the box.
        QCOMPARE(f.bills().state(), CsvTable::State::Browse);
        QCOMPARE(f.bills().recordNumber(), 1);
        QCOMPARE(f.edit(QStringLiteral("DBEdit20"))->text(), QStringLiteral("1000"));
    } else {
        // The refused edit is still open with the typed value in it, and nothing has reached the
        // file even after "Mégse".
        QCOMPARE(f.bills().state(), CsvTable::State::Edit);
        QCOMPARE(f.text(field), typed);
        f.click(2);
        QCOMPARE(f.file(), fileBefore);
    }
}

void TestManualfrm::returnConfirms_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Return in a box") << "DBEdit20"
                                     << "4321" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter on the keypad") << "DBEdit20"
                                         << "4321" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    // An empty typed text means that the picker is only given the focus. Return must get past it
    // to the dialog's default button.
    QTest::newRow("Return in a date picker") << "DBDateTimePicker1"
                                             << "" << int(Qt::Key_Return) << int(Qt::NoModifier);
}

// OK is the default button: Return stores and closes as a click on OK does,
// with the value still in the box that has the focus.
void TestManualfrm::returnConfirms()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1), f.bill(2)}));
    f.workspace.selectedrec = 2;
    f.bills().setRecordNumber(2);
    QVERIFY(f.showEditing());
    // type() selects and replaces the old text, so a row without text must not go through it.
    if (typed.isEmpty())
        f.control(box)->setFocus();
    else
        f.type(box, typed);

    // The key goes to the control and not to the dialog, so the test also covers the key's way up
    // from the focused box.
    QTest::keyClick(f.control(box), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    if (!typed.isEmpty())
        QCOMPARE(f.stored(2, F::Fizetendo), typed);
    QCOMPARE(f.lines(), QStringList());
    QVERIFY(f.prompts.errors.isEmpty());
}

// The bill was closed before the edit began, so OK refuses it and keeps the dialog open. The typed
// amount survives the refusal and is lost only with "Mégse", which brings back 1000.
void TestManualfrm::okOnAClosedBill()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1, QStringLiteral("1"))}));
    f.workspace.selectedrec = 1;
    const QByteArray fileBefore = f.file();
    QVERIFY(f.showEditing());
    f.type(QStringLiteral("DBEdit20"), QStringLiteral("4321"));
    f.leave();

    f.click(1);

    QCOMPARE(f.lines(), QStringList{f.closedBillLine(f.date(1, 1), f.date(1, 28))});
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.bills().state(), CsvTable::State::Edit);
    QCOMPARE(f.edit(QStringLiteral("DBEdit20"))->text(), QStringLiteral("4321"));

    f.click(2);

    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.text(F::Fizetendo), QStringLiteral("1000"));
    QCOMPARE(f.edit(QStringLiteral("DBEdit20"))->text(), QStringLiteral("1000"));
    QCOMPARE(f.file(), fileBefore);
    // Still the one line from OK: discarding an edit logs nothing.
    QCOMPARE(f.lines().size(), 1);
}

// A closed bill can be changed if the same edit reopens it. Typing into DBEdit20 takes the focus
// from DBEdit30, so the "0" is in the field before OK looks at it, while the amount is still only
// in its box.
void TestManualfrm::unlockingAClosedBill()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1, QStringLiteral("1"))}));
    f.workspace.selectedrec = 1;
    QVERIFY(f.showEditing());
    f.type(QStringLiteral("DBEdit30"), QStringLiteral("0"));
    f.type(QStringLiteral("DBEdit20"), QStringLiteral("4321"));

    f.click(1);

    QVERIFY(!f.dialog->isVisible());
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(f.stored(1, F::Lezart), QStringLiteral("0"));
    QCOMPARE(f.stored(1, F::Fizetendo), QStringLiteral("4321"));
    // Commas on both sides match the amount as a whole value, not as a part of a longer number.
    QVERIFY(f.file().contains(",4321,"));
}

void TestManualfrm::closingDiscards_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("leaveFirst");
    // Three ways to close, each with the last box left and with it still being typed into, give
    // six rows.
    for (const char *how : {"close box", "Escape", "Mégse"}) {
        QTest::newRow(QByteArray(how).append(", box left").constData()) << QString::fromUtf8(how) << true;
        QTest::newRow(QByteArray(how).append(", still typing").constData()) << QString::fromUtf8(how) << false;
    }
}

// Whichever way the dialog is closed without OK, the edit is dropped, the file keeps its bytes and
// nothing is logged or reported.
void TestManualfrm::closingDiscards()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(QString, how);
    QFETCH(bool, leaveFirst);

    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1), f.bill(2)}));
    f.workspace.selectedrec = 1;
    f.bills().setRecordNumber(2);
    const QByteArray fileBefore = f.file();
    QVERIFY(f.showEditing());
    // Two kinds of change have to be undone. The 999 goes into its field when the next box takes
    // the focus; the 4321 may still be only in its box when the dialog closes.
    f.type(QStringLiteral("DBEdit9"), QStringLiteral("999"));
    f.type(QStringLiteral("DBEdit20"), QStringLiteral("4321"));
    if (leaveFirst)
        f.leave();

    if (how == QStringLiteral("close box"))
        f.dialog->close();
    else if (how == QStringLiteral("Escape"))
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    else
        f.click(2);

    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    // Unlike OK, discarding does not go to selectedrec, which is 1 here: the table stays on the
    // bill that was edited.
    QCOMPARE(f.bills().recordNumber(), 2);
    QCOMPARE(f.text(F::Fizetendo), QStringLiteral("2000"));
    QCOMPARE(f.text(F::Oraallas), QString());
    QCOMPARE(f.edit(QStringLiteral("DBEdit20"))->text(), QStringLiteral("2000"));
    QCOMPARE(f.file(), fileBefore);
    QVERIFY(f.lines().isEmpty());
    QVERIFY(f.prompts.errors.isEmpty());
}

// The column holds the number of the button to click: 1 is OK, 2 is "Mégse".
void TestManualfrm::emptyBillFile_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("OK stores the new bill") << 1;
    QTest::newRow("Mégse drops it") << 2;
}

void TestManualfrm::emptyBillFile()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(int, button);

    DialogFixture f(locale);
    QVERIFY(f.open({}));
    QVERIFY(f.showEditing());
    // There was no bill to edit, so the table has started a new one, whose dates have no value.
    QCOMPARE(f.bills().state(), CsvTable::State::Insert);
    QCOMPARE(f.picker(1)->text(), QStringLiteral("NULL"));
    f.type(QStringLiteral("DBEdit20"), QStringLiteral("4321"));

    f.click(button);

    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.bills().recordCount(), button == 1 ? 1 : 0);
    // The header is one line and the stored bill a second; after "Mégse" the header stands alone.
    QCOMPARE(f.file().count("\r\n"), button == 1 ? 2 : 1);
    QVERIFY(f.prompts.errors.isEmpty());
    if (button == 1) {
        QCOMPARE(f.stored(1, F::Fizetendo), QStringLiteral("4321"));
        // Dates without value stay without one.
        QVERIFY(!f.bills().storedHasValue(0, f.bills().findField(F::KezdoDatum)));
    }
}

void TestManualfrm::dateThatDoesNotReadFailsTheMove_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty Kezdő dátum") << F::KezdoDatum << "";
    QTest::newRow("empty Záró dátum") << F::ZaroDatum << "";
    QTest::newRow("not a date") << F::KezdoDatum << "tavasz";
    // Dashes do not read under either locale when they stand in the file, so this row fails like
    // the others.
    QTest::newRow("ISO form") << F::ZaroDatum << "2024-03-28";
}

// The pickers read their dates as the table moves, so a date they cannot read turns into an
// exception from the move itself. Callers must expect the table to stand on the new bill already
// when they catch it.
void TestManualfrm::dateThatDoesNotReadFailsTheMove()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, text);

    DialogFixture f(locale);
    Bill bad = f.bill(2);
    bad[field] = text;
    QVERIFY(f.open({f.bill(1), bad}));
    // The message quotes the field's text as it stands, so an empty date gives a pair of quotes
    // with nothing between them.
    const QString error = QStringLiteral("\"%1\" is not a valid date").arg(text);

    // Hidden, and still the move fails after it has moved.
    try {
        // The exception must leave this call; reaching the next line means that the bad date went
        // unnoticed.
        f.bills().setRecordNumber(2);
        QFAIL("the move did not fail");
    } catch (const AppError &e) {
        QCOMPARE(e.kind(), AppError::Kind::Conversion);
        QCOMPARE(e.text(), error);
    }
    QCOMPARE(f.bills().recordNumber(), 2);

    // So does the chart's walk over the bills, where it reaches that bill.
    f.bills().first();
    QList<ChartPoint> bars;
    QList<ChartPoint> line;
    QVERIFY_THROWS_EXCEPTION(AppError, ChartBuilder::rebuild(f.bills(), bars, line));
    // The walk stops on the bad bill and does not return to where it began, but its walking mark
    // must be cleared on the way out although an exception ended it.
    QCOMPARE(f.bills().recordNumber(), 2);
    QVERIFY(!f.bills().isWalking());

    // Opened first: the open fails with the table open on the file.
    f.bills().close();
    // The bad bill now comes first, so opening the table lands on it straight away.
    QVERIFY(TestSupport::writeFile(f.billFile(), BillFiles::content({bad, f.bill(1)})));
    QVERIFY_THROWS_EXCEPTION(AppError, f.bills().open());
    QVERIFY(f.bills().isOpen());
    QCOMPARE(f.bills().recordNumber(), 1);

    // Without the dialog nothing reads the dates.
    f.dialog.reset();
    // The bad bill is record 1, where the table already stands. It has to go to 2 first, so that
    // the second call is a real move onto the bad date.
    f.bills().setRecordNumber(2);
    f.bills().setRecordNumber(1);
}

void TestManualfrm::navigatorNewBillShowsNull()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    // The first bill: no bill before it to propose a period from.
    QVERIFY(f.open({}));

    f.workspace.pressNavigator1(BillWorkspace::NavButton::Insert);

    QCOMPARE(f.bills().state(), CsvTable::State::Insert);
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(f.picker(1)->text(), QStringLiteral("NULL"));
    QCOMPARE(f.picker(2)->text(), QStringLiteral("NULL"));
    // The picker itself must count as cleared, not just display the word.
    QVERIFY(f.picker(1)->isCleared());

    // Setting one date fills its own picker and leaves the other at NULL.
    f.set(F::KezdoDatum, f.date(3, 1));
    QCOMPARE(f.picker(1)->text(), f.shown(3, 1));
    QCOMPARE(f.picker(2)->text(), QStringLiteral("NULL"));
}

void TestManualfrm::dateWrittenInAnotherForm_data()
{
    QTest::addColumn<bool>("otherForm");
    QTest::newRow("the other locale's form") << true;
    QTest::newRow("the user's form") << false;
}

// Two steps are checked in turn: writing a date into the field, where the picker reads it at once,
// and storing the bill, which may first rewrite the date in the file's form. Either can throw a
// conversion error, and neither error undoes what was written.
void TestManualfrm::dateWrittenInAnotherForm()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(bool, otherForm);

    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1), f.bill(2)}));
    f.workspace.selectedrec = 2;
    f.bills().setRecordNumber(2);
    const QByteArray fileBefore = f.file();
    // The locale that is not under test, so its form is foreign to the bill file.
    const LocaleForms other = forms(locale == QStringLiteral("hu") ? QStringLiteral("en") : QStringLiteral("hu"));
    const QString typed = (otherForm ? other : f.workspace.forms()).fromDateTime(LocaleForms::makeDateTime(2024, 2, 5));

    // As the grid writes a typed cell.
    f.bills().edit();
    bool failed = false;
    try {
        f.set(F::KezdoDatum, typed);
    } catch (const AppError &e) {
        failed = e.kind() == AppError::Kind::Conversion;
    }
    // The picker refuses the other locale's form under both locales, the Hungarian one in a US
    // file included, yet the text stays in the field as typed.
    QCOMPARE(failed, otherForm);
    QCOMPARE(f.text(F::KezdoDatum), typed);

    // The store writes a Hungarian date, year first, in a US file's form;
    // a US date in a Hungarian file reads as no date and stays as typed.
    const bool yearFirst = otherForm && locale != QStringLiteral("hu");
    // US text in a Hungarian file is unread, so the store throws. Hungarian text in a US file is
    // yearFirst: it failed in the picker but is stored rewritten. A date in the user's own form
    // sets neither flag and is stored as typed.
    const bool unread = otherForm && !yearFirst;
    failed = false;
    try {
        f.bills().post();
    } catch (const AppError &e) {
        failed = e.kind() == AppError::Kind::Conversion;
    }
    QCOMPARE(failed, unread);
    // Stored either way; only a store that read its dates went on to save.
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    QCOMPARE(f.stored(2, F::KezdoDatum),
        yearFirst ? f.workspace.forms().fromDateTime(LocaleForms::makeDateTime(2024, 2, 5)) : typed);
    // An unread date keeps the bytes on disk as they were, even though the table itself has taken
    // the bill and is back in Browse.
    QCOMPARE(f.file() == fileBefore, unread);
    // The standing file appears only when the store went on to save, so it is missing exactly when
    // the date was not read.
    QCOMPARE(QFile::exists(f.standingFile()), !unread);
}

// withTime gives the stored start a time of day, fromNull works on a new bill without dates, and
// clear empties the picker instead of picking a date.
void TestManualfrm::pickingADate_data()
{
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<bool>("fromNull");
    QTest::addColumn<bool>("clear");

    QTest::newRow("date over a date") << false << false << false;
    QTest::newRow("date over a date with a time") << true << false << false;
    QTest::newRow("date over NULL") << false << true << false;
    QTest::newRow("cleared") << false << false << true;
}

void TestManualfrm::pickingADate()
{
    QFETCH_GLOBAL(QString, locale);
    QFETCH(bool, withTime);
    QFETCH(bool, fromNull);
    QFETCH(bool, clear);

    DialogFixture f(locale);
    const LocaleForms &userForms = f.workspace.forms();
    Bill bill = f.bill(4);
    if (withTime)
        bill[F::KezdoDatum] = userForms.fromDateTime(LocaleForms::makeDateTime(2024, 4, 1, 6, 30));
    QVERIFY(f.open({bill}));
    // The appended bill has no start date, so the picker begins at NULL.
    if (fromNull)
        f.bills().append();
    QVERIFY(f.showEditing());
    DBDateTimePicker *picker = f.picker(1);

    // Leaving an untouched picker writes nothing.
    picker->setFocus();
    f.leave();
    // Focus in and out must not write the shown date back. For a start of 6:30 that would lose the
    // time, which the picker does not show.
    QVERIFY(!f.bills().isModified());

    picker->setFocus();
    // The N key empties a picker; the field loses its value when the picker is left.
    if (clear)
        QTest::keyClick(picker, Qt::Key_N);
    else
        picker->setPickedDate(QDate(2024, 4, 3));
    f.leave();

    CsvField start = f.bills().fieldByName(F::KezdoDatum);
    if (clear) {
        QVERIFY(!start.hasValue());
        QCOMPARE(picker->text(), QStringLiteral("NULL"));
    } else {
        // Picking changes the day and keeps the time: 1 April 6:30 becomes 3 April 6:30. Where
        // there was no time, or no date at all, the result is midnight.
        QCOMPARE(start.text(),
            userForms.fromDateTime(LocaleForms::makeDateTime(2024, 4, 3, withTime ? 6 : 0, withTime ? 30 : 0)));
        QCOMPARE(picker->text(), f.shown(4, 3));
    }
    QVERIFY(f.prompts.errors.isEmpty());
    f.click(2);
}

// The edited bill is sound, but OK then moves to the selected one, which has no start date, and
// the pickers fail there. By that time the bill is stored and saved, so the error must neither
// lose it nor keep the dialog open.
void TestManualfrm::errorAfterTheCloseRequestStillCloses()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    Bill undated = f.bill(2);
    undated[F::KezdoDatum] = QString();
    // The undated bill stands second, so the file opens without an error, and the failure comes
    // only with the move after OK.
    QVERIFY(f.open({f.bill(1), undated}));
    f.bills().first();
    f.workspace.selectedrec = 2;
    // Counted beforehand, so that just the lines added by OK are judged.
    const qsizetype linesBefore = f.lines().size();
    QVERIFY(f.showEditing());
    f.type(QStringLiteral("DBEdit20"), QStringLiteral("4321"));

    f.click(1);

    // The store and its saving went through; the move to the undated bill
    // fails in the pickers, and that error reaches the general report.
    QCOMPARE(f.stored(1, F::Fizetendo), QStringLiteral("4321"));
    QVERIFY(f.file().contains(",4321,"));
    // The general report gets the failure of OK's own move, once. The failed move of the
    // after-store hook goes to the log instead, so one mistake in the file shows up in both
    // places.
    QCOMPARE(f.prompts.errors, QStringList{QStringLiteral("\"\" is not a valid date")});
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.bills().recordNumber(), 2);
    QCOMPARE(f.bills().state(), CsvTable::State::Browse);
    // The after-store hook's own move failed the same way, into errorlog.
    QCOMPARE(f.lines().size(), linesBefore + 1);
    QVERIFY(f.lines().last().endsWith(QStringLiteral("ConversionError - \"\" is not a valid date")));
}

// Runs the dialog in its own event loop, as the other tests avoid doing with show(), to prove that
// OK ends that loop.
void TestManualfrm::modalShowingEndsWithOk()
{
    QFETCH_GLOBAL(QString, locale);
    DialogFixture f(locale);
    QVERIFY(f.open({f.bill(1)}));
    f.workspace.selectedrec = 1;
    f.bills().edit();

    bool clicked = false;
    // A timer of 0 fires only when an event loop runs, here the one started by exec(), so the
    // typing happens in the open dialog. It must be set up first, because exec() does not return
    // until the dialog closes.
    QTimer::singleShot(0, f.dialog.get(), [&] {
        f.type(QStringLiteral("DBEdit20"), QStringLiteral("4321"));
        f.click(1);
        clicked = true;
    });
    // Should OK ever fail to close it, the test must not hang.
    QTimer::singleShot(5000, f.dialog.get(), [&] { f.dialog->reject(); });
    f.dialog->exec();

    // Shows that the typing ran at all. If the dialog had been ended by the 5 second limit without
    // OK having stored, the comparison of the amount below would fail.
    QVERIFY(clicked);
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.stored(1, F::Fizetendo), QStringLiteral("4321"));
}

QTEST_MAIN(TestManualfrm)
#include "tst_manualfrm.moc"
