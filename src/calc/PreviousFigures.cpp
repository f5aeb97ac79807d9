#include "calc/PreviousFigures.h"

#include "calc/CalculationInputs.h"
#include "calc/CurrentBill.h"
#include "data/CsvTable.h"

PreviousFigures PreviousFigures::read(CsvTable &bills)
{
    namespace In = CalculationInputs;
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
        figures.prevbalance = bill.number(In::PrevEgyenleg);
        figures.prevlastreading = bill.number(In::PrevUtolsoOraallas);
        figures.prevdiscountyear = bill.whole(In::PrevKedvezmenyEve);
        figures.prevaftersettlement = bill.whole(In::PrevElszamoloUtaniSzamla);
        figures.prevremainingreal = bill.number(In::PrevKedvezmenyMaradekValos);
        figures.prevremainingmvm = bill.number(In::PrevKedvezmenyMaradekMvm);
        bills.setRecordNumber(n);
    } else {
        // The first bill carries the opening reading and balances itself.
        figures.prevlastreading = bill.number(In::FirstUtolsoOraallas);
        figures.prevremainingreal = bill.number(In::FirstKedvezmenyMaradekValos);
        figures.prevremainingmvm = bill.number(In::FirstKedvezmenyMaradekMvm);
    }
    return figures;
}
