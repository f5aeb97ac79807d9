#pragma once

// The text of a PDF as a reader copies it out, page by page, by poppler's
// pdftotext (Debian package poppler-utils) with the page's layout kept.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace PdfText {

// Empty with error set when the text could not be read.
inline QStringList pages(const QString &file, QString &error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        error = QStringLiteral("pdftotext is missing (Debian package poppler-utils)");
        return {};
    }
    QProcess process;
    process.start(
        tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    // Each page ends with a form feed.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Whether a line of text shows the title and then the value, apart only by blanks.
inline bool hasLine(const QString &text, const QString &title, const QString &value)
{
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(title) && trimmed.mid(title.size()).trimmed() == value
            && (value.isEmpty() || trimmed.size() > title.size()) && trimmed.mid(title.size(), 1).trimmed().isEmpty())
            return true;
    }
    return false;
}

// Whether a line holds the cells in their order, apart only by blanks.
inline bool hasRow(const QString &text, const QStringList &cells)
{
    QStringList escaped;
    for (const QString &cell : cells)
        escaped << QRegularExpression::escape(cell);
    const QRegularExpression line(
        QStringLiteral("(^|\n) *") + escaped.join(QStringLiteral(" +")) + QStringLiteral(" *(\n|$)"));
    return text.contains(line);
}

} // namespace PdfText
