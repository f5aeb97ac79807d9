#include "shell/FeedbackMail.h"

#include <QDesktopServices>

FeedbackMail::FeedbackMail(const QString &address, Opener opener)
    : m_address(address)
    , m_opener(std::move(opener))
{
}

void FeedbackMail::closebtn2Click() const
{
    m_opener(mailLink(m_address));
}

QUrl FeedbackMail::mailLink(const QString &address)
{
    // Encoded by hand: QUrlQuery drops the "=" of an empty value, and "&body="
    // is what mail programs expect for an empty body.
    const QByteArray subject = QUrl::toPercentEncoding(QStringLiteral("Email üzenet - Kalvinor program "));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    url.setQuery(QStringLiteral("subject=%1&body=").arg(QString::fromLatin1(subject)), QUrl::StrictMode);
    return url;
}

void FeedbackMail::openWithDesktop(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
