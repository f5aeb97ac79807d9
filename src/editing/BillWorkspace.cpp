#include "editing/BillWorkspace.h"

#include "calc/BillCheck.h"
#include "calc/CalculationRun.h"
#include "data/BillFields.h"
#include "data/ClosedBillLine.h"
#include "data/FileBackups.h"
#include "data/SafeFile.h"
#include "data/TypedDates.h"
#include "editing/BackupCopies.h"
#include "editing/ChartBuilder.h"
#include "editing/ClosedBillGuard.h"
#include "editing/ErrorReport.h"
#include "editing/FlagToggle.h"
#include "editing/OpeningFigures.h"
#include "editing/PeriodProposal.h"
#include "editing/StandingData.h"

#include <QFileInfo>
#include <QScopeGuard>

BillWorkspace::BillWorkspace(const LocaleForms &forms, UserPrompts &prompts)
    : m_forms(forms)
    , m_prompts(prompts)
    , m_errorlog(forms)
    , m_bills(QStringLiteral("CsvData1"), forms)
    , m_discounts(QStringLiteral("CSVData2"), forms)
    , m_billGuard(m_bills, m_errorlog, FileGuard::Lock::Yes)
    , m_discountGuard(m_discounts, m_errorlog, FileGuard::Lock::No)
{
    m_bills.setBeforePost([this](CsvTable &table) { CsvData1BeforePost(table); });
    m_bills.setAfterPost([this](CsvTable &table) { CsvData1AfterPost(table); });
    m_bills.setAfterDelete([this](CsvTable &table) { CsvData1AfterDelete(table); });
    m_discounts.setAfterPost([this](CsvTable &table) { CSVData2AfterPost(table); });
    m_discounts.setAfterDelete([this](CsvTable &table) { CSVData2AfterDelete(table); });
    m_bills.setFormsChoice([this](const CsvTable &table) { return formsFor(table); });
    m_bills.setFieldsAddedOnOpen(BillFields::addedOnOpen());
    m_discounts.setFormsChoice([this](const CsvTable &table) { return formsFor(table); });
}

BillWorkspace::~BillWorkspace()
{
    m_errorlog.guard([this] { m_bills.close(); });
    m_errorlog.guard([this] { m_discounts.close(); });
}

void BillWorkspace::setSettings(std::unique_ptr<IniFile> settings)
{
    m_settings = std::move(settings);
    const QString value
        = m_settings ? m_settings->readText(FileForms::kSettingSection, FileForms::kSettingKey, QString()) : QString();
    m_formsSetting = FileForms::setting(value);
    if (m_formsSetting.kind == FileForms::Setting::Kind::Unknown)
        m_errorlog.appendMessage(FileForms::unknownSettingText(value));
}

LocaleForms BillWorkspace::formsFor(const CsvTable &table)
{
    switch (m_formsSetting.kind) {
    case FileForms::Setting::Kind::User:
        return m_forms;
    case FileForms::Setting::Kind::Fixed:
        return *m_formsSetting.forms;
    case FileForms::Setting::Kind::Detect:
    case FileForms::Setting::Kind::Unknown:
        break;
    }
    const FileForms::Detected detected = FileForms::detect(FileForms::sample(table), m_forms);
    if (detected.outcome == FileForms::Detected::Outcome::None)
        throw AppError(AppError::Kind::FileOpen, FileForms::refusal(table.fileName(), detected.example));
    if (detected.outcome == FileForms::Detected::Outcome::User)
        return m_forms;
    const FileForms::Known *found = &*detected.found;
    const QString told = QFileInfo(table.fileName()).absoluteFilePath() + u'\n' + found->name;
    if (!m_toldForms.contains(told)) {
        m_toldForms.insert(told);
        m_errorlog.appendNote(FileForms::note(table.fileName(), *found));
    }
    return found->forms;
}

QStringList BillWorkspace::householdFiles() const
{
    QStringList files;
    for (const QString &file : {m_bills.fileName(), m_statusBarPath, m_discounts.fileName()}) {
        if (file.isEmpty() || files.contains(file))
            continue;
        files << file << FileBackups::list(file);
    }
    if (!m_bills.fileName().isEmpty())
        files << StandingData::fileFor(m_bills);
    return files;
}

void BillWorkspace::setStatusBarPath(const QString &path)
{
    m_statusBarPath = path;
    Q_EMIT m_notifier.statusBarChanged();
}

bool BillWorkspace::namesBill(int record) const
{
    return m_bills.isOpen() && record >= 1 && record <= m_bills.recordCount();
}

void BillWorkspace::moveToKnownBill(int record)
{
    if (namesBill(record))
        m_bills.setRecordNumber(record);
}

void BillWorkspace::moveToSelectedRecord()
{
    moveToKnownBill(selectedrec);
}

// ---- the bill table's hooks ------------------------------------------------

void BillWorkspace::CsvData1BeforePost(CsvTable &table)
{
    m_storeRefused = false;
    m_storeRefused = ClosedBillGuard::check(table, closedtoggle, m_errorlog);
    // The file keeps one date form, whatever form a date was typed in.
    TypedDates::normaliseBill(table);
}

void BillWorkspace::CsvData1AfterPost(CsvTable &table)
{
    // A stretch stored in one pass is saved once, after its last bill.
    if (m_savesDeferred)
        return;
    const int stored = table.lastStoredRecord();
    m_errorlog.guard([&] {
        StandingData::record(table, savedata);
        // The table's own file, never the status bar's text: whatever the
        // window shows, one file's bills cannot land in another file.
        table.writeToFile(table.fileName());
        const bool selected = namesBill(selectedrec);
        moveToSelectedRecord();
        refreshchart();
        // With no bill selected, the bill just stored stays in front of the
        // user instead of whatever bill the chart's walk ended on.
        if (!selected)
            moveToKnownBill(stored);
    });
}

void BillWorkspace::CsvData1AfterDelete(CsvTable &table)
{
    if (m_savesDeferred)
        return;
    m_errorlog.guard([&] { table.writeToFile(table.fileName()); });
}

// ---- the discount table's hooks ---------------------------------------------

void BillWorkspace::CSVData2AfterPost(CsvTable &table)
{
    m_errorlog.guard([&] { table.writeToFile(table.fileName()); });
}

void BillWorkspace::CSVData2AfterDelete(CsvTable &table)
{
    m_errorlog.guard([&] { table.writeToFile(table.fileName()); });
}

// ---- the navigators --------------------------------------------------------

void BillWorkspace::pressNavigator(CsvTable &table, NavButton button)
{
    bool done = false;
    // A failed standard action goes to the general error report, not to
    // errorlog: the handler that writes the error lines has not started.
    ErrorReport::guard(m_prompts, [&] { done = standardAction(table, button); });
    if (!done)
        return;
    if (&table == &m_bills)
        navigator1Click(button);
    else
        navigator2Click(button);
}

bool BillWorkspace::standardAction(CsvTable &table, NavButton button)
{
    switch (button) {
    case NavButton::First:
        table.first();
        break;
    case NavButton::Prior:
        table.prior();
        break;
    case NavButton::Next:
        table.next();
        break;
    case NavButton::Last:
        table.last();
        break;
    case NavButton::Insert:
        table.insert();
        break;
    case NavButton::Delete:
        if (!m_prompts.askOkCancel(QStringLiteral("Delete record?")))
            return false;
        table.remove();
        break;
    case NavButton::Edit:
        table.edit();
        break;
    case NavButton::Post:
        table.post();
        break;
    case NavButton::Cancel:
        table.cancel();
        break;
    case NavButton::Refresh:
        reloadFromFile(table);
        break;
    }
    return true;
}

void BillWorkspace::appendRow(CsvTable &table)
{
    table.append();
}

void BillWorkspace::reloadFromFile(CsvTable &table)
{
    // Reloading would silently drop stored changes the file has not got yet
    // (a store whose bill the bound controls could not read again, a write
    // that failed): they are written first, and a write that fails refuses.
    // Unless another program changed the file since: those changes were
    // refused with an error line, and reloading is the way to see the file
    // as it is and take up the work from there.
    if (!table.fileChangedElsewhere()) {
        if (table.pendingChangeCount() > 0)
            table.writeToFile(table.fileName());
        table.commitPendingUpdates();
    }
    const int record = table.recordNumber();
    // What another program wrote into the file is what gets loaded.
    table.closeWithoutWriting();
    table.open();
    if (record >= 1 && record <= table.recordCount())
        table.setRecordNumber(record);
}

void BillWorkspace::navigator2Click(NavButton button)
{
    m_errorlog.guard([&] {
        // The navigator's own insert put the new row before the selected one.
        if (button == NavButton::Insert && !newplace1)
            appendRow(m_discounts);
    });
}

void BillWorkspace::navigator1Click(NavButton button)
{
    m_errorlog.guard([&] {
        switch (button) {
        case NavButton::Insert:
            if (!newplace)
                appendRow(m_bills);
            StandingData::carryInto(m_bills, savedata);
            for (const QString &flag : {BillFields::KedvezmenyNyito, BillFields::KedvezmenyZaro, BillFields::Lezart,
                     BillFields::Befizetett, BillFields::KovetkezohozTartozo})
                m_bills.fieldByName(flag).setText(QStringLiteral("0"));
            PeriodProposal::fill(m_bills);
            OpeningFigures::afterInsert(*this, m_bills.recordCount() == 0);
            break;
        case NavButton::Post:
            postCheckAndReturn();
            break;
        case NavButton::Edit:
        case NavButton::Refresh:
            moveToSelectedRecord();
            break;
        default:
            break;
        }
    });
}

void BillWorkspace::postCheckAndReturn()
{
    // Only a store made by this press is judged; a post with nothing pending
    // stored nothing.
    const int stored = m_bills.lastStoredRecord();
    if (namesBill(stored)) {
        const int lezart = m_bills.fieldByName(BillFields::Lezart).index();
        if (BillFields::isSet(m_bills.storedText(stored - 1, lezart))) {
            // A change the guard refused has had its line already.
            if (!m_storeRefused)
                ClosedBillLine::append(m_bills, stored - 1, m_errorlog);
            m_bills.cancel();
            // The refused bill, not the one the chart's walk ended on.
            m_bills.setRecordNumber(stored);
            return;
        }
    }
    moveToKnownBill(namesBill(selectedrec) ? selectedrec : stored);
}

// ---- flags and chart -------------------------------------------------------

void BillWorkspace::toggleOpening()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Opening); });
}

void BillWorkspace::toggleClosing()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Closing); });
}

void BillWorkspace::toggleClosed()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Closed); });
}

void BillWorkspace::togglePaid()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Paid); });
}

void BillWorkspace::toggleBelongsToNext()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::BelongsToNext); });
}

void BillWorkspace::refreshchart()
{
    m_errorlog.guard([this] { ChartBuilder::rebuild(m_bills, ListChartSource1, ListChartSource2); });
    Q_EMIT m_notifier.chartChanged();
}

const QString BillWorkspace::kComputedCount = QStringLiteral("Kiszámolt számlák száma: %1.");
const QString BillWorkspace::kComputedCountStopped
    = QStringLiteral("Kiszámolt számlák száma: %1; a számítás a(z) %2. számlánál megállt.");

const QString BillWorkspace::kEmptyNewBill
    = QStringLiteral("Az új számla még üres: írja be az adatait, azután számoljon.");
const QString BillWorkspace::kNotStored = QStringLiteral("A számla nincs kiszámolva, mert nem sikerült eltárolni.");
const QString BillWorkspace::kComputedBill
    = QStringLiteral("Kiszámolva: %1; Fizetendő: %2 Ft, Kedvezmény maradék valós: %3 MJ.");
const QString BillWorkspace::kComputeStretch
    = QStringLiteral("Az előző számla (%1) %2, így erre épülve hibás eredmény jönne ki.\n\n"
                     "Kiszámolja a számlákat sorban a(z) %3. számlától a(z) %4. számláig?");
const QString BillWorkspace::kNotComputedYet = QStringLiteral("még nincs kiszámolva");
const QString BillWorkspace::kOutOfDate = QStringLiteral("elavult: az adatai változtak, mióta kiszámolta");

bool BillWorkspace::storeBillBeingTyped()
{
    switch (m_bills.state()) {
    case CsvTable::State::Inactive:
    case CsvTable::State::Browse:
        return true;
    case CsvTable::State::Edit:
        if (!m_bills.isModified()) {
            m_bills.cancel();
            return true;
        }
        break;
    case CsvTable::State::Insert:
        if (!holdsTypedFigures()) {
            m_errorlog.appendMessage(kEmptyNewBill);
            return false;
        }
        break;
    }
    // Through the hooks as the navigator's store, so the closed-bill guard,
    // the save and the standing data hold; a refusal has had its line. A
    // store or a write that failed has its technical line; the household is
    // told in its own words that nothing was computed.
    if (!m_errorlog.guard([this] { m_bills.post(); })) {
        m_errorlog.appendMessage(kNotStored);
        return false;
    }
    const int stored = m_bills.lastStoredRecord();
    if (m_storeRefused || !namesBill(stored))
        return false;
    if (m_bills.hasUnsavedRows()) {
        m_errorlog.appendMessage(kNotStored);
        return false;
    }
    m_bills.setRecordNumber(stored);
    return true;
}

bool BillWorkspace::holdsTypedFigures()
{
    // The flags a new bill starts with are no figures.
    for (const BillField &field : BillFields::all()) {
        if ((field.role == BillField::Role::Input || field.role == BillField::Role::StandingData)
            && m_bills.findField(field.name) >= 0 && !m_bills.fieldByName(field.name).text().isEmpty())
            return true;
    }
    return false;
}

QString BillWorkspace::storedText(int record, const QString &field) const
{
    const int index = m_bills.findField(field);
    return index < 0 ? QString() : m_bills.storedText(record - 1, index);
}

QString BillWorkspace::billPeriod(int record) const
{
    return storedText(record, BillFields::KezdoDatum) + QStringLiteral(" – ")
        + storedText(record, BillFields::ZaroDatum);
}

QString BillWorkspace::computedState(int record) const
{
    return BillCheck::notComputed(m_bills, record) ? kNotComputedYet : kOutOfDate;
}

void BillWorkspace::tellComputed(int record)
{
    if (!namesBill(record))
        return;
    m_errorlog.appendNote(kComputedBill.arg(billPeriod(record), storedText(record, BillFields::Fizetendo),
        storedText(record, BillFields::KedvezmenyMaradekValos)));
    m_lastComputed = record;
}

const QString BillWorkspace::kPreviousBillWarning
    = QStringLiteral("Figyelem: az előző számla (%1. számla, %2) %3, a(z) %4. számla mégis arra épülve számolódik.");

QString BillWorkspace::previousBillWarning(int record)
{
    if (!namesBill(record) || record < 2)
        return {};
    // A closed bill is not computed at all; its own line says so.
    if (BillFields::isSet(storedText(record, BillFields::Lezart)))
        return {};
    if (BillCheck::firstToCompute(m_bills, m_discounts, record) >= record)
        return {};
    const int before = record - 1;
    return kPreviousBillWarning.arg(before).arg(billPeriod(before), computedState(before)).arg(record);
}

int BillWorkspace::askWhereToStart(int record, int last)
{
    const int first = BillCheck::firstToCompute(m_bills, m_discounts, record);
    if (first >= record)
        return record;
    const int before = record - 1;
    if (!m_prompts.askOkCancel(kComputeStretch.arg(billPeriod(before), computedState(before)).arg(first).arg(last)))
        return 0;
    return first;
}

bool BillWorkspace::calculateCurrent()
{
    bool stored = false;
    m_lastComputed = 0;
    m_errorlog.guard([&] {
        if (!storeBillBeingTyped() || !OpeningFigures::beforeCalculation(*this))
            return;
        // Without a bill the run says so in its own line.
        const int record = m_bills.isOpen() ? m_bills.recordNumber() : 0;
        if (record >= 1) {
            const int first = askWhereToStart(record, record);
            if (first == 0)
                return;
            if (first < record) {
                stored = runStretch(first, record) == record - first + 1;
                return;
            }
        }
        stored = calculateoneClick(m_bills, m_discounts, m_errorlog, selectedrec);
        if (stored)
            tellComputed(m_bills.lastStoredRecord());
    });
    return stored;
}

int BillWorkspace::runStretch(int first, int last)
{
    // The stretch is taken back as one, however many bills it stored.
    UndoHistory::Group group(m_undo, QString());
    const std::unique_ptr<UserPrompts::Progress> progress
        = m_prompts.startProgress(kComputingStretch.arg(first).arg(last), last - first + 1);
    bool cancelled = false;
    const int record = computeStretch(first, last, *progress, cancelled);
    const int computed = record - first;
    group.setWhat(kUndoneStretch.arg(
        computed > 1 ? QStringLiteral("%1–%2").arg(first).arg(first + computed - 1) : QString::number(first)));
    if (cancelled) {
        m_errorlog.appendMessage(computed == 0 ? kStretchCancelled : kComputedCountStopped.arg(computed).arg(record));
    } else if (record > last) {
        tellComputed(last);
        m_errorlog.appendNote(kComputedCount.arg(computed));
    } else {
        m_errorlog.appendMessage(kComputedCountStopped.arg(computed).arg(record));
    }
    return computed;
}

int BillWorkspace::computeStretch(int first, int last)
{
    const std::unique_ptr<UserPrompts::Progress> progress = m_prompts.startProgress(QString(), last - first + 1);
    bool cancelled = false;
    return computeStretch(first, last, *progress, cancelled);
}

int BillWorkspace::computeStretch(int first, int last, UserPrompts::Progress &progress, bool &cancelled)
{
    int record = first;
    while (record <= last) {
        record = computeInOnePass(record, last, progress, first, cancelled);
        if (record > last || cancelled)
            break;
        // The bill the one pass could not compute runs once more on the bills
        // themselves, so that its line and its edit state are as they always were.
        if (!m_errorlog.guard([&] { m_bills.setRecordNumber(record); })
            || !calculateoneClick(m_bills, m_discounts, m_errorlog, record))
            break;
        ++record;
    }
    return record;
}

int BillWorkspace::computeInOnePass(int first, int last, UserPrompts::Progress &progress, int start, bool &cancelled)
{
    // Bill by bill as ever, on a copy of both tables: the same figures, but
    // the bills are then stored with one save, one chart and one round of
    // marks instead of one of each for every bill. Nothing reaches the bills
    // before the copy is done, so "Mégse" leaves them as they were.
    CsvTable copy(m_bills.name(), m_bills.forms());
    CsvTable discountCopy(m_discounts.name(), m_discounts.forms());
    ErrorLog runLog(m_forms);
    int through = first;
    runLog.guard([&] {
        copy.openCopy(m_bills);
        if (m_discounts.isOpen())
            discountCopy.openCopy(m_discounts);
        while (through <= last && runLog.guard([&] { copy.setRecordNumber(through); })
            && calculateoneClick(copy, discountCopy, runLog, through)) {
            ++through;
            if (!progress.step(through - start)) {
                cancelled = true;
                return;
            }
        }
    });
    if (cancelled || through == first)
        return first;
    // A file that cannot be written is found before any bill is stored, so
    // that no bill is left computed in memory but not in the file: the
    // single run the stretch falls back to meets the failing save and says
    // so, as storing the bills one by one always has.
    if (!canSave())
        return first;

    int stored = first;
    m_savesDeferred = true;
    m_errorlog.guard([&] {
        // A pass over the bills: the views show the bill it ends on.
        CsvTable::Walk walk(m_bills);
        for (; stored < through; ++stored) {
            if (!storeFromCopy(copy, stored))
                break;
        }
        walk.finish();
    });
    m_savesDeferred = false;
    // A store that failed half way is not left for the save to store.
    if (m_bills.state() != CsvTable::State::Browse)
        m_errorlog.guard([this] { m_bills.cancel(); });
    if (stored == first)
        return first;
    // What the store hooks do after each bill, once, for the last one.
    const bool saved = m_errorlog.guard([&] {
        m_bills.setRecordNumber(stored - 1);
        StandingData::record(m_bills, savedata);
        m_billGuard.keepBefore(BackupCopies::beforeComputing(first, stored - 1));
        m_bills.writeToFile(m_bills.fileName());
        m_bills.commitPendingUpdates();
    });
    refreshchart();
    m_errorlog.guard([&] { m_bills.setRecordNumber(stored - 1); });
    // Bills that are not in the file are not told as computed: the run
    // starts again from the first, which meets the failing save as ever.
    return saved ? stored : first;
}

bool BillWorkspace::canSave() const
{
    try {
        // Opened as a save opens them, and dropped: nothing is written.
        SafeFile standing(StandingData::fileFor(m_bills));
        standing.open();
        SafeFile bills(m_bills.fileName());
        bills.open();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool BillWorkspace::storeFromCopy(const CsvTable &copy, int record)
{
    m_bills.setRecordNumber(record);
    const int row = record - 1;
    for (int field = 0; field < m_bills.fieldCount(); ++field) {
        const QString text = copy.storedText(row, field);
        if (text == m_bills.storedText(row, field)
            && copy.storedHasValue(row, field) == m_bills.storedHasValue(row, field))
            continue;
        if (m_bills.state() == CsvTable::State::Browse)
            m_bills.edit();
        if (copy.storedHasValue(row, field))
            m_bills.setFieldText(field, text);
        else
            m_bills.clearField(field);
    }
    if (m_bills.state() == CsvTable::State::Browse)
        return true;
    m_bills.post();
    return !m_storeRefused;
}

int BillWorkspace::calculateFromHere()
{
    int computed = 0;
    m_lastComputed = 0;
    m_errorlog.guard([&] {
        if (!storeBillBeingTyped() || !OpeningFigures::beforeCalculation(*this))
            return;
        const int record = m_bills.isOpen() ? m_bills.recordNumber() : 0;
        if (record < 1) {
            // Nothing to compute: said as ever, by the run's own line.
            calculateoneClick(m_bills, m_discounts, m_errorlog, selectedrec);
            m_errorlog.appendNote(kComputedCount.arg(0));
            return;
        }
        const int first = askWhereToStart(record, m_bills.recordCount());
        if (first == 0)
            return;
        computed = runStretch(first, m_bills.recordCount());
    });
    return computed;
}

const QString BillWorkspace::kSupplierColumnAdded
    = QStringLiteral("A számlafájl új oszlopot kapott: „%1”. A rácsban a „Fizetendő” mellett írható be a "
                     "szolgáltató számlája szerinti összeg.");

bool BillWorkspace::hasBill() const
{
    return m_bills.isOpen() && (m_bills.recordCount() > 0 || m_bills.state() == CsvTable::State::Insert);
}

bool BillWorkspace::canAddSupplierColumn() const
{
    return m_bills.isOpen() && !m_bills.fileName().isEmpty() && m_bills.findField(BillCheck::SupplierPayable) < 0;
}

bool BillWorkspace::addSupplierColumn()
{
    bool added = false;
    m_errorlog.guard([&] {
        if (!canAddSupplierColumn())
            return;
        m_bills.finishPendingEdit();
        const int record = m_bills.recordNumber();
        m_billGuard.keepBefore(BackupCopies::beforeAddingColumn(BillCheck::SupplierPayable));
        {
            // A new column reaches the table's observers as a new file would.
            UndoHistory::Pause pause(m_undo);
            m_bills.addField(BillCheck::SupplierPayable);
        }
        UndoStep step{UndoStep::Kind::FieldAdded, -1, {}, BillCheck::SupplierPayable};
        m_undo.push(UndoEntry{{step}, UndoHistory::describe(step, m_bills)});
        m_bills.writeToFile(m_bills.fileName());
        added = true;
        moveToKnownBill(record);
        m_errorlog.appendNote(kSupplierColumnAdded.arg(BillCheck::SupplierPayable));
    });
    return added;
}

// ---- undo -------------------------------------------------------------------

const QString BillWorkspace::kComputingStretch = QStringLiteral("A(z) %1–%2. számla kiszámolása...");
const QString BillWorkspace::kStretchCancelled = QStringLiteral("A számítás megszakítva: egyik számla sem változott.");
const QString BillWorkspace::kUndone = QStringLiteral("Visszavonva: %1.");
const QString BillWorkspace::kNothingToUndo = QStringLiteral("Nincs visszavonható változtatás.");
const QString BillWorkspace::kUndoneStretch = QStringLiteral("a(z) %1. számla kiszámolása");

void BillWorkspace::undoOrCancel()
{
    if (m_bills.isOpen() && m_bills.state() != CsvTable::State::Browse)
        pressNavigator1(NavButton::Cancel);
    else
        undo();
}

bool BillWorkspace::isClosedRow(int row) const
{
    const int lezart = m_bills.findField(BillFields::Lezart);
    return lezart >= 0 && row >= 0 && row < m_bills.recordCount() && BillFields::isSet(m_bills.storedText(row, lezart));
}

void BillWorkspace::writeBill(const StoredBill &bill)
{
    for (int field = 0; field < m_bills.fieldCount() && field < bill.size(); ++field) {
        if (bill.at(field))
            m_bills.setFieldText(field, *bill.at(field));
        else
            m_bills.clearField(field);
    }
}

bool BillWorkspace::undoStep(const UndoStep &step)
{
    switch (step.kind) {
    case UndoStep::Kind::Changed:
        m_bills.setRecordNumber(step.row + 1);
        m_bills.edit();
        writeBill(step.before);
        m_bills.post();
        return !m_storeRefused;
    case UndoStep::Kind::Added:
        m_bills.setRecordNumber(step.row + 1);
        m_bills.remove();
        return true;
    case UndoStep::Kind::Removed:
        if (step.row < m_bills.recordCount()) {
            m_bills.setRecordNumber(step.row + 1);
            m_bills.insert();
        } else {
            m_bills.append();
        }
        writeBill(step.before);
        m_bills.post();
        return !m_storeRefused;
    case UndoStep::Kind::FieldAdded:
        if (!m_savesDeferred)
            m_billGuard.keepBefore(BackupCopies::kBeforeUndo);
        m_bills.removeLastField(step.field);
        if (!m_savesDeferred)
            m_bills.writeToFile(m_bills.fileName());
        return true;
    }
    return false;
}

bool BillWorkspace::undo()
{
    bool undone = false;
    m_errorlog.guard([&] {
        if (!m_bills.isOpen() || m_undo.isEmpty()) {
            m_errorlog.appendNote(kNothingToUndo);
            return;
        }
        const UndoEntry entry = m_undo.last();
        for (const UndoStep &step : entry.steps) {
            const bool changesStored = step.kind == UndoStep::Kind::Changed || step.kind == UndoStep::Kind::Added;
            if (changesStored && isClosedRow(step.row)) {
                ClosedBillLine::append(m_bills, step.row, m_errorlog);
                return;
            }
        }
        UndoHistory::Pause pause(m_undo);
        // The closed-bill check above is the undo's own: a bill put back as
        // it was may well have been closed then.
        const bool wasToggling = closedtoggle;
        closedtoggle = true;
        const auto lower = qScopeGuard([&] { closedtoggle = wasToggling; });
        // The entry is spent once the table holds what it took back; a save
        // that fails says so itself, and the next save writes the bills.
        m_undo.dropLast();
        int shown = m_bills.recordNumber();
        if (entry.steps.size() == 1) {
            const UndoStep &step = entry.steps.first();
            if (!undoStep(step))
                return;
            if (step.kind == UndoStep::Kind::Added)
                shown = std::min(step.row + 1, m_bills.recordCount());
            else if (step.kind != UndoStep::Kind::FieldAdded)
                shown = step.row + 1;
        } else {
            m_billGuard.keepBefore(BackupCopies::kBeforeUndo);
            m_savesDeferred = true;
            auto resume = qScopeGuard([this] { m_savesDeferred = false; });
            for (auto step = entry.steps.crbegin(); step != entry.steps.crend(); ++step) {
                if (!undoStep(*step))
                    return;
            }
            resume.dismiss();
            m_savesDeferred = false;
            shown = entry.steps.first().row + 1;
            // What the store hook does after each bill, once, as a stretch does.
            m_bills.setRecordNumber(shown);
            StandingData::record(m_bills, savedata);
            m_bills.writeToFile(m_bills.fileName());
            m_bills.commitPendingUpdates();
            refreshchart();
        }
        if (namesBill(shown)) {
            selectedrec = shown;
            moveToKnownBill(shown);
        }
        m_errorlog.appendNote(kUndone.arg(entry.what));
        undone = true;
    });
    return undone;
}
