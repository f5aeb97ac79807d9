// The number and date readings of both locales on any text: each reads or
// throws the conversion error, no reading gives infinity or NaN, and a number
// reads as the locale itself reads it.
#include "data/AppError.h"
#include "data/LocaleForms.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const LocaleForms forms[] = {LocaleForms::hungarian(), LocaleForms::usEnglish()};
    for (const LocaleForms &locale : forms) {
        bool ok = false;
        const double localeReads = locale.locale().toDouble(text, &ok);
        const bool localeAccepts = ok && std::isfinite(localeReads);
        try {
            const double number = locale.toNumber(text);
            if (!std::isfinite(number) || !localeAccepts || number != localeReads
                || std::signbit(number) != std::signbit(localeReads))
                std::abort();
            // What the program writes reads back.
            locale.toNumber(locale.fromNumber(number));
        } catch (const AppError &) {
            if (localeAccepts)
                std::abort();
        }
        try {
            locale.toWhole(text);
        } catch (const AppError &) {
        }
        try {
            const QDateTime when = locale.toDateTime(text);
            if (!when.isValid())
                std::abort();
        } catch (const AppError &) {
        }
    }
    return 0;
}
