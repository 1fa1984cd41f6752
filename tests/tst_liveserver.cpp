// The live table's server on the loopback address: what it serves with its
// token and refuses without it, the methods, sizes, rates and viewers it
// lets in, the state it pushes after a change, and names that stay text.

#include "core/scoreboard.h"
#include "live/liveaddress.h"
#include "live/liveserver.h"
#include "live/livestate.h"
#include "livefixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

using velmora::Game;
using velmora::live::Limits;
using velmora::live::LiveServer;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

// The server's path ends in a slash, so "etat.json" gives "/t/<token>/etat.json" and an empty rest
// gives the page itself.
QByteArray pathOf(const LiveServer &server, const QByteArray &rest = {})
{
    return server.url().path().toLatin1() + rest;
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls its partner once for each row. The
// tests that need a server build their own game and server on port 0, so no token, limit or viewer
// count carries over from one to the next.
class TestLiveServer : public QObject {
    Q_OBJECT
private slots:
    void tokenIsFreshAndLong();
    void onlyTheTokenServes_data();
    void onlyTheTokenServes();
    void onlyGetIsAnswered_data();
    void onlyGetIsAnswered();
    void thePageRunsOnlyItsOwnScript();
    void stateIsTheGame();
    void namesStayText_data();
    void namesStayText();
    void largeRequestsAreRefused_data();
    void largeRequestsAreRefused();
    void fastAddressesAreHeldBack();
    void connectionsBeyondTheLimitAreRefused();
    void slowHeadsAreCut();
    void keptConnectionsAreBounded();
    void viewersGetEveryChange();
    void viewerUpgradeNeedsTheToken_data();
    void viewerUpgradeNeedsTheToken();
    void viewersBeyondTheLimitAreRefused();
    void stopClosesEverything();
    void endpoints_data();
    void endpoints();
    void directOption_data();
    void directOption();
    void localNetworkAddresses();
};

// Checks the form of the token, its place in the address, and that a new start makes a new one.
void TestLiveServer::tokenIsFreshAndLong()
{
    Game game;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    const QString first = server.token();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch());
    QCOMPARE(server.url().toString(), QStringLiteral("http://127.0.0.1:%1/t/%2/").arg(server.port()).arg(first));
    // Started again without a stop in between: the address handed out before must no longer be the
    // current one.
    QVERIFY(server.start(kLoopback, 0));
    QVERIFY(server.token() != first);
    QVERIFY(velmora::live::newToken() != velmora::live::newToken());
}

// Paths with the status each must get. The refused ones come close to a valid path in one respect
// each, such as a missing slash, a foreign token or one changed character.
void TestLiveServer::onlyTheTokenServes_data()
{
    QTest::addColumn<QString>("path"); // TOKEN stands for the server's token
    QTest::addColumn<int>("status");
    QTest::newRow("page") << "/t/TOKEN/" << 200;
    QTest::newRow("state") << "/t/TOKEN/etat.json" << 200;
    // The query is left out when the path is matched, so it does not turn a valid address into an
    // unknown one.
    QTest::newRow("page with a query") << "/t/TOKEN/?x=1" << 200;
    QTest::newRow("root") << "/" << 404;
    QTest::newRow("no token") << "/t/" << 404;
    QTest::newRow("no slash") << "/t/TOKEN" << 404;
    QTest::newRow("other token") << "/t/0123456789abcdef0123456789abcdef/" << 404;
    QTest::newRow("token cut short") << "/t/TOKE/" << 404;
    QTest::newRow("state without token") << "/t/etat.json" << 404;
    // Fails if the path is matched by a regular expression whose dot was left unescaped.
    QTest::newRow("any character for the dot") << "/t/TOKEN/etatXjson" << 404;
    QTest::newRow("a file") << "/t/TOKEN/../../etc/passwd" << 404;
    QTest::newRow("a file escaped") << "/t/TOKEN/%2e%2e/%2e%2e/etc/passwd" << 404;
    // The name of the page's source is not an address, even behind the right token.
    QTest::newRow("the page's source") << "/t/TOKEN/tableau.html" << 404;
    QTest::newRow("the program's resources") << "/:/velmora/live/tableau.html" << 404;
}

void TestLiveServer::onlyTheTokenServes()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    Game game;
    fourAtTable(game);
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    QString target = path;
    // The token exists only once the server has started, so the rows carry a placeholder that is
    // filled in here.
    target.replace(QStringLiteral("TOKEN"), server.token());
    const HttpReply reply = exchange(server.port(), getRequest(target.toLatin1(), server.port()));
    QCOMPARE(reply.status, status);
    // The protective headers are expected on refusals as well as on served pages.
    QVERIFY(!reply.field("Content-Security-Policy").isEmpty());
    QCOMPARE(reply.field("X-Content-Type-Options"), QByteArray("nosniff"));
    // Anne is the first player the fixture seats, so her name in a refusal would mean that game
    // data leaked without the token.
    if (status == 404)
        QVERIFY(!reply.body.contains("Anne"));
}

// Six methods on two valid addresses make twelve rows expecting 405; the last row has an unknown
// address.
void TestLiveServer::onlyGetIsAnswered_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    for (const char *method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD"}) {
        QTest::addRow("%s page", method) << QByteArray(method) << QByteArray("/t/TOKEN/") << 405;
        QTest::addRow("%s state", method) << QByteArray(method) << QByteArray("/t/TOKEN/etat.json") << 405;
    }
    // The address is judged before the method: without the token, a POST gets the same 404 as a
    // GET instead of a hint that something is there.
    QTest::newRow("POST elsewhere") << QByteArray("POST") << QByteArray("/t/x/") << 404;
}

void TestLiveServer::onlyGetIsAnswered()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    Game game;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    path.replace("TOKEN", server.token().toLatin1());
    QByteArray request = getRequest(path, server.port(), method);
    // These methods usually carry a body, so they send a real one of three bytes whose length
    // matches. The refusal must then be due to the method and not to a malformed request.
    if (method == "POST" || method == "PUT" || method == "PATCH")
        request.replace("\r\n\r\n", "\r\nContent-Length: 3\r\n\r\nabc");
    const HttpReply reply = exchange(server.port(), request);
    QCOMPARE(reply.status, status);
    // HTTP requires a 405 to name the methods that are allowed.
    if (status == 405)
        QCOMPARE(reply.field("Allow"), QByteArray("GET"));
}

// Loads the page twice, checks its content security policy and then checks that the markup agrees
// with that policy.
void TestLiveServer::thePageRunsOnlyItsOwnScript()
{
    Game game;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    const HttpReply first = exchange(server.port(), getRequest(pathOf(server), server.port()));
    const HttpReply second = exchange(server.port(), getRequest(pathOf(server), server.port()));
    QCOMPARE(first.status, 200);
    QVERIFY(first.field("Content-Type").startsWith("text/html"));
    const QByteArray policy = first.field("Content-Security-Policy");
    QVERIFY2(policy.startsWith("default-src 'none';"), policy.constData());
    // The nonce is 24 characters of base64, which hold 16 to 18 bytes. It is captured because the
    // style rule and the tags below must repeat exactly the same value.
    const QRegularExpressionMatch nonce = QRegularExpression(QStringLiteral("script-src 'nonce-([A-Za-z0-9+/=]{24})'"))
                                              .match(QString::fromLatin1(policy));
    QVERIFY2(nonce.hasMatch(), policy.constData());
    QVERIFY(policy.contains("style-src 'nonce-" + nonce.captured(1).toLatin1() + "'"));
    // The WebSocket address is listed with its port because 'self' alone has not covered the ws
    // scheme in every browser.
    QVERIFY(policy.contains("connect-src 'self' ws://127.0.0.1:" + QByteArray::number(server.port())));
    // Each page its own nonce, and every script and style of the page
    // carries it; the captions' block is data, never run.
    QVERIFY(first.field("Content-Security-Policy") != second.field("Content-Security-Policy"));
    const QString page = QString::fromUtf8(first.body);
    // Taken with the two counts below, this leaves no room for another script: one carries the
    // nonce, one is the data block, and the total is two.
    QCOMPARE(page.count(QStringLiteral("<script")), 2);
    QCOMPARE(page.count(QStringLiteral("<script nonce=\"%1\">").arg(nonce.captured(1))), 1);
    QCOMPARE(page.count(QStringLiteral("<script type=\"application/json\" id=\"textes\">")), 1);
    QCOMPARE(page.count(QStringLiteral("<style nonce=\"%1\">").arg(nonce.captured(1))), 1);
    QVERIFY(!page.contains(QStringLiteral("{{")));
    // Nothing from outside, nothing written as markup.
    for (const char *outside : {"src=", "href=", "@import", "url(", "innerHTML", "outerHTML", "insertAdjacentHTML",
                                "document.write", "eval("})
        QVERIFY2(!page.contains(QLatin1String(outside)), outside);
}

// Compares the served JSON with the game field by field, then with the server's own copy of the
// state.
void TestLiveServer::stateIsTheGame()
{
    Game game;
    fourAtTable(game);
    // With no dummy set, "morts" must be an empty array, not a missing field or a list holding 0.
    game.MORTS = 0;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    const HttpReply reply = exchange(server.port(), getRequest(pathOf(server, "etat.json"), server.port()));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.field("Content-Type").startsWith("application/json"));
    const QJsonObject state = QJsonDocument::fromJson(reply.body).object();
    QCOMPARE(state.value("noms").toArray(), QJsonArray({"Anne", "Bruno", "Claire", "Denis"}));
    // Totals are plain numbers in the state; the plus sign seen in the browser is added by the
    // page.
    QJsonArray totals;
    for (int n = 1; n <= 4; ++n)
        totals << game.JOUEUR[static_cast<std::size_t>(n)].TOTAL;
    QCOMPARE(state.value("totaux").toArray(), totals);
    QCOMPARE(state.value("donneur").toInt(), 3);
    QCOMPARE(state.value("morts").toArray(), QJsonArray());
    const QJsonArray deals = state.value("donnes").toArray();
    QCOMPARE(deals.size(), 2);
    QCOMPARE(deals.at(1).toObject().value("numero").toInt(), 2);
    QCOMPARE(deals.at(1).toObject().value("preneur").toInt(), 3);
    QCOMPARE(deals.at(1).toObject().value("contrat").toInt(), 1);
    // Each deal carries the running totals after it, so those of the last deal equal the totals of
    // the game.
    QCOMPARE(deals.at(1).toObject().value("totaux").toArray(), totals);
    // Compared byte for byte, so what is fetched and what the server reports as its state cannot
    // differ even in spacing or field order.
    QCOMPARE(reply.body, server.state());
}

// Names that would break out of their place if they were copied unescaped into HTML, a script or a
// JSON string.
void TestLiveServer::namesStayText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << QStringLiteral("<img src=x onerror=alert(1)><b>Zoé</b>");
    QTest::newRow("end of a script") << QStringLiteral("</script><script>alert(1)</script>");
    QTest::newRow("quotes and backslash") << QStringLiteral("\"A\\\" & 'B'");
    // U+2028 and U+2029 are allowed raw in JSON, but older JavaScript takes them for line ends
    // inside a string literal.
    QTest::newRow("line separators") << QString(QChar(0x2028)) + QStringLiteral("x") + QChar(0x2029);
    // The card symbol takes two UTF-16 units in a QString and four bytes in UTF-8, so it shows
    // whether both halves stay together.
    QTest::newRow("beyond the basic plane") << QStringLiteral("Lou 🂡");
    QTest::newRow("control character") << QStringLiteral("a\tb\u0001");
}

// Two things must hold at once: the parsed name equals the original, and the raw bytes hold none
// of the risky characters.
void TestLiveServer::namesStayText()
{
    QFETCH(QString, name);
    Game game;
    fourAtTable(game, name.toStdString());
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    const HttpReply state = exchange(server.port(), getRequest(pathOf(server, "etat.json"), server.port()));
    QCOMPARE(QJsonDocument::fromJson(state.body).object().value("noms").toArray().at(0).toString(), name);
    for (const char c : {'<', '>', '&'})
        QVERIFY(!state.body.contains(c));
    // These three bytes are U+2028 in UTF-8; they too must appear only in escaped form.
    QVERIFY(!state.body.contains("\xe2\x80\xa8"));
    // The page holds no name at all: the script writes them as text.
    const HttpReply page = exchange(server.port(), getRequest(pathOf(server), server.port()));
    QVERIFY(!page.body.contains(name.toUtf8()));
    QVERIFY(!page.body.contains("Bruno"));
}

// Three ways of sending too much, and one long head that must still pass so that the bound is not
// set too low.
void TestLiveServer::largeRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("status");
    QTest::newRow("long head") << "X-Filler: " + QByteArray(9000, 'a') + "\r\n" << 413;
    // Only the length is announced and no body follows, so the refusal has to come from the header
    // alone.
    QTest::newRow("large body announced") << QByteArray("Content-Length: 100000\r\n") << 413;
    // A chunked body does not announce its total length, so it is refused instead of being
    // measured as it arrives.
    QTest::newRow("body in chunks") << QByteArray("Transfer-Encoding: chunked\r\n") << 413;
    QTest::newRow("head within bounds") << "X-Filler: " + QByteArray(2000, 'a') + "\r\n" << 200;
}

void TestLiveServer::largeRequestsAreRefused()
{
    QFETCH(QByteArray, extra);
    QFETCH(int, status);
    Game game;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    QByteArray request = getRequest(pathOf(server), server.port());
    // The extra field already ends its own line, so the line break added after it restores the
    // blank line that closes the head.
    request.replace("\r\n\r\n", "\r\n" + extra + "\r\n");
    QCOMPARE(exchange(server.port(), request).status, status);
}

// Three requests use up the allowance and the fourth is told to wait.
void TestLiveServer::fastAddressesAreHeldBack()
{
    Game game;
    Limits limits;
    limits.burst = 3;
    // With no refill the allowance cannot grow back between requests, so the result does not
    // depend on how fast the test runs.
    limits.perSecond = 0;
    LiveServer server(game, limits);
    QVERIFY(server.start(kLoopback, 0));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(exchange(server.port(), getRequest(pathOf(server), server.port())).status, 200);
    QCOMPARE(exchange(server.port(), getRequest(pathOf(server), server.port())).status, 429);
}

void TestLiveServer::connectionsBeyondTheLimitAreRefused()
{
    Game game;
    Limits limits;
    limits.connections = 2;
    LiveServer server(game, limits);
    QVERIFY(server.start(kLoopback, 0));
    // Two connections that say nothing hold both places.
    QTcpSocket first;
    QTcpSocket second;
    for (QTcpSocket *idle : {&first, &second}) {
        idle->connectToHost(kLoopback, server.port());
        QTRY_COMPARE_WITH_TIMEOUT(idle->state(), QAbstractSocket::ConnectedState, 5000);
    }
    // The refused client still gets an HTTP answer, 503, rather than a connection that is closed
    // without a word.
    QCOMPARE(exchange(server.port(), getRequest(pathOf(server), server.port())).status, 503);
    first.abort();
    // The server learns of the closed connection only when its events are processed, so the whole
    // exchange is repeated until a place is free.
    QTRY_COMPARE_WITH_TIMEOUT(exchange(server.port(), getRequest(pathOf(server), server.port())).status, 200, 5000);
}

// A client that starts a request and does not finish it must not keep its connection for long.
void TestLiveServer::slowHeadsAreCut()
{
    Game game;
    Limits limits;
    limits.headMillis = 200;
    LiveServer server(game, limits);
    QVERIFY(server.start(kLoopback, 0));
    QByteArray unfinished = getRequest(pathOf(server), server.port());
    // Drops the final line break, so the blank line that ends the head does not arrive and the
    // server keeps waiting until its 200 milliseconds are over.
    unfinished.chop(2);
    QCOMPARE(exchange(server.port(), unfinished).status, 408);
}

// Sends requests one after another on a single open connection until the server ends it.
void TestLiveServer::keptConnectionsAreBounded()
{
    Game game;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    QTcpSocket socket;
    QByteArray data;
    connect(&socket, &QTcpSocket::readyRead, &socket, [&] { data += socket.readAll(); });
    socket.connectToHost(kLoopback, server.port());
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::ConnectedState, 5000);
    QByteArray request = getRequest(pathOf(server, "etat.json"), server.port());
    // The filler makes each request a little over 7000 bytes: four come to more than 28000 and
    // five to more than 35000. The total for the connection lies between them, while each head
    // alone stays within its own bound.
    request.replace("\r\n\r\n", "\r\nX-Filler: " + QByteArray(7000, 'a') + "\r\n\r\n");
    // Four such requests fit in what one connection may send; the fifth
    // ends it.
    int answers = 0;
    // Six tries leave room to see a limit that is too high: the loop would then count five or six
    // answers instead of stopping at four.
    for (int i = 0; i < 6 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
        socket.write(request);
        // The fifth request may get no 200, so the wait also ends when the connection closes.
        QTRY_VERIFY_WITH_TIMEOUT(data.count("HTTP/1.1 200") > answers ||
                                     socket.state() != QAbstractSocket::ConnectedState,
                                 5000);
        // Counted over everything received so far, so the number stays at 4 when the fifth request
        // brings no further success.
        answers = static_cast<int>(data.count("HTTP/1.1 200"));
    }
    QCOMPARE(answers, 4);
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
}

// Follows one viewer through its first state, a group of changes, a call without a change, and its
// departure.
void TestLiveServer::viewersGetEveryChange()
{
    Game game;
    fourAtTable(game);
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    QSignalSpy counted(&server, &LiveServer::viewersChanged);
    Viewer viewer(server.url());
    QVERIFY(viewer.waitConnected());
    // The first state comes with the connection itself, before anything in the game changes.
    QVERIFY(viewer.waitStates(1));
    QCOMPARE(viewer.last, server.state());
    QTRY_COMPARE_WITH_TIMEOUT(server.viewers(), 1, 5000);
    QCOMPARE(counted.last().at(0).toInt(), 1);

    // Several changes in one turn of the event loop make one message.
    game.storeDeal(3, DealBuilder().points(60).bouts(3).contrat(4).roles(2));
    game.replayDeals(Game::Rows::Dropped);
    server.gameChanged();
    game.JOUEUR[2].NOMS = "Bruno B.";
    // Both calls happen before control returns to the event loop. The second message must
    // therefore hold the new deal and the new name together.
    server.gameChanged();
    QVERIFY(viewer.waitStates(2));
    QCOMPARE(viewer.last, server.state());
    QCOMPARE(viewer.state().value("noms").toArray().at(1).toString(), QStringLiteral("Bruno B."));
    QCOMPARE(viewer.state().value("donnes").toArray().size(), 3);
    // A second message for the same group would arrive late, so the test leaves time for it before
    // it counts.
    QTest::qWait(50);
    QCOMPARE(viewer.received, 2);
    // Nothing new, nothing sent.
    server.gameChanged();
    QTest::qWait(50);
    // The state is the same as the one sent last, so the call must not produce a message.
    QCOMPARE(viewer.received, 2);

    viewer.socket.close();
    QTRY_COMPARE_WITH_TIMEOUT(server.viewers(), 0, 5000);
}

// Upgrade requests with the status expected for each; 101 means that the WebSocket handshake was
// accepted.
void TestLiveServer::viewerUpgradeNeedsTheToken_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("status");
    QTest::newRow("token") << QByteArray("/t/TOKEN/ws") << QByteArray() << 101;
    // The origin has to match in host and port, so the row carries a placeholder for the port,
    // which is known after the start.
    QTest::newRow("same origin") << QByteArray("/t/TOKEN/ws") << QByteArray("Origin: http://127.0.0.1:PORT\r\n") << 101;
    QTest::newRow("no token") << QByteArray("/ws") << QByteArray() << 404;
    QTest::newRow("other token") << QByteArray("/t/0123456789abcdef0123456789abcdef/ws") << QByteArray() << 404;
    QTest::newRow("page address") << QByteArray("/t/TOKEN/") << QByteArray() << 404;
    // The token is right here and the origin alone is wrong. Browsers let a page of any site open
    // a WebSocket to another host, so the server has to check the origin itself; it answers 403
    // because the address is valid.
    QTest::newRow("other site") << QByteArray("/t/TOKEN/ws") << QByteArray("Origin: http://example.org\r\n") << 403;
}

void TestLiveServer::viewerUpgradeNeedsTheToken()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, extra);
    QFETCH(int, status);
    Game game;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    path.replace("TOKEN", server.token().toLatin1());
    extra.replace("PORT", QByteArray::number(server.port()));
    QCOMPARE(exchange(server.port(), upgradeRequest(path, server.port(), extra)).status, status);
}

// Fills the three places, checks what a fourth client may still do, then frees one place.
void TestLiveServer::viewersBeyondTheLimitAreRefused()
{
    Game game;
    Limits limits;
    limits.viewers = 3;
    LiveServer server(game, limits);
    QVERIFY(server.start(kLoopback, 0));
    // Held by pointer because a viewer owns a socket, which cannot be copied or moved. Removing
    // one from the vector destroys it and ends its connection.
    std::vector<std::unique_ptr<Viewer>> viewers;
    for (int i = 0; i < 3; ++i) {
        viewers.push_back(std::make_unique<Viewer>(server.url()));
        QVERIFY(viewers.back()->waitConnected());
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.viewers(), 3, 5000);
    const QByteArray path = pathOf(server, "ws");
    // Refused by the limit on viewers and not by the token, since the path is the valid one.
    QCOMPARE(exchange(server.port(), upgradeRequest(path, server.port())).status, 503);
    // The page itself is still served to a fourth phone.
    QCOMPARE(exchange(server.port(), getRequest(pathOf(server), server.port())).status, 200);
    viewers.pop_back();
    // Waits until the server has noticed the departure; before that the next upgrade would still
    // find the places taken.
    QTRY_COMPARE_WITH_TIMEOUT(server.viewers(), 2, 5000);
    QCOMPARE(exchange(server.port(), upgradeRequest(path, server.port())).status, 101);
}

void TestLiveServer::stopClosesEverything()
{
    Game game;
    LiveServer server(game);
    QVERIFY(server.start(kLoopback, 0));
    // Kept aside because the address is emptied by the stop, and the last check still has to knock
    // on the same port.
    const quint16 port = server.port();
    Viewer viewer(server.url());
    QVERIFY(viewer.waitConnected());
    QTRY_COMPARE_WITH_TIMEOUT(server.viewers(), 1, 5000);
    server.stop();
    QVERIFY(!server.isServing());
    QVERIFY(server.url().isEmpty());
    // Compared without waiting: the count must be down when stop() returns. The viewer's own
    // socket learns of it later, through the event loop, and so gets a timed wait.
    QCOMPARE(server.viewers(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.socket.state() == QAbstractSocket::UnconnectedState, 5000);
    // Status 0 means that no answer came, as nothing listens on the port any more.
    QCOMPARE(exchange(port, getRequest("/", port), 2000).status, 0);
}

// Texts with the address and port expected from them. In the invalid rows the last two columns are
// not compared.
void TestLiveServer::endpoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("address"); // empty: the machine's address on the network
    QTest::addColumn<int>("port");
    QTest::newRow("loopback, any port") << "127.0.0.1:0" << true << "127.0.0.1" << 0;
    QTest::newRow("address and port") << "192.168.1.20:8080" << true << "192.168.1.20" << 8080;
    // A missing port reads as 0, which lets the system choose one, as in the first row.
    QTest::newRow("address alone") << "10.0.0.2" << true << "10.0.0.2" << 0;
    QTest::newRow("port alone") << ":8080" << true << "" << 8080;
    QTest::newRow("IPv6") << "[::1]:9000" << true << "::1" << 9000;
    // Without brackets the colons of the address cannot be told from the one before a port, so the
    // text is refused rather than guessed at.
    QTest::newRow("IPv6 without brackets") << "::1" << false << "" << 0;
    // One above 65535, the largest port; cut to 16 bits it would turn into 0 and pass for any
    // port.
    QTest::newRow("port too large") << "127.0.0.1:65536" << false << "" << 0;
    QTest::newRow("port not a number") << "127.0.0.1:http" << false << "" << 0;
    // Qt's own number conversion accepts a leading plus, so the digits have to be checked apart
    // from it.
    QTest::newRow("signed port") << "127.0.0.1:+80" << false << "" << 0;
    QTest::newRow("empty port") << "127.0.0.1:" << false << "" << 0;
    // Only numeric addresses are taken, so reading the option does not depend on a name lookup.
    QTest::newRow("a name") << "localhost:80" << false << "" << 0;
    QTest::newRow("nothing") << "" << false << "" << 0;
}

void TestLiveServer::endpoints()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, address);
    QFETCH(int, port);
    const auto endpoint = velmora::live::parseEndpoint(text);
    QCOMPARE(endpoint.has_value(), valid);
    // An invalid text yields no endpoint, and reading through the empty optional below would be
    // undefined.
    if (!valid)
        return;
    // A text with a port alone gives a null address, which must stay distinct from any real one.
    QCOMPARE(endpoint->address.isNull(), address.isEmpty());
    if (!address.isEmpty())
        QCOMPARE(endpoint->address, QHostAddress(address));
    QCOMPARE(int(endpoint->port), port);
}

// Arguments before and after the option is taken out, whether it was asked for, and the endpoint
// text that could not be read.
void TestLiveServer::directOption_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("invalid");
    QTest::addColumn<QList<QByteArray>>("left");
    QTest::newRow("none") << QList<QByteArray>{"partie.vms"} << false << QString() << QList<QByteArray>{"partie.vms"};
    QTest::newRow("alone") << QList<QByteArray>{"--direct", "partie.vms"} << true << QString()
                           << QList<QByteArray>{"partie.vms"};
    QTest::newRow("after the game") << QList<QByteArray>{"partie.vms", "--direct=127.0.0.1:0"} << true << QString()
                                    << QList<QByteArray>{"partie.vms"};
    // A bad endpoint still counts as asked for. The text after the equals sign is kept for the
    // caller, and the argument is removed like a valid one.
    QTest::newRow("invalid") << QList<QByteArray>{"--direct=nowhere"} << true << QStringLiteral("nowhere")
                             << QList<QByteArray>{};
    // The argument begins with the same letters but is neither the bare option nor followed by an
    // equals sign, so it stays in the list as a file name.
    QTest::newRow("a game named like it")
        << QList<QByteArray>{"--directe.vms"} << false << QString() << QList<QByteArray>{"--directe.vms"};
}

void TestLiveServer::directOption()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(bool, asked);
    QFETCH(QString, invalid);
    QFETCH(QList<QByteArray>, left);
    // The list is changed in place: the option is removed and the other arguments remain, which
    // the last comparison checks.
    const velmora::live::DirectOption option = velmora::live::takeDirectOption(arguments);
    QCOMPARE(option.asked, asked);
    QCOMPARE(option.invalid.value_or(QString()), invalid);
    QCOMPARE(arguments, left);
}

// Uses a made-up list of interfaces, so the result does not depend on the machine that runs the
// test.
void TestLiveServer::localNetworkAddresses()
{
    using velmora::live::InterfaceInfo;
    // Two interfaces yield nothing: the loopback one, and the one whose first flag is false. The
    // third yields its IPv4 address but not the link-local fe80::1.
    const std::vector<InterfaceInfo> interfaces = {
        {true, true, {QHostAddress("127.0.0.1")}},
        {false, false, {QHostAddress("192.168.5.5")}},
        {true, false, {QHostAddress("fe80::1"), QHostAddress("192.168.1.20")}},
        {true, false, {QHostAddress("10.0.0.7")}},
    };
    QCOMPARE(velmora::live::localNetworkAddresses(interfaces),
             QList<QHostAddress>({QHostAddress("192.168.1.20"), QHostAddress("10.0.0.7")}));
    // With just those two interfaces the list is empty, and a caller must be ready for that.
    QVERIFY(velmora::live::localNetworkAddresses({interfaces[0], interfaces[1]}).isEmpty());
}

// Runs the tests under a QCoreApplication: sockets and timers get their event loop and no display
// is needed.
QTEST_GUILESS_MAIN(TestLiveServer)
#include "tst_liveserver.moc"
