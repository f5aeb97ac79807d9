#pragma once

#include "data/CsvTable.h"
#include "data/ErrorLog.h"
#include "data/FileForms.h"
#include "data/FileGuard.h"
#include "data/IniFile.h"
#include "data/LocaleForms.h"
#include "editing/ChartPoints.h"
#include "editing/UndoHistory.h"
#include "editing/UserPrompts.h"
#include "editing/WorkspaceNotifier.h"

#include <QSet>
#include <QStringList>

#include <memory>

// What the main window owns for its whole run, without any widget: the bill
// table and the discount table, the settings, the message list, the status
// bar path, the selected bill, the closed-flag toggle, the standing-data
// lines and the chart's point lists. The window's handlers call these
// methods; tests and kalvinor-cli drive them without a screen.
//
// Every action a window handler calls, here (the flag toggles included), in
// BillFileLifecycle and in ManualEntry, guards itself: an error becomes an
// error line through ErrorLog::guard, or, where no error line takes it (a
// navigator's standard action, the manual entry dialog's buttons), goes to
// the error box through ErrorReport::guard. No error leaves an action, so
// the handlers only call them and add no guard of their own. The building
// blocks below that are not actions (standardAction, appendRow, the moves)
// throw to whoever runs them: an action here, or the grid's key handling,
// which writes the error line itself.
class BillWorkspace {
public:
    enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    BillWorkspace(const LocaleForms &forms, UserPrompts &prompts);
    // Closes both tables, which writes each back to its own file, as the end
    // of the program does. Observers of the tables must be gone by then.
    ~BillWorkspace();
    BillWorkspace(const BillWorkspace &) = delete;
    BillWorkspace &operator=(const BillWorkspace &) = delete;

    CsvTable &CsvData1() { return m_bills; }
    CsvTable &CSVData2() { return m_discounts; }
    // The bill file is locked while it is open; both files are copied to
    // their "mentesek" folder before their first rewrite.
    FileGuard &billGuard() { return m_billGuard; }
    FileGuard &discountGuard() { return m_discountGuard; }
    ErrorLog &errorlog() { return m_errorlog; }
    UserPrompts &prompts() { return m_prompts; }
    // The user's forms. Each table reads and writes its file in the forms
    // that file was written in (see formsFor), which are these for every
    // file written on this desktop.
    const LocaleForms &forms() const { return m_forms; }

    // Owned once the shell has created it; may stay null when creation failed.
    // Its "FileForms" setting applies to the files opened afterwards.
    IniFile *settings() const { return m_settings.get(); }
    void setSettings(std::unique_ptr<IniFile> settings);

    // The text of the status bar's only panel: the open bill file's full path.
    const QString &statusBarPath() const { return m_statusBarPath; }
    void setStatusBarPath(const QString &path);

    // The files that hold the household's data: the bill file, its
    // standing-data file, the discount file and the backup copies of both.
    // What the program saves for the user to take away never goes there.
    QStringList householdFiles() const;

    int selectedrec = 0;
    bool closedtoggle = false;
    // The check boxes "új számlát a kijelölt elé illessze be" and
    // "új kedvezményt a kijelölt elé illessze be".
    bool newplace = false;
    bool newplace1 = false;
    QStringList savedata;
    QList<ChartPoint> ListChartSource1;
    QList<ChartPoint> ListChartSource2;

    // Hooks installed on CsvData1 by the constructor, so every store and
    // delete saves, whatever causes it.
    void CsvData1BeforePost(CsvTable &table);
    void CsvData1AfterPost(CsvTable &table);
    void CsvData1AfterDelete(CsvTable &table);

    // The discount table's hooks: every store and delete rewrites its file.
    void CSVData2AfterPost(CsvTable &table);
    void CSVData2AfterDelete(CsvTable &table);

    // Added behaviour after a navigator button's standard action. After a
    // post it looks at the bill that store stored.
    void navigator1Click(NavButton button);
    void navigator2Click(NavButton button);
    // A navigator button's standard action on its table, which the grid's
    // keys run too: the delete asks "Delete record?" through prompts() first
    // and returns false when the answer is no.
    bool standardAction(CsvTable &table, NavButton button);
    // A new row at the end of the table: the grid's Down on its last row,
    // and the navigators' insert unless the new row goes before the selected one.
    void appendRow(CsvTable &table);
    // A navigator button's standard action on its table followed by its
    // click handler, as pressing the button does. The table is CsvData1 or
    // CSVData2.
    void pressNavigator(CsvTable &table, NavButton button);
    void pressNavigator1(NavButton button) { pressNavigator(m_bills, button); }
    void pressNavigator2(NavButton button) { pressNavigator(m_discounts, button); }

    // The five flag toggles of the bill grid's popup menu: "Kedvezmény
    // nyitó", "Kedvezmény záró", "Lezárt", "Befizetett", "Következőhöz tartozó".
    void toggleOpening();
    void toggleClosing();
    void toggleClosed();
    void togglePaid();
    void toggleBelongsToNext();

    // "Aktuális számlát számol": the calculation run on the selected bill,
    // after offering "Nyitó adatok" when the first bill lacks its opening
    // figures. A bill being typed or edited is stored first, through the
    // hooks, and computed; one that cannot be stored is not computed. When
    // the bill before is not computed yet or out of date, the user is asked
    // whether to compute the stretch from the first such bill up to this
    // one, or nothing. Returns whether the bill was computed and stored;
    // then a note tells what came out.
    bool calculateCurrent();
    // "Számítások végrehajtása innen az utolsó számláig": the calculation run
    // on the current bill (stored first, as above; a stretch before it that
    // is not computed or out of date is offered the same way), then on every
    // later one in table order; stops at the first bill not stored. The
    // bills are computed on a copy and stored in one pass under the
    // closed-bill guard, then saved, charted and marked once: the file is
    // what storing them one by one would write. The bill the run stops at is
    // run on the bills themselves, so its line and edit state are as ever.
    // Says how many bills it computed in a message line and returns that number.
    int calculateFromHere();
    // Bills first to last computed as "Számítások végrehajtása az aktuális
    // számlánál" on each in turn would compute them, without a question or a
    // line of its own: on a copy, stored in one pass, saved, charted and
    // marked once, as calculateFromHere does. Stops at the first bill not
    // stored, which is run on the bills themselves for its line. Returns
    // that bill, or last + 1 when every bill was computed and stored.
    int computeStretch(int first, int last);
    // What a run on the bill at record would build on that cannot be
    // trusted, as one warning naming the bill before: empty when the bill
    // before is computed and up to date (or there is none).
    QString previousBillWarning(int record);
    static const QString kPreviousBillWarning;
    // The bill the latest compute action computed last, 0 when none.
    int lastComputed() const { return m_lastComputed; }
    static const QString kComputedCount;
    static const QString kComputedCountStopped;
    static const QString kEmptyNewBill;
    static const QString kNotStored;
    static const QString kComputedBill;
    static const QString kComputeStretch;
    static const QString kNotComputedYet;
    static const QString kOutOfDate;

    // "Visszavonás": takes back the latest stored change, delete or
    // whole-file action (a stretch computed, a column added) of the open
    // bill file, up to UndoHistory::kKept of them since it was opened. It
    // stores and saves as any change does, so the restore points and the
    // marks follow; a bill the undo would change that is stored as closed
    // refuses the whole undo with the closed-bill line. Says in a message
    // line what was undone, or that there is nothing to undo, and returns
    // whether anything was.
    bool undo();
    // Ctrl+Z and the popup item: while a bill is being typed or edited,
    // the navigator's cancel of that edit, as ever; otherwise undo().
    void undoOrCancel();
    bool canUndo() const { return m_bills.isOpen() && !m_undo.isEmpty(); }
    // What "Visszavonás" has to do now: drop an edit, or take a change back.
    bool canUndoOrCancel() const
    {
        return canUndo() || (m_bills.isOpen() && m_bills.state() != CsvTable::State::Browse);
    }
    const UndoHistory &undoHistory() const { return m_undo; }
    static const QString kComputingStretch;
    static const QString kStretchCancelled;
    static const QString kUndone;
    static const QString kNothingToUndo;
    static const QString kUndoneStretch;

    // "Szolgáltató szerinti összeg oszlop hozzáadása": the open bill file
    // gets "Szolgáltató szerint fizetendő" as its last column, empty in every
    // bill, and is rewritten as after a store, so the supplier's amount can
    // be typed beside the computed one. A bill being edited or inserted is
    // stored first, as moving to another bill would store it. With no file
    // open or the column already there nothing happens. Says so in a message
    // line and returns whether the file was written with the column.
    bool addSupplierColumn();
    bool canAddSupplierColumn() const;
    // Whether there is a bill for the popup's bill items to act on: a stored
    // one, or the new one being typed.
    bool hasBill() const;
    static const QString kSupplierColumnAdded;

    // Rebuilds both point lists from the whole bill table; never throws.
    void refreshchart();

    // Moves CsvData1 to selectedrec when it names a bill; otherwise leaves
    // the current bill where it is. Throws what the move throws.
    void moveToSelectedRecord();
    // Makes the given record number current when it names a bill; otherwise
    // leaves the current bill where it is. Throws what the move throws.
    void moveToKnownBill(int record);
    // Whether a record number names a bill of CsvData1 (1 to the bill count).
    bool namesBill(int record) const;

    // Tells the views of every chart rebuild and status bar change.
    WorkspaceNotifier &notifier() { return m_notifier; }

private:
    LocaleForms m_forms;
    UserPrompts &m_prompts;
    ErrorLog m_errorlog;
    CsvTable m_bills;
    CsvTable m_discounts;
    FileGuard m_billGuard;
    FileGuard m_discountGuard;
    UndoHistory m_undo{m_bills};
    std::unique_ptr<IniFile> m_settings;
    FileForms::Setting m_formsSetting;
    // Files whose forms errorlog has told of, with those forms: once a run is enough.
    QSet<QString> m_toldForms;
    QString m_statusBarPath;
    WorkspaceNotifier m_notifier;
    // Whether the closed-bill guard refused the latest store.
    bool m_storeRefused = false;

    int m_lastComputed = 0;

    void postCheckAndReturn();
    // Stores the bill being typed or edited, as the navigator's store does;
    // false, with a line saying why, when it is not stored.
    bool storeBillBeingTyped();
    // Whether the current bill holds a figure of the bill's own: an input
    // or a standing figure, typed or carried over.
    bool holdsTypedFigures();
    // The first bill to compute so that the bill at record builds on
    // computed figures, record itself when nothing is missing, 0 when the
    // user declined; last is where the run would end.
    int askWhereToStart(int record, int last);
    // Computes first to last in table order, stopping at the first bill not stored.
    int runStretch(int first, int last);
    // Computes bills from first on in one pass and stores them; returns the
    // first bill it did not compute and store (last + 1 when all were).
    // Steps progress (counted from start) after each bill; when the user
    // cancels, stores nothing, sets cancelled and returns first.
    int computeInOnePass(int first, int last, UserPrompts::Progress &progress, int start, bool &cancelled);
    // Whether the bill file and its standing data could be written now.
    bool canSave() const;
    // computeStretch under a progress the user may cancel; then cancelled is
    // set and the bills from the pass under way are left as they were.
    int computeStretch(int first, int last, UserPrompts::Progress &progress, bool &cancelled);
    // Stores a bill as the copy computed it; false when the store was refused.
    bool storeFromCopy(const CsvTable &copy, int record);
    // Puts the values of a stored bill into the bill being edited or inserted.
    void writeBill(const StoredBill &bill);
    // Takes back one step with the hooks deferred or not, as the caller set.
    bool undoStep(const UndoStep &step);
    // Whether the stored bill at the 0-based row is closed.
    bool isClosedRow(int row) const;
    // While a stretch is stored in one pass, the store hook leaves saving,
    // the chart and the moves to the pass.
    bool m_savesDeferred = false;
    // A stored bill's field by record number; empty when the file lacks it.
    QString storedText(int record, const QString &field) const;
    QString billPeriod(int record) const;
    // Why the bill at record needs computing: not computed yet, or out of date.
    QString computedState(int record) const;
    void tellComputed(int record);
    // The forms a table reads and writes the file it has just read in.
    LocaleForms formsFor(const CsvTable &table);
    static void reloadFromFile(CsvTable &table);
};
