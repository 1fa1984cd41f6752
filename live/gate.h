#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace velmora::live {

// How much the live table lets in.
struct Limits {
    int viewers = 64;             // WebSocket viewers at once
    int connections = 96;         // other connections at once (pages, states, viewers arriving)
    qint64 requestBytes = 8192;   // one request, head and body
    int burst = 100;              // connections one address may open at once...
    int perSecond = 10;           // ...and then each second
    int headMillis = 10000;       // to send a request's head
    int connectionMillis = 30000; // the life of a connection that is no viewer
};

// The head of one request: its first line and its header fields (names in
// lower case).
struct RequestHead {
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> fields;
    qint64 headBytes = 0;
    bool isUpgrade() const;
};

// The door of the live table: every connection passes it before the HTTP
// server or the WebSocket server sees a byte. It holds back the addresses
// that open connections too fast, the connections beyond the limit, the
// requests too large or too slow to come, and passes a WebSocket upgrade on
// only when `viewerDoor` accepts it. The HTTP server reads the connections
// it lets through as from any QTcpServer it is bound to.
class Gate : public QTcpServer {
    Q_OBJECT
public:
    // What becomes of a WebSocket upgrade: 0 to accept it, else the HTTP
    // status to answer with.
    using ViewerDoor = std::function<int(const RequestHead &, const QTcpSocket &)>;

    Gate(const Limits &limits, ViewerDoor viewerDoor, QObject *parent = nullptr);

    // The HTTP status and short reason phrase sent before a refusal closes
    // the connection.
    static QByteArray refusal(int status);

signals:
    // A WebSocket upgrade was accepted: the socket, with the request still
    // unread in it, is the WebSocket server's to take.
    void viewerArrived(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void screen(QTcpSocket *socket);
    void refuse(QTcpSocket *socket, int status);
    void handOver(QTcpSocket *socket);
    bool allowedNow(const QHostAddress &peer);
    void forget(QTcpSocket *socket);

    Limits limits_;
    ViewerDoor viewerDoor_;
    QSet<QTcpSocket *> open_;
    // Each address's allowance of new connections, and when it was counted.
    struct Allowance {
        double tokens = 0;
        qint64 at = 0;
    };
    QHash<QHostAddress, Allowance> allowances_;
    QElapsedTimer clock_;
};

} // namespace velmora::live
