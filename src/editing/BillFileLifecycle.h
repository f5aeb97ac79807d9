#pragma once

#include "data/ProgramPaths.h"

#include <QString>

class BillWorkspace;

// Start-up, the bill file's creation and opening, and the end of the
// program: what the window's FormShow and top-panel buttons and the headless
// verbs all do to the two tables, the settings and the status bar path.
// Every failure becomes an error line in the workspace's errorlog.
class BillFileLifecycle {
public:
    BillFileLifecycle(BillWorkspace &workspace, const QString &programFolder);

    static const QString kFilter;
    static const QString kOverwriteQuestion;
    static const QString kLastDbSection;
    static const QString kLastDbKey;
    static const QString kNoLastDb;
    static const QString kRestoreCaption;
    static const QString kRestoreQuestion;
    static const QString kNoCopies;
    static const QString kRestored;
    static const QString kShippedYearsAdded;

    const ProgramPaths &paths() const { return m_paths; }

    // The main window's first showing: settings, discount table, the
    // remembered (or default) bill file, status bar path, chart. A bill file
    // named on the command line is opened in place of the remembered one and
    // remembered as an opened file is.
    void startUp(const QString &commandLineBillFile = QString());

    // Creates the settings object on the settings file.
    bool createSettings();
    // Per user only: makes the folders of the user's files where it can
    // and, on the user's first start, copies the shipped discount file there.
    void prepareUserFiles();
    // Per user only, with the user's discount file open: each discount year
    // the shipped file has and the user's lacks is added as a row (a newer
    // program brought it), with one note line; the user's rows stay as they
    // are.
    void addShippedDiscountYears();
    // As start-up: a missing file leaves CSVData2 as it is, with no line;
    // otherwise close, set the file name and open. Returns whether it is open.
    bool openDiscounts(const QString &file);
    // As start-up: close CsvData1 (writing it back), open the file, show its
    // path in the status bar and rebuild the chart, unless the caller draws
    // none (then the chart's walk, and what it may say, is left out).
    // Failures skip the later steps. Returns whether all of it was done.
    enum class Chart { Rebuilt, Skipped };
    bool openBills(const QString &file, Chart chart = Chart::Rebuilt);

    // "Új számlafájl létrehozása" and "Számlafájl megnyitása".
    void createNewBillFile();
    void openChosenBillFile();
    // "Mentés visszaállítása...": the open bill file's copies, newest first,
    // to choose from; the chosen one is put back as kalvinor-cli restore puts
    // it back, keeping the file as it stood as a copy, and the file is opened
    // again. A copy that restoring refuses leaves the file open as it was.
    void restoreBackup();

    // The end of the program: both tables closed, each writing itself back,
    // the bill table first. Stops at the first failure and returns false, so
    // the program stays open with nothing lost.
    bool exit();

    // The name a new bill file gets: ".csv" appended unless the chosen name
    // ends with exactly that.
    static QString newFileName(const QString &chosen);

private:
    // Close CsvData1, open the file and show its path; no guard.
    void loadBills(const QString &file);
    void openAndRemember(const QString &file);
    void rememberBillFile(const QString &file);
    QString dialogFolder() const;

    BillWorkspace &m_workspace;
    ProgramPaths m_paths;
};
