/*
 * Works out a bill's meter reading, its consumption and its two discount balances, with each step
 * writing fields that later steps read back from the bill. This makes the order in run binding.
 * What comes from the bill before arrives ready in PreviousFigures, so no step moves the cursor.
 * EvesKedvezmeny and ArkategoriaI are read but not written here, so they must be filled in
 * beforehand.
 */
#include "calc/ReadingSteps.h"

#include "calc/CalculationInputs.h"
#include "calc/CurrentBill.h"
#include "calc/PreviousFigures.h"
#include "data/BillFields.h"

#include <cmath>

using namespace BillFields;
using namespace CheckedMath;
namespace In = CalculationInputs;

namespace ReadingSteps {

void lastReading(CurrentBill &bill, const PreviousFigures &prev)
{
    // Without a reading the previous one is carried on, so the next bill still has one to count
    // from. A typed reading is copied as text; if it is no number, realConsumption is the step
    // that fails.
    if (bill.isEmpty(In::thisBill(Oraallas)))
        bill.write(UtolsoOraallas, bill.forms().fromNumber(prev.prevlastreading));
    else
        bill.copy(UtolsoOraallas, In::thisBill(Oraallas).field);
}

void realConsumption(CurrentBill &bill, const PreviousFigures &prev)
{
    const double reading = bill.number(UtolsoOraallas);
    // A reading below the previous one (a new meter) consumes nothing.
    if (reading > prev.prevlastreading)
        bill.writeRounded(ValosFogyasztas, minus(reading, prev.prevlastreading));
    else
        bill.write(ValosFogyasztas, QStringLiteral("0"));
}

void realDiscountedConsumption(CurrentBill &bill)
{
    const double factor = bill.number(In::thisBill(KorrekciosTenyezo));
    const double consumption = bill.number(ValosFogyasztas);
    const double heatingValue = bill.number(In::thisBill(Futoertek));
    // Only the final product is rounded here, but the consumption was already rounded when it was
    // stored.
    bill.writeRounded(ValosKedvezmenyesFogyasztas, times(times(factor, consumption), heatingValue));
}

void afterSettlementMark(CurrentBill &bill, const PreviousFigures &prev)
{
    // A settlement in 2024 writes 1, later 2024 bills inherit it, and the first 2025 bill goes
    // back to 0. The year is compared as text with the plain digits of the previous one.
    if (bill.text(In::thisBill(Statusz)) == BillFields::Settlement)
        bill.write(ElszamoloUtaniSzamla, QStringLiteral("1"));
    else if (bill.text(In::thisBill(KedvezmenyEve)) != LocaleForms::whole(prev.prevdiscountyear))
        bill.write(ElszamoloUtaniSzamla, QStringLiteral("0"));
    else
        bill.writeWhole(ElszamoloUtaniSzamla, prev.prevaftersettlement);
}

void remainingReal(CurrentBill &bill, const PreviousFigures &prev)
{
    // An opening bill starts at the full annual amount without deducting its own consumption. From
    // 1000, a next bill with 150 leaves 850; nothing stops the balance from going below zero.
    if (bill.flag(In::thisBill(KedvezmenyNyito)))
        bill.copy(KedvezmenyMaradekValos, EvesKedvezmeny);
    else
        bill.writeRounded(
            KedvezmenyMaradekValos, minus(prev.prevremainingreal, bill.number(ValosKedvezmenyesFogyasztas)));
}

void remainingMvm(CurrentBill &bill, const PreviousFigures &prev)
{
    // The previous bill's mark decides: a settlement bill itself is still
    // counted by its metered consumption, the bills after it by category I.
    if (bill.flag(In::thisBill(KedvezmenyNyito)))
        bill.copy(KedvezmenyMaradekMvm, EvesKedvezmeny);
    else if (prev.prevaftersettlement == 0)
        bill.writeRounded(KedvezmenyMaradekMvm, minus(prev.prevremainingmvm, bill.number(ValosKedvezmenyesFogyasztas)));
    else
        bill.writeRounded(KedvezmenyMaradekMvm, minus(prev.prevremainingmvm, bill.number(ArkategoriaI)));
}

void missingDiscount(CurrentBill &bill)
{
    const double remaining = bill.number(KedvezmenyMaradekMvm);
    // Rounded before the sign is dropped, so -2.5 gives 2 and -0.5 gives 0.
    if (remaining < 0)
        bill.writeRounded(HianyzoKedvezmeny, std::fabs(std::nearbyint(remaining)));
    else
        bill.write(HianyzoKedvezmeny, QStringLiteral("0"));
}

void run(CurrentBill &bill, const PreviousFigures &prev)
{
    lastReading(bill, prev);
    realConsumption(bill, prev);
    realDiscountedConsumption(bill);
    // Writing the mark before the balances does not affect them, as remainingMvm looks at prev and
    // not at this field.
    afterSettlementMark(bill, prev);
    remainingReal(bill, prev);
    remainingMvm(bill, prev);
    missingDiscount(bill);
}

} // namespace ReadingSteps
