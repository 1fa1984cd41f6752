#pragma once

#include "gate.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace velmora {
class Game;
}

namespace velmora::live {

// The live table: a small web server inside the program that shows the game
// to the phones and screens of the room, read-only. It serves one page and
// the game's state at http://HOST:PORT/t/TOKEN/, the token drawn afresh at
// every start, and pushes the new state to every viewer over a WebSocket
// whenever it is told the game changed. It reads the game, never a window.
//
// Nothing is served without the token (404); only GET and the WebSocket
// are answered (405 for the rest); no file of the machine is ever read.
class LiveServer : public QObject {
    Q_OBJECT
public:
    explicit LiveServer(const Game &game, const Limits &limits = {}, QObject *parent = nullptr);
    ~LiveServer() override;

    // Listens on `address` and `port` (0 for any free port) with a new
    // token; `shownHost`, when given, is the host the address names (the
    // machine's address on the network when listening on all of them).
    // False, with errorString(), when the port cannot be opened.
    bool start(const QHostAddress &address, quint16 port, const QString &shownHost = {});
    // Closes every connection and stops listening.
    void stop();
    bool isServing() const;
    QString errorString() const { return error_; }

    // http://HOST:PORT/t/TOKEN/, empty while stopped.
    QUrl url() const;
    quint16 port() const;
    QString token() const { return token_; }
    int viewers() const { return static_cast<int>(viewers_.size()); }

    // The game changed: the viewers hear of it at the next turn of the
    // event loop, once however many changes came before.
    void gameChanged();
    // Works out the state now and, when it differs from the one last sent,
    // sends it to every viewer. Returns the state.
    QByteArray publish();

    // The state as etat.json serves it, worked out now.
    QByteArray state() const;

signals:
    void viewersChanged(int viewers);

private:
    QHttpServerResponse answer(const QHttpServerRequest &request);
    int viewerDoor(const RequestHead &head, const QTcpSocket &socket) const;
    void welcome(QTcpSocket *socket);
    void takeViewer();
    void dropViewer(QWebSocket *viewer);
    QString prefix() const;

    const Game &game_;
    Limits limits_;
    QString token_;
    QString host_;
    QString error_;
    QByteArray sent_;
    bool pending_ = false;
    std::unique_ptr<QWebSocketServer> sockets_;
    std::unique_ptr<QHttpServer> http_;
    Gate *gate_ = nullptr;
    QList<QWebSocket *> viewers_;
    // Upgrades let in whose handshake is under way.
    QSet<QTcpSocket *> arriving_;
};

// A token of 128 random bits from the system's source, in hexadecimal.
QString newToken();

} // namespace velmora::live
