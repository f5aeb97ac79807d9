#pragma once

#include "shell/HttpGet.h"

#include <chrono>

// The HTTP client on Qt Network. The call is synchronous for its caller: it
// runs a local event loop, so the windows still repaint meanwhile (the caller
// keeps user input away from them, see BusyWindow). Only http and https are
// fetched and followed, and nothing is done with a body but hand it over.
class NetworkHttpGet : public HttpGet {
public:
    static constexpr std::chrono::milliseconds kStallTimeout{90'000};
    // The whole check, however the bytes come: a server or proxy sending a
    // byte every few seconds never stalls, and would keep the window busy
    // for hours.
    static constexpr std::chrono::milliseconds kDeadline{90'000};
    static constexpr int kMaxRedirects = 5;
    // A version file is one line; anything larger is somebody's web page.
    static constexpr qsizetype kMaxBody = 64 * 1024;

    // The stall timeout ends a request that receives nothing for that long,
    // from the start of the request as well as between two reads; the
    // deadline ends it that long after its start, as a failed download.
    explicit NetworkHttpGet(std::chrono::milliseconds stallTimeout = kStallTimeout,
        std::chrono::milliseconds deadline = kDeadline, int maxRedirects = kMaxRedirects, qsizetype maxBody = kMaxBody);

    HttpReply get(const QUrl &url, const HttpHeaders &headers) override;

private:
    std::chrono::milliseconds m_stallTimeout;
    std::chrono::milliseconds m_deadline;
    int m_maxRedirects;
    qsizetype m_maxBody;
};
