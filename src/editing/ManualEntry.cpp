#include "editing/ManualEntry.h"

#include "data/BillFields.h"
#include "data/ClosedBillLine.h"
#include "editing/BillWorkspace.h"
#include "editing/ErrorReport.h"

namespace ManualEntry {

bool beginEditing(BillWorkspace &workspace)
{
    return workspace.errorlog().guard([&] { workspace.CsvData1().edit(); });
}

void acceptEdits(BillWorkspace &workspace, const CloseRequest &askToClose)
{
    ErrorReport::guard(workspace.prompts(), [&] {
        CsvTable &bills = workspace.CsvData1();
        // The box that still has the focus has not written yet, so a "1" just
        // typed into "Lezárt" is judged by the before-store guard, not here.
        if (BillFields::isSet(bills.fieldByName(BillFields::Lezart).text())) {
            ClosedBillLine::append(bills, workspace.errorlog());
            return;
        }
        bills.post();
        bills.commitPendingUpdates();
        askToClose();
        workspace.moveToSelectedRecord();
    });
}

void cancelEdits(BillWorkspace &workspace, const CloseRequest &askToClose)
{
    ErrorReport::guard(workspace.prompts(), [&] {
        workspace.CsvData1().cancel();
        askToClose();
    });
}

void cancelOnClose(BillWorkspace &workspace, bool &canClose)
{
    ErrorReport::guard(workspace.prompts(), [&] {
        workspace.CsvData1().cancel();
        canClose = true;
    });
}

} // namespace ManualEntry
