#include "CurrentBill.h"

double CurrentBill::numberOrZero(const QString &field)
{
    const QString value = text(field);
    return value.isEmpty() ? 0.0 : forms().toNumber(value);
}

qint32 CurrentBill::wholeOrZero(const QString &field)
{
    const QString value = text(field);
    return value.isEmpty() ? 0 : forms().toWhole(value);
}
