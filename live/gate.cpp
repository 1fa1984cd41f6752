#include "gate.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace velmora::live {
namespace {

// What the gate made of a connection so far.
constexpr char kState[] = "velmoraGate";
enum State { Screening = 0, Request = 1, Viewer = 2, Refused = 3 };

// The bytes a connection handed to the HTTP server sent since.
constexpr char kReceived[] = "velmoraReceived";
constexpr qint64 kRequestsPerConnection = 4;

State stateOf(const QTcpSocket *socket)
{
    return static_cast<State>(socket->property(kState).toInt());
}

// The head of the request at the start of `bytes`, once it is complete.
std::optional<RequestHead> readHead(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    RequestHead head;
    head.headBytes = end + 4;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    head.method = first.value(0);
    head.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            head.fields.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return head;
}

} // namespace

bool RequestHead::isUpgrade() const
{
    return fields.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

Gate::Gate(const Limits &limits, ViewerDoor viewerDoor, QObject *parent)
    : QTcpServer(parent), limits_(limits), viewerDoor_(std::move(viewerDoor))
{
    clock_.start();
}

QByteArray Gate::refusal(int status)
{
    switch (status) {
    case 400:
        return "400 Bad Request";
    case 403:
        return "403 Forbidden";
    case 404:
        return "404 Not Found";
    case 405:
        return "405 Method Not Allowed";
    case 408:
        return "408 Request Timeout";
    case 413:
        return "413 Content Too Large";
    case 429:
        return "429 Too Many Requests";
    default:
        break;
    }
    return "503 Service Unavailable";
}

bool Gate::allowedNow(const QHostAddress &peer)
{
    const qint64 now = clock_.elapsed();
    auto found = allowances_.find(peer);
    if (found == allowances_.end()) {
        // The table of addresses stays small: the full allowances go.
        if (allowances_.size() >= 1024) {
            for (auto it = allowances_.begin(); it != allowances_.end();) {
                const double refilled = it->tokens + double(now - it->at) * limits_.perSecond / 1000.0;
                it = refilled >= limits_.burst ? allowances_.erase(it) : std::next(it);
            }
        }
        found = allowances_.insert(peer, Allowance{double(limits_.burst), now});
    }
    Allowance &a = *found;
    a.tokens = std::min<double>(limits_.burst, a.tokens + double(now - a.at) * limits_.perSecond / 1000.0);
    a.at = now;
    if (a.tokens < 1.0)
        return false;
    a.tokens -= 1.0;
    return true;
}

void Gate::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { open_.remove(socket); });
    if (!allowedNow(socket->peerAddress())) {
        refuse(socket, 429);
        return;
    }
    if (open_.size() >= limits_.connections) {
        refuse(socket, 503);
        return;
    }
    open_.insert(socket);
    // Connected first, this guard sees every byte before the HTTP server.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { screen(socket); });
    QTimer::singleShot(limits_.headMillis, socket, [this, socket] {
        if (stateOf(socket) == Screening)
            refuse(socket, 408);
    });
    // A page or a state is served in a moment; a connection held open is
    // one fewer for the others.
    QTimer::singleShot(limits_.connectionMillis, socket, [socket] {
        if (stateOf(socket) != Viewer)
            socket->abort();
    });
}

void Gate::screen(QTcpSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (socket->bytesAvailable() > limits_.requestBytes) {
        refuse(socket, 413);
        return;
    }
    if (stateOf(socket) == Request) {
        // The HTTP server reads on as the bytes come: a connection kept
        // for more requests may not send more than a few in all.
        const qint64 received = socket->property(kReceived).toLongLong() + socket->bytesAvailable();
        socket->setProperty(kReceived, received);
        if (received > kRequestsPerConnection * limits_.requestBytes)
            socket->abort();
        return;
    }
    if (stateOf(socket) != Screening)
        return;
    const std::optional<RequestHead> head = readHead(socket->peek(limits_.requestBytes + 1));
    if (!head)
        return;
    const qint64 body = head->fields.value("content-length", "0").toLongLong();
    if (head->fields.contains("transfer-encoding") || body < 0 || head->headBytes + body > limits_.requestBytes) {
        refuse(socket, 413);
        return;
    }
    if (!head->isUpgrade()) {
        handOver(socket);
        return;
    }
    const int status = viewerDoor_(*head, *socket);
    if (status != 0) {
        refuse(socket, status);
        return;
    }
    // From now on the WebSocket server reads this socket: neither the guard
    // nor the timers touch it any more.
    disconnect(socket, nullptr, this, nullptr);
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->setProperty(kState, Viewer);
    open_.remove(socket);
    emit viewerArrived(socket);
}

void Gate::handOver(QTcpSocket *socket)
{
    socket->setProperty(kState, Request);
    addPendingConnection(socket);
    // The HTTP server takes its connections as they are queued; one that
    // waits for the usual signal gets it.
    if (hasPendingConnections())
        emit newConnection();
    // The HTTP server listens from now on; the request already waits.
    QMetaObject::invokeMethod(
        socket, [socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void Gate::refuse(QTcpSocket *socket, int status)
{
    if (stateOf(socket) == Refused)
        return;
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->setProperty(kState, Refused);
    const QByteArray reason = refusal(status);
    socket->write("HTTP/1.1 " + reason + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(reason.size() + 1) + "\r\nConnection: close\r\n\r\n" + reason + "\n");
    socket->disconnectFromHost();
    // A peer that reads nothing does not keep the connection.
    QTimer::singleShot(2000, socket, &QTcpSocket::abort);
}

} // namespace velmora::live
