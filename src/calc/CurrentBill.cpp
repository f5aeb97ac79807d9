/*
 * Reads a bill's field as its input row describes it: the row's kind is asserted first, and an
 * empty field that is not needed counts as 0 for the two number types.
 */
#include "calc/CurrentBill.h"

using Kind = CalculationInput::Kind;

bool CurrentBill::flag(const CalculationInput &input)
{
    Q_ASSERT(input.kind == Kind::Flag);
    return flag(input.field);
}

double CurrentBill::number(const CalculationInput &input)
{
    Q_ASSERT(input.kind == Kind::Number);
    return !input.isNeeded() && isEmpty(input.field) ? 0.0 : number(input.field);
}

qint32 CurrentBill::whole(const CalculationInput &input)
{
    Q_ASSERT(input.kind == Kind::Whole);
    const QString value = text(input.field);
    return value.isEmpty() && !input.isNeeded() ? 0 : forms().toWhole(value);
}

QDateTime CurrentBill::date(const CalculationInput &input)
{
    Q_ASSERT(input.kind == Kind::Date);
    return date(input.field);
}
