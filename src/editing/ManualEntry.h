#pragma once

#include <functional>

class BillWorkspace;

// What the manual data entry dialog's buttons and its closing do, without
// the dialog: the dialog passes how to ask it to close, which takes effect
// once the handler has returned. The buttons' and the closing's errors go to
// the general error report (an error box), the opening's to errorlog.
namespace ManualEntry {

using CloseRequest = std::function<void()>;

// Before the dialog is shown: the current bill goes into edit state.
// Returns false, with the error line, when it cannot (no bill file open),
// and the dialog is then not shown.
bool beginEditing(BillWorkspace &workspace);
// OK. A closed bill only gets the closed-bill line and stays in edit state
// with the user's changes; any other bill is stored, the dialog is asked to
// close and the bill at selectedrec becomes current (none named: the
// current bill stays).
void acceptEdits(BillWorkspace &workspace, const CloseRequest &askToClose);
// "Mégse": the pending changes are dropped and the dialog asked to close.
void cancelEdits(BillWorkspace &workspace, const CloseRequest &askToClose);
// Whatever closes the dialog drops the pending changes; closing is always allowed.
void cancelOnClose(BillWorkspace &workspace, bool &canClose);

} // namespace ManualEntry
