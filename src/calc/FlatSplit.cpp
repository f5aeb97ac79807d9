#include "calc/FlatSplit.h"

#include "data/AppError.h"
#include "data/LocaleForms.h"

namespace {

qint64 periodDays(const QDate &from, const QDate &to)
{
    // A cleared picker holds no date, so there is nothing to subtract.
    if (!from.isValid() || !to.isValid())
        throw AppError::invalidOperation();
    return LocaleForms::daysBetween(QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to, QTime(0, 0), Qt::UTC));
}

} // namespace

namespace FlatSplit {

Shares compute(const Input &input, const LocaleForms &forms)
{
    const qint64 len1 = periodDays(input.date1, input.date2);
    const qint64 len2 = periodDays(input.date3, input.date4);
    const double q = forms.toNumber(input.q0);
    const qint32 d1 = forms.toWhole(input.day1);
    const qint32 d2 = forms.toWhole(input.day2);

    // Missed days lower the shares, not the per-day quantity.
    const double p = LocaleForms::divide(q, static_cast<double>(len1 + len2));
    const double first1 = LocaleForms::checked(static_cast<double>(len1) * p);
    const double first2 = LocaleForms::checked(p * d1);
    const double second1 = LocaleForms::checked(static_cast<double>(len2) * p);
    const double second2 = LocaleForms::checked(p * d2);
    return {LocaleForms::rounded(first1 - first2), LocaleForms::rounded(second1 - second2)};
}

} // namespace FlatSplit
