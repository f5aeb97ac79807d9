#include "BillWorkspace.h"

#include "BillFields.h"
#include "ChartBuilder.h"
#include "ClosedBillGuard.h"
#include "FlagToggle.h"
#include "StandingData.h"

BillWorkspace::BillWorkspace(const LocaleForms &forms, UserPrompts &prompts)
    : m_forms(forms)
    , m_prompts(prompts)
    , m_errorlog(forms)
    , m_bills(QStringLiteral("CsvData1"), forms)
    , m_discounts(QStringLiteral("CSVData2"), forms)
{
    m_bills.setBeforePost([this](CsvTable &table) { CsvData1BeforePost(table); });
    m_bills.setAfterPost([this](CsvTable &table) { CsvData1AfterPost(table); });
    m_bills.setAfterDelete([this](CsvTable &table) { CsvData1AfterDelete(table); });
}

BillWorkspace::~BillWorkspace()
{
    m_errorlog.guard([this] { m_bills.close(); });
    m_errorlog.guard([this] { m_discounts.close(); });
}

void BillWorkspace::setSettings(std::unique_ptr<IniFile> settings)
{
    m_settings = std::move(settings);
}

void BillWorkspace::setStatusBarPath(const QString &path)
{
    m_statusBarPath = path;
    if (statusBarChanged)
        statusBarChanged();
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
    ClosedBillGuard::check(table, closedtoggle, m_errorlog);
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

// ---- the navigator ---------------------------------------------------------

void BillWorkspace::pressNavigator1(NavButton button)
{
    switch (button) {
    case NavButton::First:
        m_bills.first();
        break;
    case NavButton::Prior:
        m_bills.prior();
        break;
    case NavButton::Next:
        m_bills.next();
        break;
    case NavButton::Last:
        m_bills.last();
        break;
    case NavButton::Insert:
        m_bills.insert();
        break;
    case NavButton::Delete:
        if (!m_prompts.askOkCancel(QStringLiteral("Delete record?")))
            return;
        m_bills.remove();
        break;
    case NavButton::Edit:
        m_bills.edit();
        break;
    case NavButton::Post:
        m_bills.post();
        break;
    case NavButton::Cancel:
        m_bills.cancel();
        break;
    case NavButton::Refresh:
        refreshFromFile();
        break;
    }
    navigator1Click(button);
}

void BillWorkspace::refreshFromFile()
{
    // Reloading would silently drop stored changes the file has not got yet.
    m_bills.commitPendingUpdates();
    const int record = m_bills.recordNumber();
    const QString fileName = m_bills.fileName();
    // Closing under an empty name drops the rows without writing them back,
    // so what another program wrote into the file is what gets loaded.
    m_bills.setFileName(QString());
    m_bills.close();
    m_bills.setFileName(fileName);
    m_bills.open();
    moveToKnownBill(record);
}

void BillWorkspace::navigator1Click(NavButton button)
{
    m_errorlog.guard([&] {
        switch (button) {
        case NavButton::Insert:
            if (!newplace)
                m_bills.append();
            StandingData::carryInto(m_bills, savedata);
            for (const QString &flag : {BillFields::KedvezmenyNyito, BillFields::KedvezmenyZaro, BillFields::Lezart,
                     BillFields::Befizetett, BillFields::KovetkezohozTartozo})
                m_bills.fieldByName(flag).setText(QStringLiteral("0"));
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
        if (ClosedBillGuard::isClosed(m_bills.storedText(stored - 1, lezart))) {
            const int start = m_bills.fieldByName(BillFields::KezdoDatum).index();
            const int end = m_bills.fieldByName(BillFields::ZaroDatum).index();
            m_errorlog.appendClosedBill(m_bills.storedText(stored - 1, start), m_bills.storedText(stored - 1, end));
            m_bills.cancel();
            // The refused bill, not the one the chart's walk ended on.
            m_bills.setRecordNumber(stored);
            return;
        }
    }
    moveToKnownBill(namesBill(selectedrec) ? selectedrec : stored);
}

// ---- flags and chart -------------------------------------------------------

void BillWorkspace::openingClick()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Opening); });
}

void BillWorkspace::closingClick()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Closing); });
}

void BillWorkspace::closedClick()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Closed); });
}

void BillWorkspace::paidClick()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::Paid); });
}

void BillWorkspace::MenuItem1Click()
{
    m_errorlog.guard([this] { FlagToggle::run(*this, FlagToggle::Flag::BelongsToNext); });
}

void BillWorkspace::refreshchart()
{
    m_errorlog.guard([this] { ChartBuilder::rebuild(m_bills, ListChartSource1, ListChartSource2); });
    if (chartChanged)
        chartChanged();
}

void BillWorkspace::MenuItem2Click()
{
    refreshchart();
}
