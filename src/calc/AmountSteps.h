#pragma once

class CurrentBill;

// Price categories, the bill amount and the money chained from bill to bill
// through the balance carried in (prevbalance). No step here stops with a
// message.
namespace AmountSteps {

void correctedCategoryI(CurrentBill &bill);
void categoryII(CurrentBill &bill);
void billAmount(CurrentBill &bill);
void stornoCredit(CurrentBill &bill);
void payable(CurrentBill &bill, double prevbalance);
void balance(CurrentBill &bill, double prevbalance);

// All of the above, in their order.
void run(CurrentBill &bill, double prevbalance);

} // namespace AmountSteps
