#pragma once

#include <QString>

// A check of the calculation that ends the run with a message line instead of
// an error line. Deliberately not a std::exception, so no error guard on the
// way can mistake it for a failure.
struct CalculationStop {
    QString message;
};

namespace CalculationMessages {
inline const QString MissingDate = QStringLiteral("Hiányzó dátum!");
inline const QString WrongDate = QStringLiteral("Hibás dátum!");
inline const QString MissingFlatQuantity = QStringLiteral("Hiányzó átalány mennyiség!");
inline const QString MissingDiscountYear = QStringLiteral("Hiányzó kedvezmény éve!");
inline const QString MissingDiscountPeriod
    = QStringLiteral("Hiányzó kedvezményes időszak dátum az alapbeállításoknál!");
inline const QString WrongDiscountPeriod = QStringLiteral("Hibás kedvezményes időszak dátum az alapbeállításoknál!");
} // namespace CalculationMessages
