#include "calc/CalculationRun.h"

#include "calc/AmountSteps.h"
#include "calc/CalculationInputs.h"
#include "calc/CalculationStop.h"
#include "calc/CurrentBill.h"
#include "calc/PeriodSteps.h"
#include "calc/PreviousFigures.h"
#include "calc/ReadingSteps.h"
#include "data/ClosedBillLine.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"

bool calculateoneClick(CsvTable &bills, CsvTable &discounts, ErrorLog &errorlog, int selectedrec)
{
    try {
        CurrentBill bill(bills);
        if (bill.flag(CalculationInputs::thisBill(BillFields::Lezart))) {
            ClosedBillLine::append(bills, errorlog);
            return false;
        }
        const PreviousFigures prev = PreviousFigures::read(bills);
        bills.edit();

        PeriodSteps::run(bill, discounts);
        ReadingSteps::run(bill, prev);
        AmountSteps::run(bill, prev.prevbalance);

        bills.post();
        // A new bill has no number before it is stored, and the hooks leave
        // another bill current: the table remembers where the store landed.
        const int computed = bills.lastStoredRecord();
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
