#pragma once

class CsvTable;
class CurrentBill;

// The bill's period, flat-rate quantities and share of the annual discount.
// Every check that stops a run with a message lives here; a stop is thrown as
// CalculationStop, anything else that fails as the error it is.
namespace PeriodSteps {

void baseFeeDefault(CurrentBill &bill);
void periodDays(CurrentBill &bill);
void correctedQuantity(CurrentBill &bill);
void heatQuantity(CurrentBill &bill);
void discountYearPresent(CurrentBill &bill);
// Scans every row of the discount table; the last row of the bill's year wins.
void discountYearLookup(CurrentBill &bill, CsvTable &discounts);
void discountedShare(CurrentBill &bill);

// All of the above, in their order.
void run(CurrentBill &bill, CsvTable &discounts);

} // namespace PeriodSteps
