#pragma once

#include "editing/UserPrompts.h"
#include "shell/HttpGet.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class BillWorkspace;

// What the update check does once the download is over, decided from the
// local version file alone: one message box or one error line, and whether
// the file goes afterwards.
struct UpdateVerdict {
    bool showsBox = false;
    QString caption;
    QString text;
    UserPrompts::Icon icon = UserPrompts::Icon::Information;
    // Not empty: an error line with this text instead of a box.
    QString errorText;
    bool deletesFile = false;

    bool operator==(const UpdateVerdict &) const = default;
};

// The "Frissítések keresése" button: fetches the version file into the
// program folder and tells whether it names a version other than the running
// one. Every error ends it with one line in errorlog and no box.
class UpdateCheck {
public:
    UpdateCheck(BillWorkspace &workspace, const QString &programFolder, const QString &versionText, HttpGet &http,
        const QUrl &versionUrl);

    // Called just before and just after the request, so the window can show
    // the busy cursor and keep input away while it waits; the end also runs
    // when the request throws.
    std::function<void()> beginBusy;
    std::function<void()> endBusy;

    void closebtn1Click();

    // The first line of a version file: a leading UTF-8 byte-order mark is
    // dropped, the line ends at CR LF, LF or CR. None for a file without text.
    static std::optional<QString> firstLine(QByteArrayView content);

    // fileContent is the local file as it stands after the download, none
    // when there is no such file; oversized says the download was cut at the
    // cap, which makes it an error page whatever its first line.
    static UpdateVerdict verdict(const std::optional<QByteArray> &fileContent, bool oversized,
        const QString &versionText, const QString &fileName);

private:
    BillWorkspace &m_workspace;
    QString m_versionFile;
    QString m_versionText;
    HttpGet &m_http;
    QUrl m_versionUrl;

    HttpReply download();
    std::optional<QByteArray> readVersionFile() const;
    void removeVersionFile() const;
};
