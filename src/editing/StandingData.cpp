#include "editing/StandingData.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/ProgramPaths.h"
#include "data/SafeFile.h"
#include "data/TextLines.h"

#include <QFile>
#include <QFileInfo>

const QStringList &StandingData::fields()
{
    // The file's lines follow the field table's order, so a standing field
    // added later must come after the table's last one.
    static const QStringList names = BillFields::standing();
    return names;
}

QString StandingData::fileFor(const CsvTable &bills)
{
    return ProgramPaths::standingDataFile(bills.fileName());
}

QByteArray StandingData::toBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QStringList StandingData::parse(const QByteArray &bytes)
{
    return TextLines::splitLines(TextLines::skipByteOrderMark(bytes));
}

void StandingData::record(CsvTable &bills, QStringList &savedata)
{
    savedata.clear();
    for (qsizetype i = 0; i < fields().size(); ++i)
        savedata.append(QString());
    for (qsizetype i = 0; i < fields().size(); ++i)
        savedata[i] = bills.fieldByName(fields().at(i)).text();
    SafeFile::write(fileFor(bills), toBytes(savedata));
}

void StandingData::carryInto(CsvTable &bills, QStringList &savedata)
{
    savedata.clear();
    const QString fileName = fileFor(bills);
    if (!QFileInfo::exists(fileName))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::fileOpen(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::fileOpen(fileName, file.errorString());
    savedata = parse(bytes);
    // A file cut short by hand gives empty texts for the lines it lacks.
    for (qsizetype i = 0; i < fields().size(); ++i)
        bills.fieldByName(fields().at(i)).setText(savedata.value(i));
}
