#include "editing/BillWorkspace.h"

#include "calc/BillCheck.h"
#include "calc/CalculationRun.h"
#include "data/BillFields.h"
#include "data/ClosedBillLine.h"
#include "data/FileBackups.h"
#include "data/TypedDates.h"
#include "editing/ChartBuilder.h"
#include "editing/ClosedBillGuard.h"
#include "editing/ErrorReport.h"
#include "editing/FlagToggle.h"
#include "editing/OpeningFigures.h"
#include "editing/StandingData.h"

#include <QFileInfo>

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

bool BillWorkspace::calculateCurrent()
{
    bool stored = false;
    m_errorlog.guard([&] {
        stored = OpeningFigures::beforeCalculation(*this)
            && calculateoneClick(m_bills, m_discounts, m_errorlog, selectedrec);
    });
    return stored;
}

int BillWorkspace::calculateFromHere()
{
    int computed = 0;
    m_errorlog.guard([&] {
        if (!OpeningFigures::beforeCalculation(*this))
            return;
        // The current bill may be a new one, numbered only once it is stored.
        const int start = m_bills.isOpen() ? m_bills.recordNumber() : 0;
        bool stored = calculateoneClick(m_bills, m_discounts, m_errorlog, selectedrec);
        int record = stored ? m_bills.lastStoredRecord() : start;
        if (stored)
            ++computed;
        // Each run comes back to the bill it computed, as a click on it would.
        while (stored && ++record <= m_bills.recordCount()) {
            stored = m_errorlog.guard([&] { m_bills.setRecordNumber(record); })
                && calculateoneClick(m_bills, m_discounts, m_errorlog, record);
            if (stored)
                ++computed;
        }
        // A run that went through is told as news; one that stopped, as the
        // failure it is.
        if (stored || record < 1)
            m_errorlog.appendNote(kComputedCount.arg(computed));
        else
            m_errorlog.appendMessage(kComputedCountStopped.arg(computed).arg(record));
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
        m_bills.addField(BillCheck::SupplierPayable);
        m_bills.writeToFile(m_bills.fileName());
        added = true;
        moveToKnownBill(record);
        m_errorlog.appendNote(kSupplierColumnAdded.arg(BillCheck::SupplierPayable));
    });
    return added;
}
