#pragma once

// Talking to the live table as a browser would, on the loopback address
// only, every wait bounded: the server runs in the test's own event loop,
// which these helpers keep turning while they wait.

#include "core/game.h"
#include "dealbuilder.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>

#include <memory>

// One answer as it came over the wire.
struct HttpReply {
    int status = 0; // 0 when no answer came
    QByteArray head;
    QByteArray body;
    QByteArray field(const QByteArray &name) const
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// Sends `request` as it stands to 127.0.0.1:`port` and reads one answer.
inline HttpReply exchange(quint16 port, const QByteArray &request, int millis = 5000)
{
    QTcpSocket socket;
    QByteArray data;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { data += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [&] { closed = true; });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    const QDeadlineTimer deadline(millis);
    HttpReply reply;
    while (!deadline.hasExpired()) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end >= 0) {
            reply.head = data.left(end);
            const qsizetype length = reply.field("Content-Length").toLongLong();
            if (data.size() >= end + 4 + length || closed) {
                reply.body = data.mid(end + 4, length);
                reply.status = data.mid(9, 3).toInt();
                break;
            }
        }
        if (closed) {
            data += socket.readAll();
            if (data.indexOf("\r\n\r\n") < 0)
                break;
            continue;
        }
        QTest::qWait(5);
    }
    socket.abort();
    return reply;
}

inline QByteArray getRequest(const QByteArray &path, quint16 port, const QByteArray &method = "GET")
{
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
}

// A browser's WebSocket handshake, written out so that its answer can be read.
inline QByteArray upgradeRequest(const QByteArray &path, quint16 port, const QByteArray &extra = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           "Sec-WebSocket-Version: 13\r\n" +
           extra + "\r\n";
}

// A viewer of the live table: a WebSocket client that keeps the last state.
class Viewer {
public:
    explicit Viewer(const QUrl &pageUrl)
    {
        QUrl ws = pageUrl;
        ws.setScheme(QStringLiteral("ws"));
        ws.setPath(pageUrl.path() + QStringLiteral("ws"));
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socket, [this](const QByteArray &m) {
            last = m;
            ++received;
        });
        socket.open(ws);
    }
    ~Viewer() { socket.abort(); }
    bool waitConnected(int millis = 5000)
    {
        const QDeadlineTimer deadline(millis);
        while (!deadline.hasExpired() && socket.state() != QAbstractSocket::ConnectedState)
            QTest::qWait(5);
        return socket.state() == QAbstractSocket::ConnectedState;
    }
    // Waits until at least `count` states came.
    bool waitStates(int count, int millis = 5000)
    {
        const QDeadlineTimer deadline(millis);
        while (!deadline.hasExpired() && received < count)
            QTest::qWait(5);
        return received >= count;
    }
    QJsonObject state() const { return QJsonDocument::fromJson(last).object(); }

    QWebSocket socket;
    QByteArray last;
    int received = 0;
};

// A table of four with two deals, the second taken by seat 3.
inline void fourAtTable(velmora::Game &game, const std::string &firstName = "Anne")
{
    game.RAZ();
    const char *names[] = {"", "Bruno", "Claire", "Denis"};
    game.JOUEUR[1].NOMS = firstName;
    for (std::size_t n = 2; n <= 4; ++n)
        game.JOUEUR[n].NOMS = names[n - 1];
    game.NOMBRE = 4;
    game.MORTS = 0;
    game.storeDeal(1, DealBuilder().points(50).bouts(2).contrat(2).roles(1));
    game.storeDeal(2, DealBuilder().points(30).bouts(1).contrat(1).roles(3));
    game.replayDeals(velmora::Game::Rows::Dropped);
    game.DONNEUR = 3;
}
