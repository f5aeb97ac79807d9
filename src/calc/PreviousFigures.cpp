/*
 * Collects the figures by moving the table's own cursor one bill back, reading there through a
 * CurrentBill and moving forward again. Unstored edits are posted before the cursor leaves the
 * bill. With a record number of 1 or less the cursor stays put.
 */
#include "calc/PreviousFigures.h"

#include "calc/CalculationInputs.h"
#include "calc/CurrentBill.h"
#include "data/CsvTable.h"

PreviousFigures PreviousFigures::read(CsvTable &bills)
{
    namespace In = CalculationInputs;
    // Bound to the table, not to a row, so the same object reads whichever bill the cursor is on.
    CurrentBill bill(bills);
    PreviousFigures figures;
    const int n = bills.recordNumber();
    if (n > 1) {
        if (bills.state() == CsvTable::State::Edit && bills.isModified()) {
            // The store hooks may leave another bill current.
            bills.post();
            bills.setRecordNumber(n);
        }
        bills.setRecordNumber(n - 1);
        figures.prevbalance = bill.number(In::billBefore(BillFields::Egyenleg));
        figures.prevlastreading = bill.number(In::billBefore(BillFields::UtolsoOraallas));
        figures.prevdiscountyear = bill.whole(In::billBefore(BillFields::KedvezmenyEve));
        figures.prevaftersettlement = bill.whole(In::billBefore(BillFields::ElszamoloUtaniSzamla));
        figures.prevremainingreal = bill.number(In::billBefore(BillFields::KedvezmenyMaradekValos));
        figures.prevremainingmvm = bill.number(In::billBefore(BillFields::KedvezmenyMaradekMvm));
        bills.setRecordNumber(n);
    } else {
        // The first bill carries the opening reading and balances itself.
        figures.prevlastreading = bill.number(In::firstBill(BillFields::UtolsoOraallas));
        // The balance, discount year and settlement mark are not read here and keep their defaults
        // of 0.
        figures.prevremainingreal = bill.number(In::firstBill(BillFields::KedvezmenyMaradekValos));
        figures.prevremainingmvm = bill.number(In::firstBill(BillFields::KedvezmenyMaradekMvm));
    }
    return figures;
}
