/*
 * Takes the stored end date of the row before the one being inserted and derives the new row's
 * period from it; a missing field, row or date returns before either field is written.
 */
#include "editing/PeriodProposal.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"

namespace PeriodProposal {

void fill(CsvTable &bills)
{
    if (bills.state() != CsvTable::State::Insert)
        return;
    // The new row stands where it goes; the bill before it is the stored row before that place.
    const int before = bills.currentRow() - 1;
    const int endField = bills.findField(BillFields::ZaroDatum);
    if (before < 0 || before >= bills.recordCount() || endField < 0 || bills.findField(BillFields::KezdoDatum) < 0)
        return;
    QDate end;
    try {
        end = bills.forms().toDateTime(bills.storedText(before, endField).trimmed()).date();
    } catch (const AppError &) {
        return;
    }
    if (!end.isValid())
        return;
    const QDate start = end.addDays(1);
    // An end on 31 January gives 1 February to that month's last day; an end on 15 March gives 16
    // to 31 March.
    const QDate monthEnd(start.year(), start.month(), start.daysInMonth());
    const auto text = [&](const QDate &date) {
        return bills.forms().fromDateTime(LocaleForms::makeDateTime(date.year(), date.month(), date.day()));
    };
    bills.fieldByName(BillFields::KezdoDatum).setText(text(start));
    bills.fieldByName(BillFields::ZaroDatum).setText(text(monthEnd));
}

} // namespace PeriodProposal
