// The CSV reader on any bytes: it either loads or throws the program's error,
// and what it loaded is written and read back to the same bytes, whether its
// rows are kept as lines or split into cells.
#include "data/AppError.h"
#include "data/CsvFormat.h"

#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The encoding check agrees with Qt's decoder on what is well-formed;
    // told to, it keeps a leading byte-order mark as a character.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder(input);
    const bool wellFormed = Csv::firstInvalidUtf8(input) < 0;
    if (wellFormed != (decoded.toUtf8() == input))
        std::abort();

    // Checked with the lines, the UTF-8 gets the same verdict, also when
    // the lines fail to load.
    Csv::Utf8Check check;
    try {
        Csv::parse(input, &check);
    } catch (const AppError &) {
    }
    if (check.firstInvalid != Csv::firstInvalidUtf8(input))
        std::abort();

    QByteArray once;
    try {
        Csv::Content content = Csv::parse(input);
        once = Csv::serialize(content.fieldNames, content.bytes, content.rows);
        // Rows kept as their lines are written as they are; split into
        // cells, as an edit does, they must be written the same way.
        for (int r = 0; r < content.rows.rowCount(); ++r)
            content.rows.setRow(r, content.rows.copyRow(content.bytes, r));
        if (Csv::serialize(content.fieldNames, content.bytes, content.rows) != once)
            std::abort();
    } catch (const AppError &) {
        return 0;
    }
    // A first name that starts with U+FEFF is written as a byte-order mark,
    // which the reader skips: that name cannot come back whole.
    if (once.startsWith("\xEF\xBB\xBF"))
        return 0;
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
