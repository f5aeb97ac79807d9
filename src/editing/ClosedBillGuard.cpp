#include "ClosedBillGuard.h"

#include "BillFields.h"
#include "CsvTable.h"
#include "ErrorLog.h"

void ClosedBillGuard::appendLine(CsvTable &bills, ErrorLog &log)
{
    const QString start = bills.fieldByName(BillFields::KezdoDatum).text();
    const QString end = bills.fieldByName(BillFields::ZaroDatum).text();
    log.appendClosedBill(start, end);
}

bool ClosedBillGuard::check(CsvTable &bills, bool closedtoggle, ErrorLog &log)
{
    // Read from the values about to be stored, so unlocking a bill by
    // changing "Lezárt" itself gets through.
    if (!isClosed(bills.fieldByName(BillFields::Lezart).text()) || closedtoggle)
        return false;
    appendLine(bills, log);
    bills.cancel();
    return true;
}
