#pragma once

#include "BillWorkspace.h"
#include "CliCommands.h"
#include "CliPrompts.h"

// Opens what start-up opens, for the headless verbs. Every error line is
// echoed to context.err as it is written.
class CliSession {
public:
    explicit CliSession(CliContext &context);
    CliSession(const CliSession &) = delete;
    CliSession &operator=(const CliSession &) = delete;

    BillWorkspace &workspace() { return m_workspace; }

    // As start-up: a missing file leaves CSVData2 closed with no error line;
    // otherwise close, set the file name, open. Failures become error lines.
    // Returns whether the discount table is open.
    bool openDiscounts(const QString &file);
    // As start-up: close CsvData1, set the file name, open, show the path in
    // the status bar and rebuild the chart. Failures become error lines and
    // skip the later steps. Returns whether all of it was done.
    bool openBills(const QString &file);
    // As the exit button: close CsvData1, then CSVData2, each writing itself
    // back; stops at the first failure. Returns whether both closed.
    bool exit();

    // Lines written to errorlog so far.
    int errorLineCount() const { return m_errorLines; }

private:
    CliContext &m_context;
    CliPrompts m_prompts;
    BillWorkspace m_workspace;
    int m_errorLines = 0;
};
