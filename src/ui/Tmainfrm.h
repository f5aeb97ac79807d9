#pragma once

#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"

#include <QMainWindow>

class DataGrid;
class QDialog;
class QIcon;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TabPage;

// The main window. It lays out the controls and forwards their events to
// the workspace and the lifecycle below it; each handler is a few lines.
class Tmainfrm : public QMainWindow {
    Q_OBJECT

public:
    Tmainfrm(const LocaleForms &forms, const QString &programFolder, UserPrompts &prompts, QWidget *parent = nullptr);
    ~Tmainfrm() override;

    BillWorkspace &workspace() { return m_workspace; }
    BillFileLifecycle &lifecycle() { return m_lifecycle; }

    // A bill file named on the command line, opened at start in place of
    // the remembered one.
    void setCommandLineBillFile(const QString &file) { m_commandLineBillFile = file; }
    // The manual entry dialog, shown modally by the popup item and the
    // grid's double-click.
    QDialog *manualfrm() const { return m_manualDialog; }

    // The tooltips of the popup items that the usage guide does not explain.
    static const QString kCalculateFromHereTip;
    static const QString kAddSupplierTip;
    static const QString kUndoTip;
    static const QString kRestoreTip;

    // The 18 lines of the usage guide.
    static const QStringList &usageGuide();
    // The program's flat buttons with their pictures, for the tabs too.
    static QIcon buttonIcon(const QString &name);
    static QToolButton *flatButton(const QString &name, const QString &caption, const QIcon &icon, QWidget *parent);

    // Controls, named as their objectNames, each with what it shows.
    QWidget *toppanel;
    QToolButton *newbtn; // "Új számlafájl létrehozása"
    QToolButton *openbtn; // "Számlafájl megnyitása"
    QToolButton *closebtn2; // "Visszajelzés küldése"
    QToolButton *closebtn1; // "Frissítések keresése"
    QToolButton *closebtn; // "Kilépés"
    QTabWidget *PageControl1;
    QWidget *tab0; // "A programról..."
    // The tabs behind the first build themselves when first shown; a
    // control on one is found with part().
    TabPage *tab2; // "Alapbeállítások"
    TabPage *tab1; // "Számlák"
    TabPage *TabSheet1; // "Segédletek"
    TabPage *TabSheet2; // "Grafikon"
    TabPage *TabSheet3; // "Összesítő"
    QLabel *Label1; // "Dorlomat kalkulátor részszámlás ügyfeleknek"
    QLabel *version; // the program's version, e.g. "1.0.0.0"
    QPlainTextEdit *description; // the usage guide, from "Használati leírás"
    QSplitter *Splitter1;
    QPlainTextEdit *errorlog; // the message list, read out as "Üzenetek"
    QStatusBar *StatusBar1;
    QLabel *statusPanel; // the open bill file's full path
    // The bill grid's popup; its items' captions stand beside their handlers.
    QMenu *szamlamenu;
    QMenu *errormenu;

Q_SIGNALS:
    // The update check and the feedback mail live in the shell above; a
    // listener's error becomes a line of the message list.
    void updateCheckRequested();
    void feedbackMailRequested();

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void newbtnClick();
    void openbtnClick();
    void closebtnClick();
    void closebtn1Click();
    void closebtn2Click();
    // "Számítások végrehajtása az aktuális számlánál", and the bill tab's
    // button "Aktuális számlát számol".
    void calculateoneClick();
    void calculatefromhereClick(); // "Számítások végrehajtása innen az utolsó számláig"
    void openingClick(); // "Kedvezményes nyitó számla igen/nem"
    void closingClick(); // "Kedvezményes záró számla igen/nem"
    void closedClick(); // "Számla lezárása/feloldása"
    void paidClick(); // "Számla befizetve/befizetendő"
    void MenuItem1Click(); // "Következő számla is hozzátartozik igen/nem"
    void MenuItem2Click(); // "Grafikon frissítése"
    void manualentryClick(); // "Manuális adatbevitel"
    void addsupplierClick(); // "Szolgáltató szerinti összeg oszlop hozzáadása"
    void undoClick(); // "Visszavonás"
    void restoreClick(); // "Mentés visszaállítása..."
    void MenuItem9Click(); // "Lista törlése"
    void grid1CellClick();
    void grid1DblClick();
    void grid1KeyDown();
    void grid1KeyUp();
    void grid1MouseWheelDown();
    void grid1MouseWheelUp();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTopPanel();
    void buildAboutTab();
    TabPage *addPage(TabPage *page, const QString &caption);
    void buildMenus();
    void buildBottom();
    void rememberSelectedBill();
    void openManualEntry();
    void keepOnScreen();
    DataGrid *grid1() const;
    // After a compute: the computed bill's "Fizetendő" cell in sight.
    void showComputedBill();

    BillWorkspace m_workspace;
    BillFileLifecycle m_lifecycle;
    QDialog *m_manualDialog = nullptr;
    QString m_commandLineBillFile;
    bool m_shown = false;
};
