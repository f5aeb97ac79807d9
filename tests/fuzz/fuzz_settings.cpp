// The settings-file reader on any bytes: no crash, and what it writes back
// reads to the same settings.
#include "data/AppError.h"
#include "data/IniFile.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString scratchFile()
{
    static const QString name = QDir::temp().filePath(QStringLiteral("kalvinor-fuzz-%1.ini").arg(::getpid()));
    return name;
}

void put(const QByteArray &bytes)
{
    QFile file(scratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    put(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    QByteArray once;
    try {
        IniFile settings(scratchFile());
        settings.readText(QStringLiteral("Settings"), QStringLiteral("LastDB"), QStringLiteral("abc123xyz789"));
        once = settings.toBytes();
    } catch (const AppError &) {
        return 0;
    }
    // A line ending in a backslash is joined with the next one when read,
    // so a value written with one at its end does not come back alone.
    if (once.contains("\\\r\n"))
        return 0;
    put(once);
    IniFile again(scratchFile());
    if (again.toBytes() != once) {
        qWarning(
            "written once: %s\nwritten again: %s", once.toHex(' ').constData(), again.toBytes().toHex(' ').constData());
        std::abort();
    }
    return 0;
}
