/*
 * Takes a refused bill's start and end dates from the table, either through the current record's
 * fields or from a stored row, and passes them to the log.
 */
#include "data/ClosedBillLine.h"

#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/ErrorLog.h"

namespace ClosedBillLine {

void append(CsvTable &bills, ErrorLog &log)
{
    log.appendClosedBill(
        bills.fieldByName(BillFields::KezdoDatum).text(), bills.fieldByName(BillFields::ZaroDatum).text());
}

void append(CsvTable &bills, int row, ErrorLog &log)
{
    // storedText wants column numbers, so the names are resolved first.
    const int start = bills.fieldByName(BillFields::KezdoDatum).index();
    const int end = bills.fieldByName(BillFields::ZaroDatum).index();
    log.appendClosedBill(bills.storedText(row, start), bills.storedText(row, end));
}

} // namespace ClosedBillLine
