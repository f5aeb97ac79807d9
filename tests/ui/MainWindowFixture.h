#pragma once

// The main window on a program folder of its own, with the bill and discount
// files its tests start from and the moves a user makes on its grids.

#include "BillFiles.h"
#include "DarkDesktop.h"
#include "GridColumnOf.h"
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

inline const QByteArray kDiscounts = crlf({"Kedvezmény éve,Kezdő dátum,Záró dátum,Mennyiség,Megjegyzés",
    "2024,2024. 08. 01.,2025. 07. 31.,63645,", "2025,2025. 08. 01.,2026. 07. 31.,63645,"});

inline QByteArray monthlyBills(int count, int closed = 0)
{
    QList<BillFiles::Bill> bills;
    for (int i = 1; i <= count; ++i) {
        bills.append({{F::KezdoDatum, QStringLiteral("2024. %1. 01.").arg(i, 2, 10, QChar(u'0'))},
            {F::ZaroDatum, QStringLiteral("2024. %1. 28.").arg(i, 2, 10, QChar(u'0'))},
            {F::Lezart, i == closed ? "1" : "0"}, {F::KedvezmenyNyito, "0"}, {F::KedvezmenyZaro, "0"},
            {F::Befizetett, "0"}, {F::KovetkezohozTartozo, "0"}, {F::ArkategoriaIKorrigalt, "10"},
            {F::ArkategoriaII, "5"}, {F::Fizetendo, QString::number(i * 100)}});
    }
    return BillFiles::content(bills);
}

// Bills of discount year 2024, one a month, each read at its end.
inline QList<BillFiles::Bill> yearBills(int count)
{
    QList<BillFiles::Bill> bills;
    for (int i = 1; i <= count; ++i) {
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

// A program folder of its own and the window on it.
struct Window {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<Tmainfrm> frm;

    QString file(const QString &relative) const { return dir.filePath(relative); }
    QString bills() const { return file(QStringLiteral("szamlak/gaz/szamla.csv")); }
    QString discounts() const { return file(QStringLiteral("kedvezmeny/gaz.csv")); }

    void start()
    {
        frm = std::make_unique<Tmainfrm>(LocaleForms::hungarian(), dir.path() + u'/', prompts);
        pinClock(frm->workspace().errorlog());
        frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        QCoreApplication::processEvents();
    }
    ~Window()
    {
        if (frm)
            frm->lifecycle().exit();
    }

    // The controls of the tabs that build themselves when first shown; a
    // look at one builds its tab.
    DataGrid *grid1() const { return frm->tab1->part<DataGrid>(QStringLiteral("grid1")); }
    DataGrid *grid2() const { return frm->tab2->part<DataGrid>(QStringLiteral("grid2")); }
    // The bill grid shown, in the active window, with the keyboard focus;
    // nullptr when it did not get there.
    DataGrid *focusBillGrid()
    {
        frm->PageControl1->setCurrentWidget(frm->tab1);
        frm->activateWindow();
        if (!QTest::qWaitForWindowActive(frm.get()))
            return nullptr;
        DataGrid *grid = grid1();
        grid->setFocus();
        return QTest::qWaitFor([grid] { return grid->hasFocus(); }) ? grid : nullptr;
    }
    RecordNavigator *navigator1() const { return frm->tab1->part<RecordNavigator>(QStringLiteral("navigator1")); }
    RecordNavigator *navigator2() const { return frm->tab2->part<RecordNavigator>(QStringLiteral("navigator2")); }
    QCheckBox *newplace() const { return frm->tab1->part<QCheckBox>(QStringLiteral("newplace")); }
    QCheckBox *newplace1() const { return frm->tab2->part<QCheckBox>(QStringLiteral("newplace1")); }
    QGroupBox *quantitygrp() const { return frm->tab2->part<QGroupBox>(QStringLiteral("quantitygrp")); }
    FieldLabel *DBText1() const { return frm->tab1->part<FieldLabel>(QStringLiteral("DBText1")); }
    FieldLabel *DBText3() const { return frm->tab1->part<FieldLabel>(QStringLiteral("DBText3")); }
    QToolButton *calculatebtn() const { return frm->tab1->part<QToolButton>(QStringLiteral("calculatebtn")); }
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
        const QString text = frm->errorlog->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    QAction *action(const QString &name) const { return frm->findChild<QAction *>(name); }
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
        QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static int column(DataGrid *grid, const QString &field)
    {
        const auto *model = qobject_cast<const CsvTableModel *>(grid->model());
        return model ? gridColumnOf(*model, field) : -1;
    }
    int column(const QString &field) const { return column(grid1(), field); }
    void clickCell(DataGrid *grid, int row, int column)
    {
        grid->scrollTo(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
        QCoreApplication::processEvents();
    }
    // A click on a bill's first date, as a user picks a bill.
    void clickBill(int row) { clickCell(grid1(), row, column(F::KezdoDatum)); }
};
