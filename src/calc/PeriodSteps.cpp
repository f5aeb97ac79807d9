#include "calc/PeriodSteps.h"

#include "calc/CalculationInputs.h"
#include "calc/CalculationStop.h"
#include "calc/CurrentBill.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"

#include <QHash>

using namespace BillFields;
using namespace CheckedMath;
namespace In = CalculationInputs;

namespace PeriodSteps {

void baseFeeDefault(CurrentBill &bill)
{
    if (bill.isEmpty(In::thisBill(Alapdij)))
        bill.write(Alapdij, QStringLiteral("0"));
}

void periodDays(CurrentBill &bill)
{
    if (bill.isEmpty(In::thisBill(KezdoDatum)) || bill.isEmpty(In::thisBill(ZaroDatum)))
        throw CalculationStop{CalculationMessages::MissingDate};
    const QDateTime start = bill.date(In::thisBill(KezdoDatum));
    const QDateTime end = bill.date(In::thisBill(ZaroDatum));
    if (end < start)
        throw CalculationStop{CalculationMessages::WrongDate};
    bill.writeWhole(NapokSzama, LocaleForms::daysBetween(start, end));
}

void correctedQuantity(CurrentBill &bill)
{
    if (bill.isEmpty(In::thisBill(AtalanyMennyiseg)))
        throw CalculationStop{CalculationMessages::MissingFlatQuantity};
    const double factor = bill.number(In::thisBill(AtalanyKorrekciosTenyezo));
    const double quantity = bill.number(In::thisBill(AtalanyMennyiseg));
    bill.writeRounded(KorrigaltMennyiseg, times(factor, quantity));
}

void heatQuantity(CurrentBill &bill)
{
    const double heatingValue = bill.number(In::thisBill(AtalanyFutoertek));
    const double corrected = bill.number(KorrigaltMennyiseg);
    bill.writeRounded(Homennyiseg, times(heatingValue, corrected));
}

void discountYearPresent(CurrentBill &bill)
{
    if (bill.isEmpty(In::thisBill(KedvezmenyEve)))
        throw CalculationStop{CalculationMessages::MissingDiscountYear};
}

namespace {

// Reads the discount table's current row for the bill's year, as the walk
// over every row does for each row of that year.
void takeDiscountRow(CurrentBill &bill, CurrentBill &row)
{
    bill.write(EvesKedvezmeny, row.text(DiscountFields::Mennyiseg));
    if (row.isEmpty(DiscountFields::KezdoDatum) || row.isEmpty(DiscountFields::ZaroDatum))
        throw CalculationStop{CalculationMessages::MissingDiscountPeriod};
    const QDateTime start = row.date(DiscountFields::KezdoDatum);
    const QDateTime end = row.date(DiscountFields::ZaroDatum);
    // A discount period of a single day is as wrong as a reversed one.
    if (!(end > start))
        throw CalculationStop{CalculationMessages::WrongDiscountPeriod};
    bill.writeWhole(EvesNapokSzama, LocaleForms::daysBetween(start, end) + 1);
}

// The rows of each discount year, made once for each state of the table: a
// check or a run over every bill looks a year up for each bill, and a walk
// over all the years each time grows with bills times years.
const QList<int> *rowsOfYear(const CsvTable &discounts, const QString &year)
{
    struct Index {
        quint64 revision = 0;
        QHash<QString, QList<int>> rows;
    };
    thread_local Index index;
    const int field = discounts.findField(DiscountFields::KedvezmenyEve);
    if (field < 0)
        return nullptr;
    if (index.revision != discounts.revision()) {
        index.rows.clear();
        for (int row = 0; row < discounts.recordCount(); ++row)
            index.rows[discounts.storedText(row, field)].append(row);
        index.revision = discounts.revision();
    }
    static const QList<int> none;
    const auto found = index.rows.constFind(year);
    return found == index.rows.cend() ? &none : &*found;
}

} // namespace

void discountYearLookup(CurrentBill &bill, CsvTable &discounts)
{
    const QString year = bill.text(In::thisBill(KedvezmenyEve));
    CurrentBill row(discounts);
    discounts.first();
    const QList<int> *rows = discounts.state() == CsvTable::State::Browse ? rowsOfYear(discounts, year) : nullptr;
    if (rows == nullptr) {
        // No year column: the walk fails on it as it always has.
        while (!discounts.atEnd()) {
            if (row.text(DiscountFields::KedvezmenyEve) == year)
                takeDiscountRow(bill, row);
            discounts.next();
        }
        return;
    }
    for (const int match : *rows) {
        discounts.setRecordNumber(match + 1);
        takeDiscountRow(bill, row);
    }
    // Where the walk over every row ends.
    discounts.last();
    discounts.next();
}

void discountedShare(CurrentBill &bill)
{
    if (bill.text(In::thisBill(Statusz)) == BillFields::Settlement) {
        bill.write(ArkategoriaI, QStringLiteral("0"));
        return;
    }
    const double annual = bill.number(EvesKedvezmeny);
    const double annualDays = bill.number(EvesNapokSzama);
    // Both ends of the bill's period count here.
    const double days = static_cast<double>(qint64(bill.whole(NapokSzama)) + 1);
    const double discountshare = times(dividedBy(annual, annualDays), days);
    const double heat = bill.number(Homennyiseg);
    bill.writeRounded(ArkategoriaI, heat < discountshare ? heat : discountshare);
}

void run(CurrentBill &bill, CsvTable &discounts)
{
    baseFeeDefault(bill);
    periodDays(bill);
    correctedQuantity(bill);
    heatQuantity(bill);
    discountYearPresent(bill);
    discountYearLookup(bill, discounts);
    discountedShare(bill);
}

} // namespace PeriodSteps
