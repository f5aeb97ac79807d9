/*
 * Prepares the kept copies of a bill file for a choice list and puts a chosen one back. list()
 * opens each copy as a table to count its bills and read the first and last period, and describe()
 * turns the result into one line of text. restore() does the replacement under the file's lock.
 */
#include "editing/BackupCopies.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/FileBackups.h"
#include "data/FileGuard.h"

#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace {

// The time comes from the file name, not from the file system: a name containing
// "2024-08-01T12-30-05" gives 1 August 2024, 12:30:05. A name without such a stamp gives a null
// QDateTime.
QDateTime madeAt(const QString &path)
{
    static const QRegularExpression stamp(QStringLiteral("(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d)-(\\d\\d)-(\\d\\d)"));
    const QRegularExpressionMatch match = stamp.match(QFileInfo(path).fileName());
    if (!match.hasMatch())
        return {};
    const auto part = [&match](int n) { return match.captured(n).toInt(); };
    return LocaleForms::makeDateTime(part(1), part(2), part(3), part(4), part(5), part(6));
}

QString period(const CsvTable &table, int row)
{
    const QString start = table.storedText(row, table.findField(BillFields::KezdoDatum));
    const QString end = table.storedText(row, table.findField(BillFields::ZaroDatum));
    return start + QStringLiteral(" – ") + end;
}

} // namespace

const QString BackupCopies::kBeforeUndo = QStringLiteral("visszavonás előtt");
const QString BackupCopies::kBeforeReplacing = QStringLiteral("felülírás előtt (új számlafájl)");

// Bills 3 to 3 give "(3. számla)", bills 3 to 5 give "(3–5. számla)".
QString BackupCopies::beforeComputing(int first, int last)
{
    if (first == last)
        return QStringLiteral("számítás előtt (%1. számla)").arg(first);
    return QStringLiteral("számítás előtt (%1–%2. számla)").arg(first).arg(last);
}

QString BackupCopies::beforeAddingColumn(const QString &field)
{
    return QStringLiteral("a „%1” oszlop hozzáadása előtt").arg(field);
}

QList<BackupCopy> BackupCopies::list(const QString &billFile)
{
    QList<BackupCopy> copies;
    for (const QString &path : FileBackups::list(billFile)) {
        BackupCopy copy;
        copy.path = path;
        copy.made = madeAt(path);
        copy.reason = FileBackups::reason(path);
        // A copy is read as an open reads it, so one that restoring would
        // refuse shows as such before it is picked.
        CsvTable table(QString{});
        table.setFileName(path);
        try {
            table.open();
            copy.bills = table.recordCount();
            if (copy.bills > 0) {
                copy.firstPeriod = period(table, 0);
                copy.lastPeriod = period(table, copy.bills - 1);
            }
        } catch (const AppError &) {
            // Caught per copy, so one unreadable copy does not end the list. The value also
            // replaces a count already set when reading a period throws.
            copy.bills = -1;
        }
        copies.append(copy);
    }
    return copies;
}

QString BackupCopies::describe(const BackupCopy &copy, const LocaleForms &forms)
{
    // Copies of earlier versions read as they always did.
    const QString made = copy.reason.isEmpty()
        ? forms.fromDateTime(copy.made)
        : QStringLiteral("%1, %2").arg(forms.fromDateTime(copy.made), copy.reason);
    // The negative and zero cases must come first, because such copies have no periods to show.
    if (copy.bills < 0)
        return QStringLiteral("%1: nem nyitható meg").arg(made);
    if (copy.bills == 0)
        return QStringLiteral("%1: nincs benne számla").arg(made);
    // One arg() call fills the four places together, so a percent sign inside a reason or a stored
    // date is not taken for a place.
    return QStringLiteral("%1: %2 számla, az első %3, az utolsó %4")
        .arg(made, QString::number(copy.bills), copy.firstPeriod, copy.lastPeriod);
}

QString BackupCopies::restore(const QString &billFile, const QString &backup)
{
    // A copy of the program that has the file open would write its own rows
    // over the restored ones.
    const std::unique_ptr<QLockFile> lock = FileGuard::lock(billFile);
    // The lock lives until this returns, so it covers the whole restore. If taking it throws,
    // nothing has been touched.
    return FileBackups::restore(billFile, backup, QDateTime::currentDateTime(), BillFields::headerNames());
}
