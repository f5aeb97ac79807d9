#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

// What the update check needs from an HTTP client: one GET, and the body if
// one arrived, whatever the status (an error page is a body too).
struct HttpReply {
    enum class Outcome {
        // No connection, no such host, a stalled read, a refused redirect.
        NoAnswer,
        Body,
        // More than the cap arrived; body holds the part read up to the cap.
        Oversized,
    };
    Outcome outcome = Outcome::NoAnswer;
    QByteArray body;
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

class HttpGet {
public:
    virtual ~HttpGet() = default;
    // Returns only when the answer is complete or the client gave up.
    virtual HttpReply get(const QUrl &url, const HttpHeaders &headers) = 0;
};
