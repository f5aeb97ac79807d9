#pragma once

#include "BillFileLifecycle.h"
#include "BillWorkspace.h"

#include <QMainWindow>

#include <functional>

class AnchoredPanel;
class ConsumptionChart;
class CsvTableModel;
class DataGrid;
class FieldLabel;
class QAction;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class RecordNavigator;
class SplitHelper;
class YearSummaryView;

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
    // The contents of every tab but the first are built when the tab is
    // first shown or one of them is asked for.
    QGroupBox *quantitygrp();
    RecordNavigator *navigator2();
    DataGrid *grid2();
    QCheckBox *newplace1();
    RecordNavigator *navigator1();
    QCheckBox *newplace();
    FieldLabel *DBText1();
    FieldLabel *DBText2();
    FieldLabel *DBText3();
    QToolButton *calculatebtn();
    DataGrid *grid1();
    SplitHelper *splitHelper();
    ConsumptionChart *Chart1();
    YearSummaryView *summaryView();
    // The 18 lines of the usage guide.
    static const QStringList &usageGuide();

    // Controls, named as their objectNames.
    QWidget *toppanel;
    QToolButton *newbtn;
    QToolButton *openbtn;
    QToolButton *closebtn2;
    QToolButton *closebtn1;
    QToolButton *closebtn;
    QTabWidget *PageControl1;
    QWidget *tab0;
    QWidget *tab2;
    QWidget *tab1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QWidget *TabSheet3;
    QLabel *Label1;
    QLabel *version;
    QPlainTextEdit *description;
    QSplitter *Splitter1;
    QPlainTextEdit *errorlog;
    QStatusBar *StatusBar1;
    QLabel *statusPanel;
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
    void calculateoneClick();
    void calculatefromhereClick();
    void openingClick();
    void closingClick();
    void closedClick();
    void paidClick();
    void MenuItem1Click();
    void MenuItem2Click();
    void manualentryClick();
    void MenuItem9Click();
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
    void buildDiscountTab();
    void buildBillTab();
    void buildMenus();
    void buildBottom();
    void rememberSelectedBill();
    void openManualEntry();
    void keepOnScreen();
    void redrawChart();
    void redrawSummary();
    void drawBusy(const std::function<void()> &draw);
    // Rebuilds what a shown tab draws from the bill file when it is stale.
    void redrawShownTab();

    BillWorkspace m_workspace;
    BillFileLifecycle m_lifecycle;
    CsvTableModel *m_billModel = nullptr;
    CsvTableModel *m_discountModel = nullptr;
    QDialog *m_manualDialog = nullptr;
    void fillDiscountTab();
    void fillBillTab();
    QGroupBox *m_quantitygrp = nullptr;
    RecordNavigator *m_navigator2 = nullptr;
    DataGrid *m_grid2 = nullptr;
    QCheckBox *m_newplace1 = nullptr;
    RecordNavigator *m_navigator1 = nullptr;
    QCheckBox *m_newplace = nullptr;
    FieldLabel *m_DBText1 = nullptr;
    FieldLabel *m_DBText2 = nullptr;
    FieldLabel *m_DBText3 = nullptr;
    QToolButton *m_calculatebtn = nullptr;
    DataGrid *m_grid1 = nullptr;
    SplitHelper *m_splitHelper = nullptr;
    ConsumptionChart *m_chart = nullptr;
    YearSummaryView *m_summaryView = nullptr;
    QString m_commandLineBillFile;
    bool m_shown = false;
    bool m_chartStale = false;
    bool m_summaryStale = true;
    // Either table's stores, deletions, opening and closing make the summary stale.
    ObserverHandle m_billObserver;
    ObserverHandle m_discountObserver;
};
