#include "calc/AmountSteps.h"

#include "calc/CalculationInputs.h"
#include "calc/CurrentBill.h"
#include "data/BillFields.h"

using namespace BillFields;
using namespace CheckedMath;
namespace In = CalculationInputs;

namespace AmountSteps {

namespace {
// Value added tax of 27 %, applied to the prices and to the base fee alike.
constexpr double kGross = 1.27;
} // namespace

void correctedCategoryI(CurrentBill &bill)
{
    const double corrected = minus(bill.number(ArkategoriaI), bill.number(HianyzoKedvezmeny));
    if (corrected > 0)
        bill.writeRounded(ArkategoriaIKorrigalt, corrected);
    else
        bill.write(ArkategoriaIKorrigalt, QStringLiteral("0"));
}

void categoryII(CurrentBill &bill)
{
    // Left negative when category I exceeds the heat quantity, as it comes.
    bill.writeRounded(ArkategoriaII, minus(bill.number(Homennyiseg), bill.number(ArkategoriaIKorrigalt)));
}

void billAmount(CurrentBill &bill)
{
    // A settlement bill reads no price at all.
    if (bill.text(In::thisBill(Statusz)) == BillFields::Settlement) {
        bill.write(Szamla, QStringLiteral("0"));
        return;
    }
    const double quantityI = bill.number(ArkategoriaIKorrigalt);
    const double p1 = times(bill.number(In::thisBill(ArkategoriaINettoAra)), quantityI);
    const double quantityII = bill.number(ArkategoriaII);
    const double p2 = times(bill.number(In::thisBill(ArkategoriaIINettoAra)), quantityII);
    const double s = times(plus(p2, p1), kGross);
    const double t = plus(times(bill.number(In::thisBill(Alapdij)), kGross), s);
    bill.writeRounded(Szamla, t);
}

void stornoCredit(CurrentBill &bill)
{
    if (bill.text(In::thisBill(Statusz)) == BillFields::Storno)
        bill.copy(SztornoEsElszamolo, Szamla);
    else
        bill.write(SztornoEsElszamolo, QStringLiteral("0"));
}

void payable(CurrentBill &bill, double prevbalance)
{
    const QString status = bill.text(In::thisBill(Statusz));
    if (status == BillFields::Storno || status == BillFields::Settlement) {
        bill.write(Fizetendo, QStringLiteral("0"));
        return;
    }
    const double amount = bill.number(Szamla);
    if (amount < prevbalance)
        bill.write(Fizetendo, QStringLiteral("0"));
    else
        bill.writeRounded(Fizetendo, minus(amount, prevbalance));
}

void balance(CurrentBill &bill, double prevbalance)
{
    // A bill that exceeds the credit carried in uses it up and leaves only its
    // own storno credit; one the credit covers leaves the rest of it as well.
    if (bill.number(Fizetendo) > prevbalance || bill.number(Szamla) > prevbalance) {
        bill.copy(Egyenleg, SztornoEsElszamolo);
        return;
    }
    bill.writeRounded(Egyenleg, plus(minus(prevbalance, bill.number(Szamla)), bill.number(SztornoEsElszamolo)));
}

void run(CurrentBill &bill, double prevbalance)
{
    correctedCategoryI(bill);
    categoryII(bill);
    billAmount(bill);
    stornoCredit(bill);
    payable(bill, prevbalance);
    balance(bill, prevbalance);
}

} // namespace AmountSteps
