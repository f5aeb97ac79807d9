// The CSV reader on any bytes: it either loads or throws the program's error,
// and what it loaded is written and read back to the same bytes.
#include "AppError.h"
#include "CsvFormat.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The encoding check agrees with Qt's decoder on what is well-formed.
    // Qt's decoder drops a leading byte-order mark, which is well-formed.
    const QByteArray body = input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input;
    const bool wellFormed = Csv::firstInvalidUtf8(input) < 0;
    if (wellFormed != (QString::fromUtf8(body).toUtf8() == body))
        std::abort();

    QByteArray once;
    try {
        const Csv::Content content = Csv::parse(input);
        once = Csv::serialize(content.fieldNames, content.bytes, content.rows);
    } catch (const AppError &) {
        return 0;
    }
    try {
        const Csv::Content again = Csv::parse(once);
        if (Csv::serialize(again.fieldNames, again.bytes, again.rows) != once)
            std::abort();
    } catch (const AppError &) {
        // What the writer wrote must load.
        std::abort();
    }
    return 0;
}
