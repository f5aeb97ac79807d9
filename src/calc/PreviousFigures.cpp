#include "PreviousFigures.h"

#include "BillFields.h"
#include "CsvTable.h"
#include "CurrentBill.h"

PreviousFigures PreviousFigures::read(CsvTable &bills)
{
    using namespace BillFields;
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
        figures.prevbalance = bill.numberOrZero(Egyenleg);
        figures.prevlastreading = bill.numberOrZero(UtolsoOraallas);
        figures.prevdiscountyear = bill.wholeOrZero(KedvezmenyEve);
        figures.prevaftersettlement = bill.wholeOrZero(ElszamoloUtaniSzamla);
        figures.prevremainingreal = bill.numberOrZero(KedvezmenyMaradekValos);
        figures.prevremainingmvm = bill.numberOrZero(KedvezmenyMaradekMvm);
        bills.setRecordNumber(n);
    } else {
        // The first bill carries the opening reading and balances itself.
        figures.prevlastreading = bill.number(UtolsoOraallas);
        figures.prevremainingreal = bill.number(KedvezmenyMaradekValos);
        figures.prevremainingmvm = bill.number(KedvezmenyMaradekMvm);
    }
    return figures;
}
