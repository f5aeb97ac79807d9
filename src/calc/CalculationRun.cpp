#include "CalculationRun.h"

#include "AmountSteps.h"
#include "BillFields.h"
#include "CalculationStop.h"
#include "ClosedBillLine.h"
#include "CsvTable.h"
#include "CurrentBill.h"
#include "ErrorLog.h"
#include "PeriodSteps.h"
#include "PreviousFigures.h"
#include "ReadingSteps.h"

namespace {

// Stores the bill being edited and returns the record number it was stored
// at. The after-store hooks rewrite the file and rebuild the chart, which
// leaves some other bill current, and a new bill has no record number before
// it is stored; so the number is taken when the table re-reads the stored row,
// before the first move the hooks make.
int storeAndLocate(CsvTable &bills)
{
    int position = 0;
    bool moved = false;
    const int observer = bills.addObserver([&](CsvTable &table, const TableEvent &event) {
        if (moved)
            return;
        if (event.kind == TableEvent::Kind::Reread)
            position = table.recordNumber();
        else if (event.kind == TableEvent::Kind::CurrentChanged && position > 0)
            moved = true;
    });
    try {
        bills.post();
    } catch (...) {
        bills.removeObserver(observer);
        throw;
    }
    bills.removeObserver(observer);
    return position;
}

} // namespace

bool calculateoneClick(CsvTable &bills, CsvTable &discounts, ErrorLog &errorlog, int selectedrec)
{
    using namespace BillFields;
    try {
        CurrentBill bill(bills);
        if (bill.flag(Lezart)) {
            ClosedBillLine::append(bills, errorlog);
            return false;
        }
        const PreviousFigures prev = PreviousFigures::read(bills);
        bills.edit();

        PeriodSteps::run(bill, discounts);
        ReadingSteps::run(bill, prev);
        AmountSteps::run(bill, prev.prevbalance);

        const int computed = storeAndLocate(bills);
        bills.commitPendingUpdates();
        // With no bill selected (or the selected one gone) the computed bill
        // is the one to show.
        if (selectedrec >= 1 && selectedrec <= bills.recordCount())
            bills.setRecordNumber(selectedrec);
        else if (computed >= 1)
            bills.setRecordNumber(computed);
        return true;
    } catch (const CalculationStop &stop) {
        errorlog.appendMessage(stop.message);
    } catch (...) {
        errorlog.appendCurrentException();
    }
    return false;
}
