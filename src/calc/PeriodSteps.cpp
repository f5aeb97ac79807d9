#include "calc/PeriodSteps.h"

#include "calc/CalculationInputs.h"
#include "calc/CalculationStop.h"
#include "calc/CurrentBill.h"
#include "data/BillFields.h"

using namespace BillFields;
using namespace CheckedMath;
namespace In = CalculationInputs;

namespace PeriodSteps {

void baseFeeDefault(CurrentBill &bill)
{
    if (bill.isEmpty(In::Alapdij))
        bill.write(Alapdij, QStringLiteral("0"));
}

void periodDays(CurrentBill &bill)
{
    if (bill.isEmpty(In::KezdoDatum) || bill.isEmpty(In::ZaroDatum))
        throw CalculationStop{CalculationMessages::MissingDate};
    const QDateTime start = bill.date(In::KezdoDatum);
    const QDateTime end = bill.date(In::ZaroDatum);
    if (end < start)
        throw CalculationStop{CalculationMessages::WrongDate};
    bill.writeWhole(NapokSzama, LocaleForms::daysBetween(start, end));
}

void correctedQuantity(CurrentBill &bill)
{
    if (bill.isEmpty(In::AtalanyMennyiseg))
        throw CalculationStop{CalculationMessages::MissingFlatQuantity};
    const double factor = bill.number(In::AtalanyKorrekciosTenyezo);
    const double quantity = bill.number(In::AtalanyMennyiseg);
    bill.writeRounded(KorrigaltMennyiseg, times(factor, quantity));
}

void heatQuantity(CurrentBill &bill)
{
    const double heatingValue = bill.number(In::AtalanyFutoertek);
    const double corrected = bill.number(KorrigaltMennyiseg);
    bill.writeRounded(Homennyiseg, times(heatingValue, corrected));
}

void discountYearPresent(CurrentBill &bill)
{
    if (bill.isEmpty(In::KedvezmenyEve))
        throw CalculationStop{CalculationMessages::MissingDiscountYear};
}

void discountYearLookup(CurrentBill &bill, CsvTable &discounts)
{
    const QString year = bill.text(In::KedvezmenyEve);
    CurrentBill row(discounts);
    discounts.first();
    while (!discounts.atEnd()) {
        if (row.text(DiscountFields::KedvezmenyEve) == year) {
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
        discounts.next();
    }
}

void discountedShare(CurrentBill &bill)
{
    if (bill.text(In::Statusz) == BillFields::Settlement) {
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
