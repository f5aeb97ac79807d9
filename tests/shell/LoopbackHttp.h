#pragma once

// A tiny HTTP server on 127.0.0.1 for the update check's tests: it answers
// each path with canned bytes, or holds the connection open to play a stalled
// host, and remembers every request it read.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>

class LoopbackHttp : public QObject {
public:
    // Sent as they stand; "%PORT%" becomes the server's port.
    QHash<QByteArray, QByteArray> answers;
    // These paths get the bytes of answers (maybe none) and then nothing more.
    QList<QByteArray> stalling;
    // These paths get the head of their answer, then its body one byte
    // every trickleInterval ms: never a stall, and no end for a long while.
    QList<QByteArray> trickling;
    int trickleInterval = 50;
    // Request heads as read, in order.
    QList<QByteArray> requests;
    // The paths asked for, each once: Qt may send a request again on a fresh
    // connection when the server closed the last one.
    QList<QByteArray> paths() const
    {
        QList<QByteArray> seen;
        for (const QByteArray &request : requests) {
            const QByteArray path = request.split(' ').value(1);
            if (!seen.contains(path))
                seen.append(path);
        }
        return seen;
    }
    // Called as each request is read, inside the client's wait.
    std::function<void()> onRequest;

    LoopbackHttp()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QByteArray &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + QString::fromLatin1(path));
    }

    static QByteArray response(const QByteArray &status, const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }
    static QByteArray redirect(const QByteArray &location)
    {
        return response("302 Found", "<html>moved</html>", "Location: " + location + "\r\n");
    }

private:
    QTcpServer m_server;

    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        auto *head = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [head] { delete head; });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            if (head->contains("\r\n\r\n"))
                return;
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            requests.append(*head);
            if (onRequest)
                onRequest();
            const QByteArray path = head->split(' ').value(1);
            // "/hop/N" sends on to "/hop/N+1", a redirect chain without end.
            QByteArray answer = path.startsWith("/hop/")
                ? redirect("/hop/" + QByteArray::number(path.mid(5).toInt() + 1))
                : answers.value(path, response("404 Not Found", "<!DOCTYPE html>\r\nno such path\r\n"));
            answer.replace("%PORT%", QByteArray::number(port()));
            if (trickling.contains(path)) {
                auto *drip = new QTimer(socket);
                auto *sent = new qsizetype(answer.indexOf("\r\n\r\n") + 4);
                socket->write(answer.first(*sent));
                QObject::connect(drip, &QObject::destroyed, [sent] { delete sent; });
                QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, sent, answer] {
                    if (*sent < answer.size())
                        socket->write(answer.mid((*sent)++, 1));
                    else
                        drip->stop();
                });
                drip->start(trickleInterval);
                return;
            }
            socket->write(answer);
            if (!stalling.contains(path))
                socket->disconnectFromHost();
        });
    }
};
