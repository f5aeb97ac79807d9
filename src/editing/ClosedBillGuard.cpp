#include "editing/ClosedBillGuard.h"

#include "data/BillFields.h"
#include "data/ClosedBillLine.h"
#include "data/CsvTable.h"

bool ClosedBillGuard::check(CsvTable &bills, bool closedtoggle, ErrorLog &log)
{
    // Read from the values about to be stored, so unlocking a bill by
    // changing "Lezárt" itself gets through.
    if (!BillFields::isSet(bills.fieldByName(BillFields::Lezart).text()) || closedtoggle)
        return false;
    ClosedBillLine::append(bills, log);
    bills.cancel();
    return true;
}
