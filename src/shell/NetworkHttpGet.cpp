#include "shell/NetworkHttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
}

// Qt reports an HTTP error status as a reply error as well; those answers
// still carry a body. Errors below the HTTP layer (connection, protocol,
// proxy, too many redirects) mean no answer arrived.
bool isHttpStatusOnly(QNetworkReply::NetworkError error)
{
    const int code = error;
    return code == QNetworkReply::NoError || (code > 200 && code < 300) || (code > 400 && code < 500);
}

} // namespace

NetworkHttpGet::NetworkHttpGet(
    std::chrono::milliseconds stallTimeout, std::chrono::milliseconds deadline, int maxRedirects, qsizetype maxBody)
    : m_stallTimeout(stallTimeout)
    , m_deadline(deadline)
    , m_maxRedirects(maxRedirects)
    , m_maxBody(maxBody)
{
}

HttpReply NetworkHttpGet::get(const QUrl &url, const HttpHeaders &headers)
{
    if (!isWebUrl(url))
        return {};

    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(m_stallTimeout);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(m_deadline);
    QByteArray body;
    bool stalled = false;
    bool refused = false;
    bool oversized = false;

    // Declared last so it goes first, taking the reply and its connections
    // with it while the state above still exists.
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);

    // Reads no more than one byte past the cap, so a huge page costs nothing.
    const auto readAvailable = [&] {
        if (oversized || !reply->isOpen())
            return;
        body += reply->read(m_maxBody + 1 - body.size());
        if (body.size() > m_maxBody) {
            oversized = true;
            body.truncate(m_maxBody);
            // Aborting from inside the reply's own signal upsets Qt 6.4.
            loop.quit();
        }
    };
    const auto progressed = [&] { stall.start(); };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, progressed);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        stall.start();
        readAvailable();
    });
    // Qt follows http and https only and never from https down to http; this
    // is a second lock on the same door.
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        stall.start();
        if (!isWebUrl(target)) {
            refused = true;
            reply->abort();
        }
    });
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        stalled = true;
        reply->abort();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        stalled = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    stall.start();
    deadline.start();
    if (!reply->isFinished())
        loop.exec();
    stall.stop();
    deadline.stop();
    readAvailable();
    if (!reply->isFinished())
        reply->abort();

    if (stalled || refused)
        return {};
    if (oversized)
        return {HttpReply::Outcome::Oversized, body};
    // Only a final status (200 and up) comes with the body of an answer.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || !isHttpStatusOnly(reply->error()))
        return {};
    return {HttpReply::Outcome::Body, body};
}
