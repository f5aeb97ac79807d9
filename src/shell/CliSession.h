#pragma once

#include "editing/BillFileLifecycle.h"
#include "editing/BillWorkspace.h"
#include "shell/CliCommands.h"
#include "shell/CliPrompts.h"

// Opens what start-up opens, for the headless verbs. Every error line is
// echoed to context.err as it is written.
class CliSession {
public:
    explicit CliSession(CliContext &context);
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    BillWorkspace &workspace() { return m_workspace; }
    BillFileLifecycle &lifecycle() { return m_lifecycle; }

    // Start-up's and the exit button's steps, as the window takes them.
    bool openDiscounts(const QString &file) { return m_lifecycle.openDiscounts(file); }
    bool openBills(const QString &file, BillFileLifecycle::Chart chart = BillFileLifecycle::Chart::Rebuilt)
    {
        return m_lifecycle.openBills(file, chart);
    }
    bool exit() { return m_lifecycle.exit(); }
    // The discount table (the given file, or the program folder's) and the
    // bill file, opened in the order start-up opens them: a discount file
    // that fails to load ends start-up before any bill file is opened.
    // Returns whether both steps went through without an error line. A verb
    // that draws no chart skips its rebuild.
    bool startUp(const QString &discountFile, const QString &billFile,
        BillFileLifecycle::Chart chart = BillFileLifecycle::Chart::Rebuilt);

    // Lines written to errorlog so far, notes left out.
    int errorLineCount() const { return m_errorLines; }

private:
    CliContext &m_context;
    CliPrompts m_prompts;
    BillWorkspace m_workspace;
    BillFileLifecycle m_lifecycle;
    int m_errorLines = 0;
};
