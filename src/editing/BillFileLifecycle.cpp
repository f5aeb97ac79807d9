/*
 * Takes the bill file through start-up, creation, opening, restoring and the final close. Inner
 * steps such as loadBills() and rememberBillFile() throw; the public actions run them under the
 * errorlog's guard, where a failure skips the steps after it. The tables, settings and prompts are
 * shared through the workspace. Start-up depends on its order: the user's folders and files, then
 * the settings, the discounts, and last the bill file with its chart. Switching bill files closes
 * the current table first, which writes it back.
 */
#include "editing/BillFileLifecycle.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/FileBackups.h"
#include "data/FileForms.h"
#include "data/FileGuard.h"
#include "data/SafeFile.h"
#include "editing/BackupCopies.h"
#include "editing/BillWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>

#include <exception>

const QString BillFileLifecycle::kFilter = QStringLiteral("Számlafájl (*.csv)");
const QString BillFileLifecycle::kOverwriteQuestion = QStringLiteral("A fájl már létezik! Felül szeretnéd írni?");
const QString BillFileLifecycle::kLastDbSection = QStringLiteral("Settings");
const QString BillFileLifecycle::kLastDbKey = QStringLiteral("LastDB");
const QString BillFileLifecycle::kNoLastDb = QStringLiteral("abc123xyz789");
const QString BillFileLifecycle::kRestoreCaption = QStringLiteral("Mentés visszaállítása");
const QString BillFileLifecycle::kRestoreQuestion
    = QStringLiteral("Melyik mentés kerüljön vissza? A számlafájl mostani tartalma is mentésbe kerül előtte.");
const QString BillFileLifecycle::kNoCopies = QStringLiteral("Ennek a számlafájlnak még nincs mentése.");
const QString BillFileLifecycle::kRestored
    = QStringLiteral("A mentés visszakerült. A számlafájl addigi tartalma ebben a mentésben maradt meg: %1");
const QString BillFileLifecycle::kShippedYearsAdded
    = QStringLiteral("A program új változata új kedvezményes évet hozott (%1): a kedvezményfájl (%2) kiegészült vele, "
                     "a meglévő sorai nem változtak.");

// The workspace is held by reference, so it must outlive this object.
BillFileLifecycle::BillFileLifecycle(BillWorkspace &workspace, const QString &programFolder)
    : m_workspace(workspace)
    , m_paths(programFolder)
{
}

// The comparison is case-sensitive: "gaz" becomes "gaz.csv", and "gaz.CSV" becomes "gaz.CSV.csv".
QString BillFileLifecycle::newFileName(const QString &chosen)
{
    return chosen.endsWith(QStringLiteral(".csv"), Qt::CaseSensitive) ? chosen : chosen + QStringLiteral(".csv");
}

// The old settings object goes first, so after a failure the workspace has none. startUp() and
// rememberBillFile() test for that null instead of working with stale settings.
bool BillFileLifecycle::createSettings()
{
    m_workspace.setSettings(nullptr);
    return m_workspace.errorlog().guard(
        [this] { m_workspace.setSettings(std::make_unique<IniFile>(m_paths.settingsFile())); });
}

void BillFileLifecycle::prepareUserFiles()
{
    if (!m_paths.perUser())
        return;
    // Quietly: a home that cannot be written to is reported when something
    // is written there, as a program folder of its own is, and the verbs
    // that write nothing keep working.
    QDir().mkpath(QFileInfo(m_paths.settingsFile()).absolutePath());
    const QString shippedFile = m_paths.shippedDiscountFile();
    // An existing discount file is the user's and is not overwritten. The folder is made last in
    // this chain, so it is created just when there is a shipped file to put in it.
    if (QFileInfo::exists(m_paths.discountFile()) || !QFileInfo::exists(shippedFile)
        || !QDir().mkpath(QFileInfo(m_paths.discountFile()).absolutePath()))
        return;
    m_workspace.errorlog().guard([&] {
        QFile shipped(shippedFile);
        if (!shipped.open(QIODevice::ReadOnly))
            throw AppError::fileOpen(shippedFile, shipped.errorString());
        // Written anew rather than copied: the copy is the user's to change,
        // whatever the shipped file's permissions.
        SafeFile::write(m_paths.discountFile(), shipped.readAll());
    });
}

void BillFileLifecycle::addShippedDiscountYears()
{
    CsvTable &discounts = m_workspace.CSVData2();
    const QString shippedFile = m_paths.shippedDiscountFile();
    // The open table must be the user's own discount file by name. A discount file opened from
    // elsewhere gets no rows added.
    if (!m_paths.perUser() || !discounts.isOpen() || discounts.fileName() != m_paths.discountFile()
        || !QFileInfo::exists(shippedFile))
        return;
    m_workspace.errorlog().guard([&] {
        const LocaleForms userForms = m_workspace.forms();
        CsvTable shipped(QStringLiteral("shipped"), userForms);
        // The shipped file may write dates and numbers differently from the user's, so its forms
        // are detected from its own content. The user's forms serve when nothing is detected.
        shipped.setFormsChoice([&userForms](const CsvTable &table) {
            const FileForms::Detected found = FileForms::detect(FileForms::sample(table), userForms);
            return found.found ? found.found->forms : userForms;
        });
        shipped.setFileName(shippedFile);
        shipped.open();
        const int yearField = discounts.findField(DiscountFields::KedvezmenyEve);
        const int shippedYearField = shipped.findField(DiscountFields::KedvezmenyEve);
        if (yearField < 0 || shippedYearField < 0)
            return;
        // Years are compared as trimmed text, so " 2024" and "2024" count as the same year.
        QSet<QString> years;
        for (int row = 0; row < discounts.recordCount(); ++row)
            years.insert(discounts.storedText(row, yearField).trimmed());
        QStringList added;
        for (int row = 0; row < shipped.recordCount(); ++row) {
            const QString year = shipped.storedText(row, shippedYearField).trimmed();
            if (year.isEmpty() || years.contains(year))
                continue;
            // Record numbers start at 1 while storedText() rows start at 0, so row 0 is record 1.
            // The move is needed because fieldByName() below reads the current record.
            shipped.setRecordNumber(row + 1);
            discounts.append();
            for (const QString &name : shipped.fieldNames()) {
                // Columns are matched by name, so the two files may order them differently. A
                // column the user's file lacks, or one without a value in the shipped row, is left
                // out.
                if (discounts.findField(name) < 0 || !shipped.fieldByName(name).hasValue())
                    continue;
                // Dates go through their value: the user's file keeps its
                // own forms.
                if (name == DiscountFields::KezdoDatum || name == DiscountFields::ZaroDatum)
                    discounts.fieldByName(name).setDate(shipped.fieldByName(name).asDate());
                else
                    discounts.fieldByName(name).setText(shipped.fieldByName(name).text());
            }
            discounts.post();
            // A second shipped row of the same year is then skipped: with 2023 in the user's file
            // and 2023, 2024, 2024 in the shipped one, a single 2024 row is added.
            years.insert(year);
            added << year;
        }
        if (!added.isEmpty())
            m_workspace.errorlog().appendNote(kShippedYearsAdded.arg(
                added.join(QStringLiteral(", ")), QDir::toNativeSeparators(discounts.fileName())));
    });
}

bool BillFileLifecycle::openDiscounts(const QString &file)
{
    CsvTable &discounts = m_workspace.CSVData2();
    if (!QFileInfo::exists(file))
        return discounts.isOpen();
    m_workspace.errorlog().guard([&] {
        discounts.close();
        discounts.setFileName(file);
        discounts.open();
    });
    // The table's state is the answer, not the guard's result, so a missing file still gives true
    // when an earlier discount file is open.
    return discounts.isOpen();
}

bool BillFileLifecycle::openBills(const QString &file, Chart chart)
{
    // The load and the chart share one guard. A false result can therefore also mean that the file
    // is open but its chart failed.
    return m_workspace.errorlog().guard([&] {
        loadBills(file);
        if (chart == Chart::Rebuilt)
            m_workspace.refreshchart();
    });
}

// Throws on failure, so callers must run it under a guard. The table is closed while it still has
// its old file name, because closing writes back to that file. The status bar path is set last and
// does not change when the open fails.
void BillFileLifecycle::loadBills(const QString &file)
{
    // A file of many years takes a moment to read: the busy cursor says so.
    const auto busy = m_workspace.prompts().startProgress(QString(), 0);
    CsvTable &bills = m_workspace.CsvData1();
    bills.close();
    bills.setFileName(file);
    bills.open();
    m_workspace.setStatusBarPath(file);
}

void BillFileLifecycle::startUp(const QString &commandLineBillFile)
{
    // This must precede createSettings(), since it makes the folder the settings file lies in, and
    // the discount step, which may open the file it has just copied.
    prepareUserFiles();
    createSettings();
    m_workspace.errorlog().guard([&] {
        CsvTable &discounts = m_workspace.CSVData2();
        if (QFileInfo::exists(m_paths.discountFile())) {
            discounts.close();
            discounts.setFileName(m_paths.discountFile());
            discounts.open();
        }
        // Has a guard of its own, so a failure while adding years does not keep the bill file from
        // opening. A throw while opening the discount file above does.
        addShippedDiscountYears();
        // Comes before the settings test, so a file named on the command line is loaded even when
        // the settings could not be read.
        if (!commandLineBillFile.isEmpty()) {
            openAndRemember(commandLineBillFile);
            return;
        }
        IniFile *settings = m_workspace.settings();
        if (!settings)
            throw AppError(AppError::Kind::FileOpen,
                QStringLiteral("The settings file \"%1\" could not be read, so no bill file is opened")
                    .arg(m_paths.settingsFile()));
        // Like any relative name, the default that names no file is looked up
        // in the working folder.
        const QString remembered = settings->readText(kLastDbSection, kLastDbKey, kNoLastDb);
        // The remembered file wins over the default one. When neither exists, start-up ends with
        // no bill file opened and no chart built.
        if (QFileInfo::exists(remembered))
            loadBills(remembered);
        else if (!m_paths.defaultBillFile().isEmpty() && QFileInfo::exists(m_paths.defaultBillFile()))
            loadBills(m_paths.defaultBillFile());
        else
            return;
        m_workspace.refreshchart();
    });
}

void BillFileLifecycle::rememberBillFile(const QString &file)
{
    IniFile *settings = m_workspace.settings();
    // Without a settings object there is nowhere to store the name. The throw makes that an error
    // line instead of a silently forgotten file.
    if (!settings)
        throw AppError(AppError::Kind::FileCreate,
            QStringLiteral("The settings file \"%1\" could not be read at start, so \"%2\" is not remembered")
                .arg(m_paths.settingsFile(), file));
    settings->writeText(kLastDbSection, kLastDbKey, file);
}

void BillFileLifecycle::openAndRemember(const QString &file)
{
    // Loading comes first, so a file that does not open is not remembered. If remembering throws,
    // the file stays open but the chart is not rebuilt.
    loadBills(file);
    rememberBillFile(file);
    m_workspace.refreshchart();
}

QString BillFileLifecycle::dialogFolder() const
{
    return m_paths.dialogFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
}

void BillFileLifecycle::createNewBillFile()
{
    m_workspace.errorlog().guard([&] {
        const QString chosen = m_workspace.prompts().chooseSaveFile(dialogFolder(), kFilter);
        if (chosen.isEmpty())
            return;
        const QString file = newFileName(chosen);
        // Asked about the final name, which may differ from the chosen one: choosing "gaz" can hit
        // an existing "gaz.csv".
        if (QFileInfo::exists(file) && !m_workspace.prompts().askYesNo(kOverwriteQuestion))
            return;
        if (QFileInfo::exists(file)) {
            // The file being replaced may be open in another copy of the
            // program, and the user may have picked it by mistake: leave
            // it alone in the first case, keep a copy of it in the second.
            CsvTable &bills = m_workspace.CsvData1();
            // When the program's own table has this file open, that table already holds the lock,
            // so it is not taken again. Comparing QFileInfo objects instead of strings also
            // matches one file written as two different paths.
            const bool ownFile = bills.isOpen() && QFileInfo(bills.fileName()) == QFileInfo(file);
            const std::unique_ptr<QLockFile> lock = ownFile ? nullptr : FileGuard::lock(file);
            // Must come before the write: if keeping the copy throws, the old file has not been
            // touched. The lock is held through both steps and ends with this block, before
            // openAndRemember() opens the file.
            FileBackups::keep(file, QDateTime::currentDateTime(), QByteArrayView(), BackupCopies::kBeforeReplacing);
            SafeFile::write(file, BillFields::newFileContent());
        } else {
            SafeFile::write(file, BillFields::newFileContent());
        }
        openAndRemember(file);
    });
}

void BillFileLifecycle::openChosenBillFile()
{
    m_workspace.errorlog().guard([&] {
        const QString chosen = m_workspace.prompts().chooseOpenFile(dialogFolder(), kFilter);
        if (chosen.isEmpty())
            return;
        openAndRemember(chosen);
    });
}

void BillFileLifecycle::restoreBackup()
{
    m_workspace.errorlog().guard([&] {
        CsvTable &bills = m_workspace.CsvData1();
        if (!bills.isOpen() || bills.fileName().isEmpty())
            return;
        // A copy of the name, since it is needed after the table has been closed.
        const QString file = bills.fileName();
        const QList<BackupCopy> copies = BackupCopies::list(file);
        if (copies.isEmpty()) {
            m_workspace.prompts().showMessage(kNoCopies);
            return;
        }
        QStringList items;
        // Items are added in the order of the copies, so the chosen index is valid for both lists.
        for (const BackupCopy &copy : copies)
            items << BackupCopies::describe(copy, m_workspace.forms());
        const int chosen = m_workspace.prompts().chooseFromList(kRestoreCaption, kRestoreQuestion, items);
        // An index outside the list leaves the file open and unchanged.
        if (chosen < 0 || chosen >= copies.size())
            return;
        // Closing writes the table back and lets go of the file's lock, which
        // the restore then takes as kalvinor-cli does.
        auto busy = m_workspace.prompts().startProgress(QString(), 0);
        // Closing before the restore also brings the table's latest rows into the file, so the
        // copy kept of the replaced content includes them.
        bills.close();
        QString kept;
        try {
            kept = BackupCopies::restore(file, copies.at(chosen).path);
        } catch (...) {
            // Nothing was replaced: the file is shown again as it stands.
            const std::exception_ptr refused = std::current_exception();
            // openBills() has a guard of its own, so a failure in it cannot replace the held
            // refusal. Rethrowing then lets the outer guard report why the copy was refused.
            openBills(file);
            std::rethrow_exception(refused);
        }
        loadBills(file);
        m_workspace.refreshchart();
        // Ends the busy state before the message waits for the user.
        busy.reset();
        m_workspace.prompts().showMessage(kRestored.arg(QDir::toNativeSeparators(kept)));
    });
}

bool BillFileLifecycle::exit()
{
    // One guard covers both closes, so when the bill table fails to close, the discount table
    // stays open too.
    return m_workspace.errorlog().guard([&] {
        m_workspace.CsvData1().close();
        m_workspace.CSVData2().close();
    });
}
