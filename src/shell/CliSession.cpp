#include "shell/CliSession.h"

#include "data/AppError.h"

#include <QFileInfo>

CliSession::CliSession(CliContext &context)
    : m_context(context)
    , m_prompts(context.out)
    , m_workspace(context.forms, m_prompts)
    , m_lifecycle(m_workspace, context.programFolder)
{
    QObject::connect(&m_workspace.errorlog(), &ErrorLog::lineAppended, &m_workspace.errorlog(),
        [this](const QString &line, ErrorLog::Weight weight) {
            if (weight == ErrorLog::Weight::Error)
                ++m_errorLines;
            m_context.err << line << '\n';
            m_context.err.flush();
        });
    // The same per-user files as the window's start, on whichever starts first.
    m_lifecycle.prepareUserFiles();
    // Only for what it may say of the files' forms: the verbs remember no file.
    m_lifecycle.createSettings();
}

bool CliSession::startUp(const QString &discountFile, const QString &billFile, BillFileLifecycle::Chart chart)
{
    // Start-up passes over a missing discount file in silence; one the user
    // named on the command line is a typing error worth saying so.
    if (!discountFile.isEmpty() && !QFileInfo::exists(discountFile)) {
        m_workspace.errorlog().appendError(
            AppError::fileOpen(discountFile, QStringLiteral("No such file or directory")));
        return false;
    }
    const QString discounts = discountFile.isEmpty() ? m_lifecycle.paths().discountFile() : discountFile;
    const int linesBefore = m_errorLines;
    openDiscounts(discounts);
    if (m_errorLines != linesBefore)
        return false;
    if (discountFile.isEmpty())
        m_lifecycle.addShippedDiscountYears();
    return openBills(billFile, chart);
}
