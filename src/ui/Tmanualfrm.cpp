/*
 * Builds the dialog's layout from two tables of rows, binds each box to its field in the bill
 * table and hands the buttons' work to ManualEntry. A row's name becomes its box's objectName.
 * Later code finds boxes by that name and labels by their buddy, so both links must stay intact.
 * When the dialog appears, setVisible brings the supplier's row in line with the open table, fits
 * the widths and then centres the window. Closing ends in done(), where ManualEntry gets a last
 * call before the dialog goes away.
 */
#include "ui/Tmanualfrm.h"

#include "calc/BillCheck.h"
#include "data/BillFields.h"
#include "editing/BillWorkspace.h"
#include "editing/ManualEntry.h"
#include "ui/DBDateTimePicker.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/ReadableColours.h"
#include "ui/UiGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace {

// One line of the form. The name also picks the class of the box: a DBDateTimePicker prefix gives
// a date picker, anything else an edit. The field is held by reference, so the string behind it
// must outlive the table.
struct Row {
    const char *name;
    const char *caption;
    const QString &field;
};

// Left column, from the top; the pickers are the first two rows.
const Row leftRows[] = {
    {"DBDateTimePicker1", "Kezdő dátum", BillFields::KezdoDatum},
    {"DBDateTimePicker2", "Záró dátum", BillFields::ZaroDatum},
    {"DBEdit1", "Átalány mennyiség", BillFields::AtalanyMennyiseg},
    {"DBEdit2", "Korrekciós tényező", BillFields::KorrekciosTenyezo},
    {"DBEdit3", "Fűtőérték", BillFields::Futoertek},
    {"DBEdit4", "I. árkategória nettó ára", BillFields::ArkategoriaINettoAra},
    {"DBEdit5", "II. árkategória nettó ára", BillFields::ArkategoriaIINettoAra},
    {"DBEdit6", "Alapdíj", BillFields::Alapdij},
    {"DBEdit7", "Kedvezmény éve", BillFields::KedvezmenyEve},
    {"DBEdit8", "Óraállás dátum", BillFields::OraallasDatum},
    {"DBEdit9", "Óraállás", BillFields::Oraallas},
    {"DBEdit10", "Napok száma", BillFields::NapokSzama},
    {"DBEdit11", "Korrigált mennyiség", BillFields::KorrigaltMennyiseg},
    {"DBEdit12", "Hőmennyiség", BillFields::Homennyiseg},
    {"DBEdit13", "Éves kedvezmény", BillFields::EvesKedvezmeny},
    {"DBEdit14", "Éves napok száma", BillFields::EvesNapokSzama},
    {"DBEdit15", "I. árkategória", BillFields::ArkategoriaI},
    {"DBEdit16", "I. árkategória korrigált", BillFields::ArkategoriaIKorrigalt},
    {"DBEdit17", "II. árkategória", BillFields::ArkategoriaII},
};

// Right column. The order here, not the number in the name, decides the place on screen and,
// because boxes are created in this order, the Tab order. Its 18 rows start at 36 and the left
// column's 19 at 8, so both end level: 36 + 17 * 28 = 8 + 18 * 28 = 512, clear of the remark at
// 544.
const Row rightRows[] = {
    {"DBEdit18", "Sztornó és elszámoló", BillFields::SztornoEsElszamolo},
    {"DBEdit19", "Számla", BillFields::Szamla},
    {"DBEdit20", "Fizetendő", BillFields::Fizetendo},
    {"DBEdit21", "Egyenleg", BillFields::Egyenleg},
    {"DBEdit22", "Utolsó óraállás", BillFields::UtolsoOraallas},
    {"DBEdit23", "Valós fogyasztás", BillFields::ValosFogyasztas},
    {"DBEdit24", "Valós kedvezményes fogyasztás", BillFields::ValosKedvezmenyesFogyasztas},
    {"DBEdit28", "Elszámoló utáni számla", BillFields::ElszamoloUtaniSzamla},
    {"DBEdit25", "Kedvezmény maradék valós", BillFields::KedvezmenyMaradekValos},
    {"DBEdit26", "Kedvezmény maradék MVM szerint", BillFields::KedvezmenyMaradekMvm},
    {"DBEdit27", "Hiányzó kedvezmény", BillFields::HianyzoKedvezmeny},
    {"DBEdit32", "Kedvezmény nyitó", BillFields::KedvezmenyNyito},
    {"DBEdit31", "Kedvezmény záró", BillFields::KedvezmenyZaro},
    {"DBEdit30", "Lezárt", BillFields::Lezart},
    {"DBEdit29", "Befizetett", BillFields::Befizetett},
    {"DBEdit35", "Következőhöz tartozó", BillFields::KovetkezohozTartozo},
    {"DBEdit33", "Átalány korrekciós tényező", BillFields::AtalanyKorrekciosTenyezo},
    {"DBEdit34", "Átalány fűtőérték", BillFields::AtalanyFutoertek},
};

// Distance between the tops of two rows; with boxes 23 high it leaves a gap of 5. The supplier's
// row adds exactly one such step to the dialog's height.
const int rowStep = 28;
const QSize boxSize(80, 23);

// The buddy must already have its objectName, because it is copied into the accessible description
// here. The buddy link is also how fitTexts and showSupplierRow find a box's label again, as
// labels get no name of their own.
QLabel *addLabel(QWidget *parent, const QString &caption, QWidget *buddy, const QRect &geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBuddy(buddy);
    buddy->setAccessibleName(caption);
    buddy->setAccessibleDescription(buddy->objectName());
    return label;
}

// The height of 600 is the place without a supplier's row; showSupplierRow moves the buttons down
// when that row is shown.
QToolButton *addButton(QWidget *parent, const char *name, const QString &caption, int left)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setGeometry(left, 600, 104, 40);
    button->setCursor(Qt::PointingHandCursor);
    // A click must leave the focus in the box being typed into, so its
    // value reaches the bill only when the bill is stored.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

Tmanualfrm::Tmanualfrm(BillWorkspace &workspace, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("manualfrm"));
    setWindowTitle(QStringLiteral("Manuális adatbevitel"));
    setFixedSize(560, 654);
    setSizeGripEnabled(false);

    CsvTable &bills = workspace.CsvData1();
    UserPrompts &prompts = workspace.prompts();

    // Generic in the rows because the two tables are arrays of different lengths. The label fills
    // the space up to 2 pixels before its box: 152 - 9 - 2 = 141 on the left, 462 - 271 - 2 = 189
    // on the right.
    auto placeColumn = [&](const auto &rows, int top, int labelLeft, int boxLeft) {
        for (const Row &row : rows) {
            const QString name = QString::fromLatin1(row.name);
            QWidget *box = nullptr;
            if (name.startsWith(QStringLiteral("DBDateTimePicker")))
                box = new DBDateTimePicker(bills, row.field, prompts, this);
            else
                box = new DBEdit(bills, row.field, prompts, this);
            box->setObjectName(name);
            box->setGeometry(QRect(QPoint(boxLeft, top), boxSize));
            addLabel(this, QString::fromUtf8(row.caption), box,
                QRect(labelLeft, top, boxLeft - labelLeft - 2, boxSize.height()));
            top += rowStep;
        }
    };
    placeColumn(leftRows, 8, 9, 152);
    placeColumn(rightRows, 36, 271, 462);

    auto *payable = findChild<DBEdit *>(QStringLiteral("DBEdit20"));
    // Starts from the box's own font, so only family and weight change and the size stays.
    QFont payableFont = payable->font();
    payableFont.setFamilies({QStringLiteral("Segoe UI Semibold")});
    payableFont.setBold(true);
    payable->setFont(payableFont);
    ReadableColours::follow(payable, [](QWidget *widget) {
        QPalette red = widget->palette();
        red.setColor(
            QPalette::Text, ReadableColours::on(QColor(Qt::red), QApplication::palette(widget).color(QPalette::Base)));
        widget->setPalette(red);
    });

    auto *memo = new DBMemo(bills, BillFields::Megjegyzes, prompts, this);
    memo->setObjectName(QStringLiteral("DBMemo1"));
    memo->setGeometry(153, 544, 390, 49);
    // Tab moves on to the next control; the remark is typed, not indented.
    memo->setTabChangesFocus(true);
    addLabel(this, BillFields::Megjegyzes, memo, QRect(8, 544, 143, boxSize.height()));

    m_ok = addButton(this, "SpeedButton1", QStringLiteral("OK"), 328);
    m_cancel = addButton(this, "SpeedButton2", QStringLiteral("Mégse"), 439);
    // Comes after the buttons and the remark exist, since fitting may move them too.
    fitTexts();
    connect(m_ok, &QToolButton::clicked, this, &Tmanualfrm::SpeedButton1Click);
    connect(m_cancel, &QToolButton::clicked, this, &Tmanualfrm::SpeedButton2Click);
}

// Example: if the widest left caption needs 161 instead of 141, leftBox becomes 9 + 161 + 2 = 172,
// the right labels start at 172 + 80 + 39 = 291 and the right boxes at 291 + 189 + 2 = 482. The
// shift is then 20 and the dialog 580 wide.
void Tmanualfrm::fitTexts()
{
    // The design's places hold where the desktop's font fits them. Where a
    // caption or a date needs more, its column widens and whatever stands
    // to the right of it, the dialog's edge included, moves over as much.
    auto widest = [](const auto &rows, auto measure) {
        int width = 0;
        for (const Row &row : rows)
            width = std::max(width, measure(row));
        return width;
    };
    auto captionWidth
        = [this](const Row &row) { return fontMetrics().horizontalAdvance(QString::fromUtf8(row.caption)) + 4; };
    // The supplier's caption counts only while its row is shown, so m_extraHeight has to be set
    // before this runs.
    const int supplierWidth = m_extraHeight > 0 ? fontMetrics().horizontalAdvance(BillCheck::SupplierPayable) + 4 : 0;
    // Only the pickers are asked for their preferred width, as a date has to fit whole; edits keep
    // the standard 80.
    auto boxWidth = [this](const Row &row) {
        QWidget *box = findChild<QWidget *>(QString::fromLatin1(row.name));
        return qobject_cast<DBDateTimePicker *>(box) ? box->sizeHint().width() : boxSize.width();
    };
    const int leftLabel = std::max(
        {152 - 9 - 2, widest(leftRows, captionWidth), fontMetrics().horizontalAdvance(BillFields::Megjegyzes) + 4});
    const int leftBox = 9 + leftLabel + 2;
    const int leftBoxWidth = std::max(boxSize.width(), widest(leftRows, boxWidth));
    // 232 is the right edge of the left boxes as designed (152 + 80), so 271 - 232 keeps the gap
    // of 39 between the columns.
    const int rightLabelLeft = std::max(271, leftBox + leftBoxWidth + 271 - 232);
    const int rightBox = rightLabelLeft + std::max({462 - 271 - 2, widest(rightRows, captionWidth), supplierWidth}) + 2;
    const int shift = rightBox - 462;
    // Set before the early return, because the height can change with the supplier's row even when
    // no width does.
    setFixedSize(560 + shift, 654 + m_extraHeight);
    if (leftBox == 152 && leftBoxWidth == boxSize.width() && shift == 0)
        return;

    auto place = [this](const auto &rows, int labelLeft, int boxLeft, int width) {
        for (const Row &row : rows) {
            QWidget *box = findChild<QWidget *>(QString::fromLatin1(row.name));
            box->setGeometry(boxLeft, box->y(), width, boxSize.height());
            for (QLabel *label : findChildren<QLabel *>()) {
                if (label->buddy() == box)
                    label->setGeometry(labelLeft, box->y(), boxLeft - labelLeft - 2, boxSize.height());
            }
        }
    };
    place(leftRows, 9, leftBox, leftBoxWidth);
    place(rightRows, rightLabelLeft, rightBox, boxSize.width());
    if (m_supplier) {
        m_supplier->setGeometry(rightBox, m_supplier->y(), boxSize.width(), boxSize.height());
        m_supplierLabel->setGeometry(rightLabelLeft, m_supplier->y(), rightBox - rightLabelLeft - 2, boxSize.height());
    }
    auto *memo = findChild<QWidget *>(QStringLiteral("DBMemo1"));
    // The right edge stays at 543 plus the shift, in line with the widened dialog: with a shift of
    // 20 and leftBox 172, the remark runs from 173 to 563 and is still 390 wide.
    memo->setGeometry(leftBox + 1, memo->y(), 543 + shift - (leftBox + 1), memo->height());
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() == memo)
            label->setGeometry(8, memo->y(), leftBox - 8 - 1, boxSize.height());
    }
    // Unlike the boxes, the buttons move relative to where they stand, so they must be at 328 and
    // 439 on entry or repeated runs would add up.
    for (QToolButton *button : {m_ok, m_cancel})
        button->move(button->x() + shift, button->y());
}

// The row is created at most once and afterwards only shown or hidden, as the bill table may gain
// or lose the column between two openings. While it has never been needed, the method leaves at
// once.
void Tmanualfrm::showSupplierRow()
{
    CsvTable &bills = m_workspace.CsvData1();
    const bool present = bills.isOpen() && bills.findField(BillCheck::SupplierPayable) >= 0;
    if (!present && !m_supplier)
        return;
    auto *payable = findChild<QWidget *>(QStringLiteral("DBEdit20"));
    if (!m_supplier) {
        auto *box = new DBEdit(bills, BillCheck::SupplierPayable, m_workspace.prompts(), this);
        box->setObjectName(QStringLiteral("DBEdit36"));
        m_supplier = box;
        m_supplierLabel = addLabel(this, BillCheck::SupplierPayable, box, QRect());
        // Typed right after the computed amount it is compared with.
        setTabOrder(payable, box);
        setTabOrder(box, findChild<QWidget *>(QStringLiteral("DBEdit21")));
    }
    // Set explicitly in both cases: a child hidden this way stays hidden when the dialog itself is
    // shown.
    m_supplier->setVisible(present);
    m_supplierLabel->setVisible(present);
    m_extraHeight = present ? rowStep : 0;

    // The design's rows from the top, with the supplier's after "Fizetendő".
    int top = 36;
    // Heights are counted afresh from the top, so repeated calls do not drift. With the row
    // present, "Fizetendő" stays at 92, the supplier's box goes to 120 and "Egyenleg" moves from
    // 120 to 148.
    for (const Row &row : rightRows) {
        QWidget *box = findChild<QWidget *>(QString::fromLatin1(row.name));
        box->move(box->x(), top);
        top += rowStep;
        if (box == payable && present) {
            m_supplier->setGeometry(box->x(), top, boxSize.width(), boxSize.height());
            top += rowStep;
        }
    }
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() == payable)
            m_supplierLabel->setGeometry(label->x(), m_supplier->y(), label->width(), label->height());
    }
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy())
            label->move(label->x(), label->buddy()->y());
    }
    // The remark moves only after the labels were lined up with their boxes, so its own label
    // follows separately.
    auto *memo = findChild<QWidget *>(QStringLiteral("DBMemo1"));
    memo->move(memo->x(), 544 + m_extraHeight);
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() == memo)
            label->move(label->x(), memo->y());
    }
    // At the design's places again: fitting moves them by what it widens.
    m_ok->move(328, 600 + m_extraHeight);
    m_cancel->move(439, 600 + m_extraHeight);
    fitTexts();
}

// The handler only notes its wish to close, so close() runs after the handler has returned.
// Without that wish the dialog stays open. close() goes through reject(), so OK also ends with the
// result Rejected; the result code cannot tell the two buttons apart.
void Tmanualfrm::runButton(void (*handler)(BillWorkspace &, const std::function<void()> &))
{
    bool closeAsked = false;
    handler(m_workspace, [&closeAsked] { closeAsked = true; });
    if (closeAsked)
        close();
}

void Tmanualfrm::SpeedButton1Click()
{
    runButton(&ManualEntry::acceptEdits);
}

void Tmanualfrm::SpeedButton2Click()
{
    runButton(&ManualEntry::cancelEdits);
}

void Tmanualfrm::FormCloseQuery(bool &canClose)
{
    ManualEntry::cancelOnClose(m_workspace, canClose);
}

// The query runs after OK as well, so acceptEdits has to finish its work before it asks for the
// close. The answer is not consulted here.
void Tmanualfrm::done(int result)
{
    // Every way out (OK, "Mégse", the close box, Escape) ends here.
    bool canClose = true;
    FormCloseQuery(canClose);
    QDialog::done(result);
}

void Tmanualfrm::keyPressEvent(QKeyEvent *event)
{
    // Enter on the numeric keypad carries KeypadModifier, which is masked out so that it confirms
    // too; Ctrl+Return does not. Other keys go to QDialog, which handles Escape. QDialog's own
    // default button handling covers only QPushButton, hence the explicit click on this tool
    // button.
    const bool confirm = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!confirm) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The box keeps the focus, as with a click: what it holds reaches the
    // bill when the bill is stored.
    m_ok->click();
    event->accept();
}

// Uses the available area, which leaves out taskbars, and the frame rather than the client area.
// With no screen at all the window stays where it is.
void Tmanualfrm::centre()
{
    UiGuard::quietly([this] {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    });
}

void Tmanualfrm::setVisible(bool visible)
{
    // Taken before the base call, which changes isVisible(). Showing a dialog that is already
    // visible neither rearranges it nor moves it back to the centre.
    const bool appearing = visible && !isVisible();
    if (appearing) {
        showSupplierRow();
        centre();
    }
    QDialog::setVisible(visible);
    // The frame's size is known only once the window exists.
    if (appearing)
        centre();
}
