#include "CliSession.h"

#include <QFileInfo>

CliSession::CliSession(CliContext &context)
    : m_context(context)
    , m_prompts(context.out)
    , m_workspace(context.forms, m_prompts)
{
    QObject::connect(
        &m_workspace.errorlog(), &ErrorLog::lineAppended, &m_workspace.errorlog(), [this](const QString &line) {
            ++m_errorLines;
            m_context.err << line << '\n';
            m_context.err.flush();
        });
}

bool CliSession::openDiscounts(const QString &file)
{
    CsvTable &discounts = m_workspace.CSVData2();
    if (!QFileInfo::exists(file))
        return discounts.isOpen();
    m_workspace.errorlog().guard([&] {
        discounts.close();
        discounts.setFileName(file);
        discounts.open();
    });
    return discounts.isOpen();
}

bool CliSession::openBills(const QString &file)
{
    return m_workspace.errorlog().guard([&] {
        CsvTable &bills = m_workspace.CsvData1();
        bills.close();
        bills.setFileName(file);
        bills.open();
        m_workspace.setStatusBarPath(bills.fileName());
        m_workspace.refreshchart();
    });
}

bool CliSession::exit()
{
    return m_workspace.errorlog().guard([&] {
        m_workspace.CsvData1().close();
        m_workspace.CSVData2().close();
    });
}
