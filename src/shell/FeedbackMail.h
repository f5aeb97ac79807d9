#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The "Visszajelzés küldése" button: a new mail to the maintainer in the
// user's mail program, with a fixed subject and an empty body.
class FeedbackMail {
public:
    // Hands a link to whatever the desktop registered for it; whether that
    // worked is not asked.
    using Opener = std::function<void(const QUrl &)>;

    explicit FeedbackMail(const QString &address, Opener opener = openWithDesktop);

    void closebtn2Click() const;

    // The mailto link, percent-encoded where a URL needs it, so the mail
    // program shows the subject exactly, its closing blank included.
    static QUrl mailLink(const QString &address);
    static void openWithDesktop(const QUrl &url);

private:
    QString m_address;
    Opener m_opener;
};
