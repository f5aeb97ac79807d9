/*
 * Loads an ini file into sections of key and comment lines, answers lookups from that memory and
 * writes the whole file anew when a value is set. The constructor parses the file once, and later
 * changes on disk are not read again. writeText changes the lines in memory first, then passes
 * everything through toBytes to SafeFile::write. Sections and lines keep the order in which they
 * were first met.
 */
#include "data/IniFile.h"

#include "data/AppError.h"
#include "data/AsciiFold.h"
#include "data/SafeFile.h"
#include "data/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Cuts everything up to U+0020 from both ends, control characters included. A no-break space
// stays, though QString::trimmed would cut it.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= u' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    // A file that exists but cannot be read must not pass for an empty one, or the next writeText
    // would replace its contents.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::fileOpen(fileName, file.errorString());
    parse(file.readAll());
}

void IniFile::parse(const QByteArray &bytes)
{
    // A file that had the mark keeps it when rewritten.
    m_byteOrderMark = TextLines::hasByteOrderMark(bytes);
    const QStringList raw = TextLines::splitLines(TextLines::skipByteOrderMark(bytes));

    QStringList lines;
    QString pending;
    bool joining = false;
    // A backslash at the very end of a line joins the next one to it before any trimming: "key=a\"
    // followed by "  b" becomes "key=a  b".
    for (const QString &line : raw) {
        QString joined = joining ? pending + line : line;
        if (joined.endsWith(u'\\')) {
            pending = joined.chopped(1);
            joining = true;
            continue;
        }
        joining = false;
        lines.append(joined);
    }
    // The last line ended in a backslash with nothing after it; its text is still kept.
    if (joining)
        lines.append(pending);

    Section *current = nullptr;
    for (const QString &rawLine : std::as_const(lines)) {
        const QString line = trimBlanks(rawLine);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2);
            current = nullptr;
            // A section header met again continues the section already there, so each name has one
            // entry and findSection can stop at its first match.
            for (Section &section : m_sections) {
                if (equalFoldingAtoZ(section.name, name))
                    current = &section;
            }
            if (!current) {
                m_sections.push_back(Section{name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        if (!current)
            continue;
        if (line.startsWith(u';')) {
            current->lines.push_back(Line{true, line, {}});
            continue;
        }
        // Only the first equals sign divides: "a=b=c" is the key "a" with the value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue; // neither section, key nor comment: never written by us
        const QString name = trimBlanks(line.left(equals));
        const QString value = trimBlanks(line.mid(equals + 1));
        bool replaced = false;
        // For a repeated key the last value wins, in the place and spelling of the first: "a=1"
        // then "A=2" leaves "a=2".
        for (Line &existing : current->lines) {
            if (!existing.comment && equalFoldingAtoZ(existing.name, name)) {
                existing.value = value;
                replaced = true;
            }
        }
        if (!replaced)
            current->lines.push_back(Line{false, name, value});
    }
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &section : m_sections) {
        if (equalFoldingAtoZ(section.name, name))
            return &section;
    }
    return nullptr;
}

QString IniFile::readText(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    if (!found)
        return defaultValue;
    // A key with nothing after its equals sign returns an empty text, not defaultValue.
    for (const Line &line : found->lines) {
        if (!line.comment && equalFoldingAtoZ(line.name, key))
            return line.value;
    }
    return defaultValue;
}

void IniFile::writeText(const QString &section, const QString &key, const QString &value)
{
    Section *target = const_cast<Section *>(findSection(section));
    if (!target) {
        m_sections.push_back(Section{section, {}});
        target = &m_sections.back();
    }
    bool found = false;
    for (Line &line : target->lines) {
        if (!line.comment && equalFoldingAtoZ(line.name, key)) {
            // Every start writes the bill file it opens; a file that holds
            // it already is not rewritten (and synced) for nothing.
            if (line.value == value && m_written && QFileInfo::exists(m_fileName))
                return;
            line.value = value;
            found = true;
            break;
        }
    }
    if (!found)
        target->lines.push_back(Line{false, key, value});

    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw AppError::fileCreate(m_fileName, QStringLiteral("Could not create the folder \"%1\"").arg(folder));
    // Memory already holds the new value here. Should the write throw, the cleared flag makes the
    // next call with the same value write again instead of returning early.
    m_written = false;
    SafeFile::write(m_fileName, toBytes());
    m_written = true;
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        // Parsing drops blank lines, so one is put back between sections, and every line ends in
        // CRLF whatever the file had before.
        if (i > 0)
            text += QStringLiteral("\r\n");
        const Section &section = m_sections[i];
        text += u'[' + section.name + QStringLiteral("]\r\n");
        for (const Line &line : section.lines) {
            if (line.comment)
                text += line.name;
            else
                text += line.name + u'=' + line.value;
            text += QStringLiteral("\r\n");
        }
    }
    QByteArray bytes = text.toUtf8();
    if (m_byteOrderMark)
        bytes.prepend(TextLines::kByteOrderMark);
    return bytes;
}
