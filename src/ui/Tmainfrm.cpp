/*
 * Builds the main window and routes its buttons, menus and grid events to two members that do the
 * work: m_workspace for the tables and their calculations, m_lifecycle for starting up, creating,
 * opening and restoring a bill file, and leaving. The constructor puts the widgets together in a
 * fixed order, because later steps use what earlier ones made. Start-up proper waits for the first
 * show event, and leaving passes through closeEvent, where m_lifecycle can refuse it. The window
 * hears back through the workspace's notifier, or asks the workspace after a call.
 */
#include "ui/Tmainfrm.h"

#include "data/BillFields.h"
#include "editing/ManualEntry.h"
#include "ui/AnchoredPanel.h"
#include "ui/BillPage.h"
#include "ui/ChartPage.h"
#include "ui/DataGrid.h"
#include "ui/DiscountPage.h"
#include "ui/MessageList.h"
#include "ui/ReadableColours.h"
#include "ui/SplitHelperPage.h"
#include "ui/SummaryPage.h"
#include "ui/Tmanualfrm.h"
#include "ui/UiGuard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The menu owns the returned action. The name is more than a label: buildMenus looks items up by
// it to enable or disable them.
QAction *menuAction(QMenu *menu, const QString &name, const QString &caption, const QString &tip = QString())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    // The caption is the tooltip unless the item says more about itself.
    if (!tip.isEmpty())
        action->setToolTip(tip);
    return action;
}

void menuSeparator(QMenu *menu, const QString &name)
{
    menu->addSeparator()->setObjectName(name);
}

} // namespace

// The program's own pictures, the same on every desktop (a white sign on a
// coloured square; @2x files for high-density screens). Drawn once into
// files: drawing them at start-up, and asking the desktop's icon theme
// first, took longer than building the rest of the window.
QIcon Tmainfrm::buttonIcon(const QString &name)
{
    // The name is the bare file name, so "new" becomes :/icons/new.png, a path in the resources
    // built into the program.
    return QIcon(QStringLiteral(":/icons/%1.png").arg(name));
}

// Gives the button its look only. The caller still has to place it and connect its click, and the
// parent passed in owns it.
QToolButton *Tmainfrm::flatButton(const QString &name, const QString &caption, const QIcon &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The first entry doubles as the accessible name of the text box in buildAboutTab, so it has to
// stay a short title. The empty last entry makes the joined text end in a line break.
const QStringList &Tmainfrm::usageGuide()
{
    static const QStringList lines = {
        QStringLiteral("Használati leírás"),
        QStringLiteral("1. a program indítása után nézd meg az alapbeállításokat, hogy az éves kedvezmények betöltése "
                       "sikeresen megtörtént-e."),
        QStringLiteral("2. létre kell hoznod egy számlafájlt. A rögzített számlák egy CSV fájlban kerülnek mentésre, "
                       "soronként egy számla. A MINTA.CSV fájl segít látni egy számlafájlt."),
        QStringLiteral("3. a számlafájl létrehozása után a program készen áll a számlák bevitelére."),
        QStringLiteral("4. a számlák oldalon a + gombbal lehet új számlát létrehozni. A fehér cellákba lehet adatot "
                       "bevinni, A sárga színű cellák nem módosíthatóak. "),
        QStringLiteral("5. az adatokat értelemszerűen kell bevinni az adott céllákba. Pl.: dátum cellákba a helyes "
                       "dátum formátumot, szám cellákba csak számokat. "),
        QStringLiteral("6. új számla készítésekor a program automatikusan betölti az előző számlánál használt állandó "
                       "adatokat pl.: havi átalány m3 mennyiség, tarifák, tényezők."),
        QStringLiteral("7. FONTOS: a felhasználó által bevitt adatok befejezése után az adott számlánál ki kell "
                       "számoltatni a védett cellákat. Ezt a jobb gomb használatával lehet végrehajtani egy lenyíló "
                       "menű használatával vagy a jobb oldalon levő gombbal. (\"Számítások végrehajtása az adott "
                       "számlánál\")"),
        QStringLiteral("8. a rögzített és kiszámolt számlák manuálisan is módosíthatóak. Ezt csak akkor szükséges "
                       "elvégezni, ha az adatok valamilyen okból kifolyólag eltérnek a normál módszer szerinti "
                       "számítástól. Pl. hibás számla a szolgáltatótól. "),
        QStringLiteral("9. a rögzített számláknál lehet különböző állapotokat jelölni. "),
        QStringLiteral("  - befizetett számla: csak egy jelölés, nincs hatással semmilyen számításra. "),
        QStringLiteral("  - lezárt számla. További módosítás nem lehetséges, csak feloldás után. Jelölése: zöld sor. "
                       "Ezt olyan esetbe célszerű alkalmazni, amikor például a számla manuálisan volt módosítva és "
                       "szeretnénk elkerülni, hogy egy autmatikus újraszámolás alkalmával a beírt adatok "
                       "felülíródjanak. "),
        QStringLiteral("  - kedvezményes nyitó: kedvezményes időszak első számlája. Alapvetően a 08.01-el kezdődő "
                       "számla."),
        QStringLiteral("  - kedvezményes záró: kedvezményes időszak utolsó számlája. Alapvetően a 07.31-el végződő "
                       "számla."),
        QStringLiteral("10. FONTOS: a legelső számlát kedvezményes nyitó jelöléssel kell ellátni!"),
        QStringLiteral("11. FONTOS: rendszeres biztonsági mentés javasolt a számlafájlról, annak érdekében, hogy egy "
                       "esetleges sérülés esetén ne vesszen el az összes rögzített adat. "),
        QStringLiteral("12. FONTOS: bontott számlák esetén (pl.: kedvezményes időszak elválasztása) az első számlánál "
                       "be kell jelölni, hogy az a következőhöz tartozik. A grafikon így tudja összevonni a "
                       "mennyiségeket és a fizetendő összeget."),
        QString(),
    };
    return lines;
}

const QString Tmainfrm::kCalculateFromHereTip
    = QStringLiteral("Kiszámolja a kijelölt számlát, majd sorban az utána következőket az utolsóig, mintha "
                     "egyenként számoltatná ki őket. Az első számlánál, amely nem számolható ki vagy nem menthető "
                     "(például lezárt), megáll, és kiírja, hány számlát számolt ki.");
const QString Tmainfrm::kAddSupplierTip
    = QStringLiteral("Új oszlopot ad a számlafájlhoz: „Szolgáltató szerint fizetendő”. A rácsban a „Fizetendő” "
                     "mellett jelenik meg; ide írja be, mennyit kér a szolgáltató számlája. Ha a kettő eltér, az "
                     "ellenőrzés és az összesítő jelzi. A meglévő oszlopok nem változnak. Nem választható, "
                     "ha a fájlban már van ilyen oszlop, vagy nincs megnyitott számlafájl.");
// The text names a limit of 20 steps that nothing in this class enforces, so a change to the undo
// depth has to be repeated here.
const QString Tmainfrm::kUndoTip
    = QStringLiteral("Visszavonja a számlafájl legutóbbi változtatását: egy számla mentését vagy törlését, egy "
                     "számítást vagy egy új oszlopot, a megnyitás óta legfeljebb 20 lépésben. Lezárt számlát nem "
                     "változtat. Számla szerkesztése közben a Ctrl+Z a szerkesztést veti el.");
const QString Tmainfrm::kRestoreTip
    = QStringLiteral("A számlafájl korábbi, dátummal mentett másolatai közül választhat, a legújabb elöl, "
                     "mindegyiknél a számlák számával és időszakával. A mostani tartalom előbb maga is másolatként "
                     "megmarad, aztán a választott másolat kerül a helyére, és a fájl újra megnyílik.");

// The order of the steps matters. PageControl1 must exist before buildAboutTab and addPage put
// tabs into it, buildBottom then places it in the splitter and makes errorlog, and buildMenus and
// MessageList::show both need errorlog.
Tmainfrm::Tmainfrm(const LocaleForms &forms, const QString &programFolder, UserPrompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_workspace(forms, prompts)
    , m_lifecycle(m_workspace, programFolder)
{
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QStringLiteral("Dorlomat kalkulátor"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    buildTopPanel();
    layout->addWidget(toppanel);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildAboutTab();
    // Every tab but the first is built when it is first shown: start-up
    // builds only what its first frame can show.
    tab2 = addPage(new DiscountPage(m_workspace), QStringLiteral("Alapbeállítások"));
    // BillPage is handed the window itself, which at this point has no splitter, message box or
    // menus yet, so its constructor must not reach for them.
    tab1 = addPage(new BillPage(*this), QStringLiteral("Számlák"));
    TabSheet1 = addPage(new SplitHelperPage(m_workspace), QStringLiteral("Segédletek"));
    TabSheet2 = addPage(new ChartPage(m_workspace), QStringLiteral("Grafikon"));
    TabSheet3 = addPage(new SummaryPage(m_workspace), QStringLiteral("Összesítő"));
    PageControl1->setCurrentIndex(0);
    buildBottom();
    // The top panel has a fixed height, so with stretch 1 the splitter takes up all the height
    // that is left.
    layout->addWidget(Splitter1, 1);
    buildMenus();

    // Connected only after the tabs are in: the first tab added to an empty tab widget becomes
    // current and sends this signal too. The cast gives null for a tab that is no TabPage, such as
    // the about tab, and nothing is done then.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (auto *page = qobject_cast<TabPage *>(PageControl1->currentWidget()))
            page->shown();
    });
    // The signal only says that something changed; the text is asked for anew each time, so the
    // label holds no state that could fall behind.
    connect(&m_workspace.notifier(), &WorkspaceNotifier::statusBarChanged, this,
        [this] { statusPanel->setText(m_workspace.statusBarPath()); });
    MessageList::show(errorlog, m_workspace.errorlog());

    // The 608 here is also the starting figure for the splitter sizes in buildBottom, so the two
    // change together.
    resize(1206, 608);
    FormCreate();
    // Created once, before start-up opens a bill file, so its date pickers
    // follow the bill table from the first bill on.
    m_manualDialog = new Tmanualfrm(m_workspace, this);
}

Tmainfrm::~Tmainfrm() = default;

// Makes the toolbar across the top. The rectangles are positions in a design 1206 pixels wide, the
// same width the constructor gives the window.
void Tmainfrm::buildTopPanel()
{
    auto *panel = new AnchoredPanel(QSize(1206, 106));
    toppanel = panel;
    toppanel->setObjectName(QStringLiteral("toppanel"));
    toppanel->setFixedHeight(106);
    newbtn = flatButton(QStringLiteral("newbtn"), QStringLiteral("Új számlafájl létrehozása"),
        buttonIcon(QStringLiteral("new")), panel);
    openbtn = flatButton(
        QStringLiteral("openbtn"), QStringLiteral("Számlafájl megnyitása"), buttonIcon(QStringLiteral("open")), panel);
    // The names mislead here: closebtn2 asks for a feedback mail and closebtn1 for an update
    // check, while closebtn alone leaves the program.
    closebtn2 = flatButton(QStringLiteral("closebtn2"), QStringLiteral("Visszajelzés küldése"),
        buttonIcon(QStringLiteral("feedback")), panel);
    closebtn1 = flatButton(QStringLiteral("closebtn1"), QStringLiteral("Frissítések keresése"),
        buttonIcon(QStringLiteral("update")), panel);
    closebtn
        = flatButton(QStringLiteral("closebtn"), QStringLiteral("Kilépés"), buttonIcon(QStringLiteral("exit")), panel);
    // Shared by the four buttons on the right. In the design they stand 8 or 9 pixels apart, and
    // the last ends at 1056 + 143 = 1199, which leaves 7 pixels to the right edge.
    const Qt::Edges topRight = Qt::TopEdge | Qt::RightEdge;
    // Wider than designed where the desktop's font needs it for the caption.
    panel->place(newbtn, QRect(8, 8, std::max(144, newbtn->sizeHint().width()), 88));
    panel->place(openbtn, QRect(600, 8, 144, 88), topRight);
    panel->place(closebtn2, QRect(752, 8, 143, 88), topRight);
    panel->place(closebtn1, QRect(904, 8, 143, 88), topRight);
    panel->place(closebtn, QRect(1056, 8, 143, 88), topRight);
    connect(newbtn, &QToolButton::clicked, this, &Tmainfrm::newbtnClick);
    connect(openbtn, &QToolButton::clicked, this, &Tmainfrm::openbtnClick);
    connect(closebtn2, &QToolButton::clicked, this, &Tmainfrm::closebtn2Click);
    connect(closebtn1, &QToolButton::clicked, this, &Tmainfrm::closebtn1Click);
    connect(closebtn, &QToolButton::clicked, this, &Tmainfrm::closebtnClick);
}

// Unlike the other tabs this one is built at once, since it is the one in front at start-up. It is
// added to PageControl1 directly and not through addPage, as it is a plain panel and no TabPage.
void Tmainfrm::buildAboutTab()
{
    auto *panel = new AnchoredPanel(QSize(1198, 365));
    tab0 = panel;
    tab0->setObjectName(QStringLiteral("tab0"));
    Label1 = new QLabel(QStringLiteral("Dorlomat kalkulátor részszámlás ügyfeleknek"));
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    // Set in pixels and not points, so the heading keeps its proportion to the 44-pixel-high
    // rectangle it is placed in.
    big.setPixelSize(32);
    Label1->setFont(big);
    Label1->setEnabled(false);
    panel->place(Label1, QRect(9, 8, 900, 44));
    // Only a first text: FormCreate replaces it before the constructor is done.
    version = new QLabel(QStringLiteral("1.0.0.0"));
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignRight | Qt::AlignTop);
    version->setEnabled(false);
    // Read out as it is shown; tools find it by its object name.
    version->setAccessibleDescription(version->objectName());
    // The right edge falls on 1190, which is 8 pixels short of the panel's 1198. The description
    // below ends there as well, at 9 + 1181.
    panel->place(version, QRect(1190 - 120, 8, 120, 20), Qt::TopEdge | Qt::RightEdge);
    description = new QPlainTextEdit;
    description->setObjectName(QStringLiteral("description"));
    description->setFrameShape(QFrame::NoFrame);
    description->setReadOnly(true);
    description->setPlainText(usageGuide().join(u'\n'));
    description->setAccessibleName(usageGuide().first());
    description->setAccessibleDescription(description->objectName());
    // Read-only text on the window's colour looks like part of the page and not like a field to
    // type in. The function runs again on each palette change, so it must work out both colours
    // from scratch.
    ReadableColours::follow(description, [](QWidget *widget) {
        // The colours come from the application's palette and not from the widget's own, which an
        // earlier run has already changed and which would hold on to the old theme's colours.
        const QPalette desktop = QApplication::palette(widget);
        QPalette grey = widget->palette();
        grey.setColor(QPalette::Base, desktop.color(QPalette::Window));
        // The disabled text colour is the wish, but it is often too faint to read, so it is
        // shifted until it stands out enough from the same window colour that was just set as the
        // base.
        grey.setColor(QPalette::Text,
            ReadableColours::on(desktop.color(QPalette::Disabled, QPalette::Text), desktop.color(QPalette::Window)));
        widget->setPalette(grey);
    });
    panel->place(description, QRect(9, 56, 1181, 288), Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge);
    PageControl1->addTab(tab0, QStringLiteral("A programról..."));
}

// The tab widget takes over the page, which is created without a parent. Handing the page back
// lets the constructor create, add and remember it in one statement.
TabPage *Tmainfrm::addPage(TabPage *page, const QString &caption)
{
    PageControl1->addTab(page, caption);
    return page;
}

// Makes the bill menu and the message list's menu. Whether an item can be chosen is not tracked as
// things change but worked out each time the bill menu is about to open.
void Tmainfrm::buildMenus()
{
    szamlamenu = new QMenu(this);
    szamlamenu->setObjectName(QStringLiteral("szamlamenu"));
    // The newer items explain themselves in their tooltips.
    szamlamenu->setToolTipsVisible(true);
    connect(menuAction(szamlamenu, QStringLiteral("calculateone"),
                QStringLiteral("Számítások végrehajtása az aktuális számlánál")),
        &QAction::triggered, this, &Tmainfrm::calculateoneClick);
    connect(menuAction(szamlamenu, QStringLiteral("calculatefromhere"),
                QStringLiteral("Számítások végrehajtása innen az utolsó számláig"), kCalculateFromHereTip),
        &QAction::triggered, this, &Tmainfrm::calculatefromhereClick);
    menuSeparator(szamlamenu, QStringLiteral("Separator1"));
    connect(menuAction(szamlamenu, QStringLiteral("opening"), QStringLiteral("Kedvezményes nyitó számla igen/nem")),
        &QAction::triggered, this, &Tmainfrm::openingClick);
    connect(menuAction(szamlamenu, QStringLiteral("closing"), QStringLiteral("Kedvezményes záró számla igen/nem")),
        &QAction::triggered, this, &Tmainfrm::closingClick);
    connect(menuAction(szamlamenu, QStringLiteral("closed"), QStringLiteral("Számla lezárása/feloldása")),
        &QAction::triggered, this, &Tmainfrm::closedClick);
    connect(menuAction(szamlamenu, QStringLiteral("paid"), QStringLiteral("Számla befizetve/befizetendő")),
        &QAction::triggered, this, &Tmainfrm::paidClick);
    menuSeparator(szamlamenu, QStringLiteral("Separator4"));
    connect(menuAction(
                szamlamenu, QStringLiteral("MenuItem1"), QStringLiteral("Következő számla is hozzátartozik igen/nem")),
        &QAction::triggered, this, &Tmainfrm::MenuItem1Click);
    menuSeparator(szamlamenu, QStringLiteral("Separator2"));
    connect(menuAction(szamlamenu, QStringLiteral("MenuItem2"), QStringLiteral("Grafikon frissítése")),
        &QAction::triggered, this, &Tmainfrm::MenuItem2Click);
    menuSeparator(szamlamenu, QStringLiteral("Separator3"));
    connect(menuAction(szamlamenu, QStringLiteral("manualentry"), QStringLiteral("Manuális adatbevitel")),
        &QAction::triggered, this, &Tmainfrm::manualentryClick);
    // Kept in a variable, like undo below, because its state follows a condition of its own when
    // the menu opens.
    QAction *addsupplier = menuAction(szamlamenu, QStringLiteral("addsupplier"),
        QStringLiteral("Szolgáltató szerinti összeg oszlop hozzáadása"), kAddSupplierTip);
    connect(addsupplier, &QAction::triggered, this, &Tmainfrm::addsupplierClick);
    menuSeparator(szamlamenu, QStringLiteral("Separator5"));
    QAction *undo = menuAction(szamlamenu, QStringLiteral("undo"), QStringLiteral("Visszavonás"), kUndoTip);
    // The bill page answers the key (see BillPage) while it is the tab in
    // front, as the navigators' keys are answered, wherever the focus is.
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The key works wherever the focus is in the window, not just while the menu is open.
    undo->setShortcutContext(Qt::WindowShortcut);
    connect(undo, &QAction::triggered, this, &Tmainfrm::undoClick);
    connect(menuAction(szamlamenu, QStringLiteral("restore"), QStringLiteral("Mentés visszaállítása..."), kRestoreTip),
        &QAction::triggered, this, &Tmainfrm::restoreClick);
    // A disabled action does not answer its key. Its state is worked out only when the menu opens,
    // so an undo left greyed out after closing would keep Ctrl+Z dead even once there was
    // something to undo.
    connect(szamlamenu, &QMenu::aboutToHide, undo, [undo] { undo->setEnabled(true); });
    // Runs before the menu appears, so the user sees the state of this moment. The bill may have
    // been opened, closed or edited since the last time.
    connect(szamlamenu, &QMenu::aboutToShow, this, [this, addsupplier, undo] {
        addsupplier->setEnabled(m_workspace.canAddSupplierColumn());
        undo->setEnabled(m_workspace.canUndoOrCancel());
        // Items that act on a bill are greyed out while there is none.
        const bool bill = m_workspace.hasBill();
        // Each name has to match an object name given above, as the pointer findChild returns is
        // used directly. Refreshing the chart and restoring a backup are not listed, so they can
        // be chosen without a bill.
        for (const char *name :
            {"calculateone", "calculatefromhere", "opening", "closing", "closed", "paid", "MenuItem1", "manualentry"})
            szamlamenu->findChild<QAction *>(QLatin1String(name))->setEnabled(bill);
    });

    errormenu = new QMenu(this);
    errormenu->setObjectName(QStringLiteral("errormenu"));
    connect(menuAction(errormenu, QStringLiteral("MenuItem9"), QStringLiteral("Lista törlése")), &QAction::triggered,
        this, &Tmainfrm::MenuItem9Click);
    // Replaces the text box's standard menu, with its copy and select-all items, by a signal that
    // opens the program's own.
    errorlog->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scrolling widget reports this position relative to its viewport and not to its outer
    // frame, so the viewport has to do the conversion to screen coordinates.
    connect(errorlog, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { errormenu->popup(errorlog->viewport()->mapToGlobal(at)); });
}

// Stacks the tabs above the message list and adds the status bar. PageControl1 must already hold
// its place as a widget, and errorlog exists only from here on.
void Tmainfrm::buildBottom()
{
    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    // Neither part can be dragged down to nothing, so the messages stay in sight.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(PageControl1);
    errorlog = new QPlainTextEdit;
    errorlog->setObjectName(QStringLiteral("errorlog"));
    errorlog->setAccessibleName(QStringLiteral("Üzenetek"));
    errorlog->setAccessibleDescription(errorlog->objectName());
    errorlog->setReadOnly(true);
    errorlog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Splitter1->addWidget(errorlog);
    // When the window grows or shrinks, the tabs take the difference and the message list keeps
    // its height as far as it can.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // The upper part gets 608 - 106 - 5 - 81 - 23 = 393 pixels: from the window's height go the
    // top panel, the splitter's handle, the message list's 81 and 23 more. The splitter scales
    // both figures to the height it really gets.
    Splitter1->setSizes({608 - 106 - 5 - 81 - 23, 81});

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    statusPanel = new QLabel;
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    // A path may contain characters such as < or &, which a label left to guess the format could
    // take for markup.
    statusPanel->setTextFormat(Qt::PlainText);
    // Lets the user select the path with the mouse and copy it.
    statusPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar1->addWidget(statusPanel, 1);
    setStatusBar(StatusBar1);
}

// ---- start-up and the top panel --------------------------------------------

void Tmainfrm::FormCreate()
{
    // KALVINOR_VERSION must be defined as a string literal when the program is compiled, because
    // QStringLiteral accepts nothing else.
    version->setText(QStringLiteral(KALVINOR_VERSION));
}

// Show events also come when a hidden window is shown again, so m_shown limits placing and
// start-up to the first one.
void Tmainfrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // Set before start-up and not after it: if start-up opens a dialog and another show event
    // arrives meanwhile, it must not begin a second time.
    m_shown = true;
    keepOnScreen();
    FormShow();
}

void Tmainfrm::keepOnScreen()
{
    // The design's place, where the whole window fits on the screen there.
    const QScreen *target = screen();
    if (!target)
        return;
    // The size includes the frame, so the title bar counts too. At 1206 by 608 the window needs a
    // free area reaching at least to x = 1612 and y = 741. On a screen 1366 wide the test fails
    // and the window stays where the desktop put it.
    const QRect wanted(QPoint(406, 133), frameGeometry().size());
    if (target->availableGeometry().contains(wanted))
        move(wanted.topLeft());
}

// The workspace's actions carry their own error guard (see BillWorkspace.h),
// so the slots below only call them.

void Tmainfrm::FormShow()
{
    // The file name is read here, on the first show, so it has to be set before the window is
    // shown; a later value is not looked at.
    m_lifecycle.startUp(m_commandLineBillFile);
}

void Tmainfrm::newbtnClick()
{
    m_lifecycle.createNewBillFile();
}

void Tmainfrm::openbtnClick()
{
    m_lifecycle.openChosenBillFile();
}

void Tmainfrm::closebtnClick()
{
    // The exit runs in closeEvent, so an exit is whole or none: while
    // the window refuses to close (a failed write, the update check's
    // wait) no table is closed either.
    close();
}

// Closing the window from its title bar arrives here as well as the exit button, so both go
// through the same exit. When it returns false the event is ignored and the window stays open.
void Tmainfrm::closeEvent(QCloseEvent *event)
{
    if (m_lifecycle.exit())
        event->accept();
    else
        event->ignore();
}

// The update check and the feedback mail are no workspace actions: their
// listeners in the shell may throw, so these two slots guard the signal.
void Tmainfrm::closebtn1Click()
{
    // Directly connected listeners run inside the emit, so what they throw reaches this guard. A
    // queued listener would run later, outside it.
    UiGuard::toErrorLog(m_workspace.errorlog(), [this] { Q_EMIT updateCheckRequested(); });
}

void Tmainfrm::closebtn2Click()
{
    UiGuard::toErrorLog(m_workspace.errorlog(), [this] { Q_EMIT feedbackMailRequested(); });
}

// ---- the bill grid's popup menu and button ----------------------------------

void Tmainfrm::calculateoneClick()
{
    // Must come before the calculation, which would otherwise run while an entry in the grid is
    // still being typed.
    grid1()->finishTyping();
    m_workspace.calculateCurrent();
    showComputedBill();
}

void Tmainfrm::calculatefromhereClick()
{
    // Same order as for a single bill: finish the entry, calculate, then show the result.
    // Afterwards lastComputed() tells which bill to show.
    grid1()->finishTyping();
    m_workspace.calculateFromHere();
    showComputedBill();
}

// part() builds the bill page if it has not been shown yet, so the first call can be a costly one,
// and callers need not check whether the page exists.
DataGrid *Tmainfrm::grid1() const
{
    return tab1->part<DataGrid>(QStringLiteral("grid1"));
}

void Tmainfrm::showComputedBill()
{
    const int record = m_workspace.lastComputed();
    // Record numbers start at 1 and grid rows at 0, so record 3 is shown in row 2. Nothing moves
    // when the number is below 1 or when the table stands on a different record than the one
    // computed.
    if (record >= 1 && record == m_workspace.CsvData1().recordNumber())
        grid1()->showCell(record - 1, BillFields::Fizetendo);
}

// This slot and the four toggles after it pass no record along, so the workspace decides which
// bill they act on. The menu greys them out while hasBill() is false.
void Tmainfrm::openingClick()
{
    m_workspace.toggleOpening();
}

void Tmainfrm::closingClick()
{
    m_workspace.toggleClosing();
}

void Tmainfrm::closedClick()
{
    m_workspace.toggleClosed();
}

void Tmainfrm::paidClick()
{
    m_workspace.togglePaid();
}

void Tmainfrm::MenuItem1Click()
{
    m_workspace.toggleBelongsToNext();
}

void Tmainfrm::MenuItem2Click()
{
    m_workspace.refreshchart();
}

void Tmainfrm::manualentryClick()
{
    openManualEntry();
}

void Tmainfrm::addsupplierClick()
{
    m_workspace.addSupplierColumn();
}

// Serves the menu item, which is enabled by canUndoOrCancel(), the matching question to this call.
void Tmainfrm::undoClick()
{
    m_workspace.undoOrCancel();
}

// Goes to m_lifecycle like creating and opening, because it swaps the whole bill file and not a
// single record.
void Tmainfrm::restoreClick()
{
    m_lifecycle.restoreBackup();
}

// Shared by the menu item and a double click in the grid. The dialog opens only if beginEditing
// agrees, and exec() does not return until it is closed, so the main window takes no input
// meanwhile.
void Tmainfrm::openManualEntry()
{
    if (ManualEntry::beginEditing(m_workspace) && m_manualDialog)
        m_manualDialog->exec();
}

// Empties the log itself and not the text box, which MessageList::show tied to that log in the
// constructor.
void Tmainfrm::MenuItem9Click()
{
    m_workspace.errorlog().clear();
}

// ---- the bill grid's handlers -------------------------------------------------
// The grid sends its signals under its own guard.

void Tmainfrm::rememberSelectedBill()
{
    // With the table closed there is no current record to copy, so selectedrec keeps its last
    // value.
    if (m_workspace.CsvData1().isOpen())
        m_workspace.selectedrec = m_workspace.CsvData1().recordNumber();
}

void Tmainfrm::grid1CellClick()
{
    rememberSelectedBill();
}

// Unlike the other grid handlers this one does not copy the record number; it goes straight to
// manual entry.
void Tmainfrm::grid1DblClick()
{
    openManualEntry();
}

void Tmainfrm::grid1KeyDown()
{
    rememberSelectedBill();
}

// The number is copied on the press and again on the release, by which time a move that the press
// caused shows in it.
void Tmainfrm::grid1KeyUp()
{
    rememberSelectedBill();
}

// Turning the wheel can change the current record without a click or a key, so both directions
// copy the number too.
void Tmainfrm::grid1MouseWheelDown()
{
    rememberSelectedBill();
}

void Tmainfrm::grid1MouseWheelUp()
{
    rememberSelectedBill();
}
