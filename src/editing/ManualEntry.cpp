#include "editing/ManualEntry.h"

#include "data/BillFields.h"
#include "data/ClosedBillLine.h"
#include "editing/BillWorkspace.h"

namespace ManualEntry {

void SpeedButton1Click(BillWorkspace &workspace, const CloseRequest &askToClose)
{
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
}

void SpeedButton2Click(BillWorkspace &workspace, const CloseRequest &askToClose)
{
    workspace.CsvData1().cancel();
    askToClose();
}

void FormCloseQuery(BillWorkspace &workspace, bool &canClose)
{
    workspace.CsvData1().cancel();
    canClose = true;
}

} // namespace ManualEntry
