/*
 * Serves the game's scoreboard over HTTP and pushes it to WebSocket viewers, all through one Gate
 * and under a path that holds a random token. Plain requests end in answer, which gives the page
 * or the state as JSON. An upgrade is judged by viewerDoor, held in arriving_ by welcome during
 * its handshake, then moved to viewers_ by takeViewer. After a change to the game, gameChanged
 * schedules publish, which sends the state to the viewers only if it differs from sent_. The stop
 * method undoes start in a fixed order and can be called when nothing runs.
 */
#include "liveserver.h"

#include "livepage.h"
#include "livestate.h"

#include "core/scoreboard.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <array>

namespace velmora::live {
namespace {

// A viewer only listens: whatever it says is dropped, and kept small.
constexpr qint64 kLargestMessage = 1024;

using Status = QHttpServerResponder::StatusCode;

// The fields every answer carries: nothing kept, nothing guessed, nothing
// framed, and no address of the page passed on.
void addCommonFields(QHttpServerResponse &response, const QByteArray &policy)
{
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "no-referrer");
    response.setHeader("X-Frame-Options", "DENY");
    response.setHeader("Content-Security-Policy", policy);
}

// The wording comes from Gate::refusal, so a refusal reads the same whether the gate or the HTTP
// server sends it.
QHttpServerResponse plainAnswer(Status status)
{
    const QByteArray reason = Gate::refusal(static_cast<int>(status));
    QHttpServerResponse response("text/plain; charset=utf-8", reason + "\n", status);
    addCommonFields(response, "default-src 'none'; frame-ancestors 'none'");
    return response;
}

// The Host field as a browser sends it: a name or an address and a port.
// Anything else is left out of the page's policy.
bool isPlainHost(const QByteArray &host)
{
    if (host.isEmpty() || host.size() > 255)
        return false;
    // The value is pasted into the Content-Security-Policy field, where a space would start
    // another source and a semicolon another directive; neither passes.
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return false;
    }
    return true;
}

// The query is not part of the comparison: "/t/ab/ws?x=1" gives "/t/ab/ws".
QByteArray pathOf(const QByteArray &target)
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

} // namespace

// Four random words of 32 bits, each padded to 8 hexadecimal digits (0x1a gives "0000001a"), so
// the token always has 32 characters and needs no escaping in a path.
QString newToken()
{
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    QString token;
    for (const quint32 word : bits)
        token += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return token;
}

LiveServer::LiveServer(const Game &game, const Limits &limits, QObject *parent)
    : QObject(parent), game_(game), limits_(limits)
{
}

// Viewers have no parent object, so stop is what deletes them.
LiveServer::~LiveServer()
{
    stop();
}

QString LiveServer::prefix() const
{
    return QStringLiteral("/t/") + token_ + QLatin1Char('/');
}

// Any earlier session ends first, even if the new one then fails to listen. On failure the local
// gate is destroyed, error_ holds the reason and the server stays stopped.
bool LiveServer::start(const QHostAddress &address, quint16 port, const QString &shownHost)
{
    stop();
    error_.clear();
    auto gate = std::make_unique<Gate>(
        limits_, [this](const RequestHead &head, const QTcpSocket &socket) { return viewerDoor(head, socket); });
    if (!gate->listen(address, port)) {
        error_ = gate->errorString();
        return false;
    }
    // A new token at each start: addresses given out for an earlier session no longer match.
    token_ = newToken();
    host_ = shownHost.isEmpty() ? address.toString() : shownHost;
    sent_.clear();

    sockets_ = std::make_unique<QWebSocketServer>(QStringLiteral("Velmora"), QWebSocketServer::NonSecureMode);
    sockets_->setMaxPendingConnections(limits_.viewers);
    connect(sockets_.get(), &QWebSocketServer::newConnection, this, &LiveServer::takeViewer);

    http_ = std::make_unique<QHttpServer>();
    const auto route = [this](const QHttpServerRequest &request) { return answer(request); };
    // Every method reaches the answer, which refuses all but GET.
    const QHttpServerRequest::Methods any = QHttpServerRequest::Method::AnyKnown;
    http_->route(prefix(), any, route);
    http_->route(prefix() + QStringLiteral("etat.json"), any, route);
    http_->setMissingHandler([](const QHttpServerRequest &, QHttpServerResponder &&responder) {
        plainAnswer(Status::NotFound).write(std::move(responder));
    });
    // Binding makes the HTTP server the gate's parent, so ownership is let go here and gate_ only
    // points to it. The gate must already be listening when it is bound.
    gate_ = gate.release();
    connect(gate_, &Gate::viewerArrived, this, &LiveServer::welcome);
    http_->bind(gate_);
    return true;
}

void LiveServer::stop()
{
    const bool hadViewers = !viewers_.isEmpty();
    // The viewers go first: each holds a connection the gate let through.
    const QList<QWebSocket *> viewers = std::exchange(viewers_, {});
    // Disconnected before the abort, so that closing a viewer does not call dropViewer, which
    // would delete it a second time and emit a signal for each one.
    for (QWebSocket *viewer : viewers) {
        disconnect(viewer, nullptr, this, nullptr);
        viewer->abort();
        delete viewer;
    }
    arriving_.clear();
    // Then the handshakes under way, then the door and what waits in it.
    sockets_.reset();
    // This destroys the gate as well, being its parent; gate_ is cleared straight after so that
    // isServing does not follow a dangling pointer.
    http_.reset();
    gate_ = nullptr;
    token_.clear();
    host_.clear();
    sent_.clear();
    if (hadViewers)
        emit viewersChanged(0);
}

bool LiveServer::isServing() const
{
    return gate_ && gate_->isListening();
}

quint16 LiveServer::port() const
{
    // The port really in use: when start is given 0, the system chooses one.
    return isServing() ? gate_->serverPort() : 0;
}

QUrl LiveServer::url() const
{
    if (!isServing())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host_);
    url.setPort(port());
    url.setPath(prefix());
    return url;
}

QByteArray LiveServer::state() const
{
    return stateJson(scoreboard(game_));
}

// Changes made in the same turn of the event loop are grouped: ten calls lead to one publish,
// which runs once control returns to the loop and sees the final state.
void LiveServer::gameChanged()
{
    if (pending_ || !isServing())
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        publish();
    });
}

QByteArray LiveServer::publish()
{
    if (viewers_.isEmpty()) {
        // Nobody to tell: the next viewer gets the state as it is then.
        sent_.clear();
        return state();
    }
    QByteArray now = state();
    // A change that leaves the scoreboard's JSON identical is not sent again.
    if (now == sent_)
        return now;
    sent_ = now;
    for (QWebSocket *viewer : std::as_const(viewers_))
        viewer->sendBinaryMessage(sent_);
    return now;
}

// The path is checked before the method, so a request with a wrong token gets 404 whatever its
// method, and 405 is seen only by those who know the address.
QHttpServerResponse LiveServer::answer(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    const bool page = path == prefix();
    if (!page && path != prefix() + QStringLiteral("etat.json"))
        return plainAnswer(Status::NotFound);
    if (request.method() != QHttpServerRequest::Method::Get) {
        QHttpServerResponse refused = plainAnswer(Status::MethodNotAllowed);
        refused.setHeader("Allow", "GET");
        return refused;
    }
    if (!page) {
        QHttpServerResponse response("application/json; charset=utf-8", state());
        addCommonFields(response, "default-src 'none'; frame-ancestors 'none'");
        return response;
    }
    // A new nonce for every page: only the page's own script and style run.
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    // 16 random bytes give 24 Base64 characters. The same text must go into the page and into its
    // policy, or the browser blocks the style and script.
    const QByteArray nonce =
        QByteArray(reinterpret_cast<const char *>(bits.data()), sizeof bits).toBase64(QByteArray::Base64Encoding);
    QByteArray connect = "'self'";
    const QByteArray host = request.value("Host");
    if (isPlainHost(host))
        connect += " ws://" + host;
    QHttpServerResponse response("text/html; charset=utf-8", livePage(nonce));
    addCommonFields(response, "default-src 'none'; script-src 'nonce-" + nonce + "'; style-src 'nonce-" + nonce +
                                  "'; connect-src " + connect +
                                  "; img-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    return response;
}

// Returns 0 to accept or the HTTP status to refuse with, as Gate::ViewerDoor expects.
int LiveServer::viewerDoor(const RequestHead &head, const QTcpSocket &) const
{
    if (pathOf(head.target) != (prefix() + QStringLiteral("ws")).toLatin1())
        return 404;
    if (head.method != "GET")
        return 405;
    // Another site's page that learnt the address does not follow the game.
    const QByteArray origin = head.fields.value("origin");
    if (!origin.isEmpty() && origin != "http://" + head.fields.value("host"))
        return 403;
    // Handshakes under way count too: with a limit of 64, 60 viewers and 4 arriving leave no
    // place.
    if (viewers_.size() + arriving_.size() >= limits_.viewers)
        return 503;
    return 0;
}

// The socket is recorded before its handshake starts. If the handshake fails, its destruction
// frees the place; if it succeeds, takeViewer does.
void LiveServer::welcome(QTcpSocket *socket)
{
    arriving_.insert(socket);
    connect(socket, &QObject::destroyed, this, [this, socket] { arriving_.remove(socket); });
    sockets_->handleConnection(socket);
}

void LiveServer::takeViewer()
{
    while (sockets_ && sockets_->hasPendingConnections()) {
        QWebSocket *viewer = sockets_->nextPendingConnection();
        if (!viewer)
            break;
        // The socket the gate let through is this viewer's now.
        for (auto it = arriving_.begin(); it != arriving_.end(); ++it) {
            // The peer's address and port identify the connection, as QWebSocket does not give
            // access to the socket beneath it.
            if ((*it)->peerPort() == viewer->peerPort() && (*it)->peerAddress() == viewer->peerAddress()) {
                arriving_.erase(it);
                break;
            }
        }
        // Taken from the WebSocket server, which would otherwise delete it as a child; from here
        // dropViewer or stop does.
        viewer->setParent(nullptr);
        viewer->setMaxAllowedIncomingFrameSize(kLargestMessage);
        viewer->setMaxAllowedIncomingMessageSize(kLargestMessage);
        if (viewers_.size() >= limits_.viewers) {
            viewer->close(QWebSocketProtocol::CloseCodeTooMuchData);
            viewer->deleteLater();
            continue;
        }
        viewers_.append(viewer);
        connect(viewer, &QWebSocket::disconnected, this, [this, viewer] { dropViewer(viewer); });
        // The first viewer sets sent_, and later ones get the same bytes. If a change is still
        // waiting for publish, the new viewer is already in the list and receives it then.
        if (sent_.isEmpty())
            sent_ = state();
        viewer->sendBinaryMessage(sent_);
    }
    emit viewersChanged(viewers());
}

void LiveServer::dropViewer(QWebSocket *viewer)
{
    if (!viewers_.removeOne(viewer))
        return;
    // Deleted later because this runs inside the viewer's own disconnected signal.
    viewer->deleteLater();
    emit viewersChanged(viewers());
}

} // namespace velmora::live
