#pragma once

class CurrentBill;
struct PreviousFigures;

// Meter readings and the two running balances of the annual discount, chained
// from the previous bill's figures. None of these steps stops with a message.
namespace ReadingSteps {

void lastReading(CurrentBill &bill, const PreviousFigures &prev);
void realConsumption(CurrentBill &bill, const PreviousFigures &prev);
void realDiscountedConsumption(CurrentBill &bill);
void afterSettlementMark(CurrentBill &bill, const PreviousFigures &prev);
void remainingReal(CurrentBill &bill, const PreviousFigures &prev);
void remainingMvm(CurrentBill &bill, const PreviousFigures &prev);
void missingDiscount(CurrentBill &bill);

// All of the above, in their order.
void run(CurrentBill &bill, const PreviousFigures &prev);

} // namespace ReadingSteps
