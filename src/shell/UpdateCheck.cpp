/*
 * Downloads a small version file, stores it on disk and compares its first line with the running
 * version. The click handler runs the chain: download, store, read back, decide, show, delete. The
 * decision itself is a static function that touches neither disk nor network and returns a verdict
 * for the handler to carry out. Because it judges the stored file and not the reply, a file kept
 * from an earlier run still counts when no answer arrives.
 */
#include "shell/UpdateCheck.h"

#include "data/AppError.h"
#include "data/ProgramPaths.h"
#include "data/SafeFile.h"
#include "data/TextLines.h"
#include "editing/BillWorkspace.h"

#include <QFile>

namespace {

const QString kCaption = QStringLiteral("Információ");
const QString kNotChecked = QStringLiteral("Nem sikerült ellenőrízni a frissítéseket!");
const QString kUpToDate = QStringLiteral("Nem érhető el újabb verzió");
const QString kNewVersion = QStringLiteral("Új verzió érhető el: ");
// What a web host sends instead of the file; only this exact spelling counts.
const QString kErrorPage = QStringLiteral("<!DOCTYPE html>");

UpdateVerdict box(const QString &text, UserPrompts::Icon icon, bool deletesFile)
{
    UpdateVerdict verdict;
    verdict.showsBox = true;
    verdict.caption = kCaption;
    verdict.text = text;
    verdict.icon = icon;
    verdict.deletesFile = deletesFile;
    return verdict;
}

} // namespace

UpdateCheck::UpdateCheck(BillWorkspace &workspace, const QString &programFolder, const QString &versionText,
    HttpGet &http, const QUrl &versionUrl)
    : m_workspace(workspace)
    , m_versionFile(ProgramPaths(programFolder).versionFile())
    , m_versionText(versionText)
    , m_http(http)
    , m_versionUrl(versionUrl)
{
}

std::optional<QString> UpdateCheck::firstLine(QByteArrayView content)
{
    const QStringList lines = TextLines::splitLines(TextLines::skipByteOrderMark(content));
    // Guards first(), which must not be called on an empty list.
    if (lines.isEmpty())
        return std::nullopt;
    return lines.first();
}

// The order of the tests matters: a missing file has no content to read, and an oversized one must
// be turned down before its first line could pass for a version. Where the check failed the file
// is kept; an empty file or a compared version is deleted.
UpdateVerdict UpdateCheck::verdict(
    const std::optional<QByteArray> &fileContent, bool oversized, const QString &versionText, const QString &fileName)
{
    // A failed download falls back on a file left by an earlier check.
    if (!fileContent)
        return box(kNotChecked, UserPrompts::Icon::Warning, false);
    // The page stays for whoever wants to see what the host said.
    if (oversized)
        return box(kNotChecked, UserPrompts::Icon::Error, false);
    const std::optional<QString> line = firstLine(*fileContent);
    if (!line) {
        UpdateVerdict empty;
        empty.errorText = QStringLiteral("A verziófájl üres: \"%1\"").arg(fileName);
        empty.deletesFile = true;
        return empty;
    }
    if (*line == kErrorPage)
        return box(kNotChecked, UserPrompts::Icon::Error, false);
    // Any difference counts, an older version or stray blanks included.
    if (*line == versionText)
        return box(kUpToDate, UserPrompts::Icon::Information, true);
    // With "2.0" running, a first line of "2.1", "1.9" or "2.0 " ends here, and the box shows that
    // line as it was read.
    return box(kNewVersion + *line, UserPrompts::Icon::Information, true);
}

void UpdateCheck::closebtn1Click()
{
    m_workspace.errorlog().guard([this] {
        const HttpReply reply = download();
        // No answer leaves the old file untouched. Any other outcome overwrites it, even with an
        // empty body, which then leads to the error for an empty file.
        if (reply.outcome != HttpReply::Outcome::NoAnswer)
            SafeFile::write(m_versionFile, reply.body);

        const UpdateVerdict verdict = UpdateCheck::verdict(
            readVersionFile(), reply.outcome == HttpReply::Outcome::Oversized, m_versionText, m_versionFile);
        if (verdict.showsBox)
            m_workspace.prompts().showBox(verdict.caption, verdict.text, verdict.icon);
        if (verdict.deletesFile)
            removeVersionFile();
        // Thrown last, because leaving earlier would skip the deletion and the empty file would be
        // found again next time.
        if (!verdict.errorText.isEmpty())
            throw AppError(AppError::Kind::Update, verdict.errorText);
    });
}

HttpReply UpdateCheck::download()
{
    // Ties the two callbacks to a scope: the destructor runs on return as well as on an exception
    // from get(). If beginBusy itself throws, the object was never completed and endBusy is not
    // called.
    struct Busy {
        explicit Busy(UpdateCheck &check)
            : end(check.endBusy)
        {
            // Either callback may be unset, and calling an empty std::function throws.
            if (check.beginBusy)
                check.beginBusy();
        }
        ~Busy()
        {
            if (end)
                end();
        }
        // A reference to the member, not a copy, so an endBusy replaced during the request is the
        // one that gets called.
        const std::function<void()> &end;
    } busy(*this);
    return m_http.get(m_versionUrl, {{"Accept", "text/html"}});
}

std::optional<QByteArray> UpdateCheck::readVersionFile() const
{
    QFile file(m_versionFile);
    if (!file.exists())
        return std::nullopt;
    // A file that exists but cannot be opened is an error, unlike a missing one, which verdict()
    // answers with a warning box.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::fileOpen(m_versionFile, file.errorString());
    return file.readAll();
}

void UpdateCheck::removeVersionFile() const
{
    QFile file(m_versionFile);
    if (!file.remove())
        throw AppError(AppError::Kind::Update,
            QStringLiteral("Unable to delete file \"%1\": %2").arg(m_versionFile, file.errorString()));
}
