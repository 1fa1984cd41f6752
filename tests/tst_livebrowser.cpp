// The live table's page in a real browser: headless Chromium, driven over
// its DevTools protocol on the loopback address, loads the page, shows the
// game, follows a deal stored after it loaded, and shows a name made of
// markup as the text it is. Every address is 127.0.0.1; every wait is
// bounded; the browser is stopped at the end, by its own process id.

#include "live/liveserver.h"
#include "livefixture.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

using velmora::Game;

namespace {

// The img source cannot load, so if the page took this name as markup the onerror handler would
// run and change the title to "pris". The b element would show up as an extra element, and the
// accented letter also checks that UTF-8 survives the whole way.
const QString kMarkupName = QStringLiteral("<img src=x onerror=\"document.title='pris'\"><b>Zoé</b>");

// The browser, started with a profile of its own and nothing to fetch
// anywhere but what it is told.
class HeadlessBrowser {
public:
    // A failed QVERIFY returns from the test at once, so the destructor is what ends the browser
    // on those paths.
    ~HeadlessBrowser() { stop(); }

    // Returns true once the DevTools socket is connected. It runs the event loop while it waits,
    // and it gives up early if the process ends before it has written its port.
    bool start(const QString &program)
    {
        if (!profile_.isValid())
            return false;
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        // Debugging port 0 lets the system choose a free port, so parallel runs do not collide;
        // the number then has to be read back from the profile directory. The fresh profile also
        // means that the port file found there comes from this process.
        process_.start(program,
                       {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                        QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                        QStringLiteral("--disable-sync"), QStringLiteral("--disable-extensions"),
                        QStringLiteral("--no-proxy-server"), QStringLiteral("--window-size=1280,800"),
                        QStringLiteral("--remote-debugging-address=127.0.0.1"),
                        QStringLiteral("--remote-debugging-port=0"),
                        QStringLiteral("--user-data-dir=") + profile_.path(), QStringLiteral("about:blank")});
        if (!process_.waitForStarted(10000))
            return false;
        // The browser writes the port and the path of its protocol there.
        QFile active(profile_.filePath(QStringLiteral("DevToolsActivePort")));
        // One deadline covers both waits below: if the port file takes 12 seconds to appear, 18
        // remain for the socket to connect.
        const QDeadlineTimer deadline(30000);
        QList<QByteArray> lines;
        // The file may be absent or half written when it is first read, so it is read again until
        // it holds exactly two lines, the port and then the path. Trimming first drops a final
        // newline, which would otherwise count as a third, empty line.
        while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
            if (active.open(QIODevice::ReadOnly)) {
                lines = active.readAll().trimmed().split('\n');
                active.close();
                if (lines.size() == 2)
                    break;
            }
            QTest::qWait(50);
        }
        if (lines.size() != 2)
            return false;
        // Answers are filed by the id of their command. Protocol events carry no id and are
        // dropped here.
        QObject::connect(&devtools_, &QWebSocket::textMessageReceived, &devtools_, [this](const QString &message) {
            const QJsonObject reply = QJsonDocument::fromJson(message.toUtf8()).object();
            if (reply.contains(QLatin1String("id")))
                replies_.insert(reply.value(QLatin1String("id")).toInt(), reply);
        });
        devtools_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2")
                                .arg(QString::fromLatin1(lines.at(0)), QString::fromLatin1(lines.at(1).trimmed()))));
        while (!deadline.hasExpired() && devtools_.state() != QAbstractSocket::ConnectedState)
            QTest::qWait(20);
        return devtools_.state() == QAbstractSocket::ConnectedState;
    }

    // Sends one command and waits for its answer.
    QJsonObject call(const QString &method, const QJsonObject &params = {}, const QString &session = {})
    {
        // Ids are not reused, so an answer that arrives after its call has timed out cannot be
        // taken for the answer to a later one.
        const int id = ++lastId_;
        QJsonObject command{{"id", id}, {"method", method}, {"params", params}};
        // Commands to the browser itself go without a session; commands to a tab need the one
        // returned by open().
        if (!session.isEmpty())
            command.insert(QStringLiteral("sessionId"), session);
        devtools_.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
        const QDeadlineTimer deadline(10000);
        // The wait has to run the event loop, because the handler connected in start() is what
        // fills replies_.
        while (!deadline.hasExpired() && !replies_.contains(id))
            QTest::qWait(10);
        // After a timeout this is an empty object, which callers see as missing values rather than
        // as an error.
        return replies_.take(id);
    }

    // Opens `url` in a new tab; returns the tab's session.
    QString open(const QUrl &url)
    {
        // A missing field anywhere in this chain yields an empty string, so a refused or
        // unanswered command ends in the check below.
        const QString target = call(QStringLiteral("Target.createTarget"), {{"url", url.toString()}})
                                   .value("result")
                                   .toObject()
                                   .value("targetId")
                                   .toString();
        if (target.isEmpty())
            return {};
        // With flatten, the tab's commands travel over this same socket and are told apart by the
        // session id.
        return call(QStringLiteral("Target.attachToTarget"), {{"targetId", target}, {"flatten", true}})
            .value("result")
            .toObject()
            .value("sessionId")
            .toString();
    }

    // The value of a JavaScript expression in the tab.
    QJsonValue evaluate(const QString &session, const QString &expression)
    {
        // The outer result is the protocol's answer and the inner one describes the JavaScript
        // value. If either is missing, the returned value is undefined.
        return call(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}}, session)
            .value("result")
            .toObject()
            .value("result")
            .toObject()
            .value("value");
    }

    // Asks the browser to close, and kills it if it is still running after ten seconds. A second
    // call finds the process stopped and returns at once, so the destructor may follow an explicit
    // stop.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        if (devtools_.state() == QAbstractSocket::ConnectedState) {
            const int id = ++lastId_;
            devtools_.sendTextMessage(QStringLiteral("{\"id\":%1,\"method\":\"Browser.close\"}").arg(id));
            // waitForFinished() blocks without running the event loop, so the command is pushed
            // out to the socket first.
            devtools_.flush();
        }
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        devtools_.abort();
    }

private:
    // Declared before the process so that it is destroyed after it: the directory goes away once
    // the browser no longer uses it.
    QTemporaryDir profile_;
    QProcess process_;
    QWebSocket devtools_;
    // Answers received and not yet taken by call(), by command id.
    QHash<int, QJsonObject> replies_;
    int lastId_ = 0;
};

// What the page shows, read from its document.
const QString kShown = QStringLiteral(R"(JSON.stringify({
  names: Array.from(document.querySelectorAll('#totaux td.nom'), e => e.textContent),
  totals: Array.from(document.querySelectorAll('#totaux td.total'), e => e.textContent),
  heads: Array.from(document.querySelectorAll('#donnes thead th'), e => e.textContent),
  deals: document.querySelectorAll('#donnes tbody tr').length,
  lines: document.querySelectorAll('#courbes polyline').length,
  markup: document.querySelectorAll('main b, main img, main script').length,
  dealer: (document.querySelector('#tour .donneur') || {}).textContent || '',
  title: document.title
}))");

// The page returns its content as one JSON string, parsed here. If the evaluation fails the object
// is empty, and its deal count then reads as 0.
QJsonObject shown(HeadlessBrowser &browser, const QString &session)
{
    return QJsonDocument::fromJson(browser.evaluate(session, kShown).toString().toUtf8()).object();
}

// Waits until the page shows `deals` deal rows.
QJsonObject waitForDeals(HeadlessBrowser &browser, const QString &session, int deals)
{
    const QDeadlineTimer deadline(30000);
    QJsonObject page;
    // On a timeout the last content seen is returned, so callers compare the deal count again
    // themselves.
    while (!deadline.hasExpired()) {
        page = shown(browser, session);
        if (page.value("deals").toInt() == deals)
            break;
        QTest::qWait(50);
    }
    return page;
}

// Totals as the page writes them: 12 becomes "+12", 0 stays "0" and -8 stays "-8". Players are
// numbered from 1 in JOUEUR.
QJsonArray signedTotals(const Game &game)
{
    QJsonArray out;
    for (std::size_t n = 1; n <= 4; ++n) {
        const int total = game.JOUEUR[n].TOTAL;
        out << (total > 0 ? QStringLiteral("+%1").arg(total) : QString::number(total));
    }
    return out;
}

} // namespace

class TestLiveBrowser : public QObject {
    Q_OBJECT
private slots:
    void pageFollowsTheGame();
};

void TestLiveBrowser::pageFollowsTheGame()
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
    Game game;
    fourAtTable(game, kMarkupName.toStdString());
    velmora::live::LiveServer server(game);
    QVERIFY(server.start(QHostAddress(QHostAddress::LocalHost), 0));

    // Declared after the server, so on an early return the browser is stopped while the server
    // still exists.
    HeadlessBrowser browser;
    QVERIFY2(browser.start(chromium), "the browser did not start");
    const QString session = browser.open(server.url());
    QVERIFY(!session.isEmpty());

    QJsonObject page = waitForDeals(browser, session, 2);
    QCOMPARE(page.value("deals").toInt(), 2);
    QCOMPARE(page.value("names").toArray(), QJsonArray({kMarkupName, "Bruno", "Claire", "Denis"}));
    QCOMPARE(page.value("totals").toArray(), signedTotals(game));
    QCOMPARE(page.value("heads").toArray().at(2).toString(), kMarkupName);
    QCOMPARE(page.value("lines").toInt(), 4);
    QCOMPARE(page.value("dealer").toString(), QStringLiteral("Claire"));
    // The name is text: no element came out of it, its handler never ran.
    QCOMPARE(page.value("markup").toInt(), 0);
    QVERIFY(page.value("title").toString() != QStringLiteral("pris"));
    // The page must be connected as a viewer before the game changes; otherwise the third deal
    // could reach it by a first load instead of a push.
    QTRY_COMPARE_WITH_TIMEOUT(server.viewers(), 1, 10000);

    // A deal stored after the page loaded reaches it.
    game.storeDeal(3, DealBuilder().points(66).bouts(3).contrat(4).roles(2));
    game.replayDeals(Game::Rows::Dropped);
    game.DONNEUR = 4;
    // Comes after the deal, the totals and the dealer are all in place, so the state sent out
    // holds the three changes together.
    server.gameChanged();
    page = waitForDeals(browser, session, 3);
    QCOMPARE(page.value("deals").toInt(), 3);
    QCOMPARE(page.value("totals").toArray(), signedTotals(game));
    QCOMPARE(page.value("dealer").toString(), QStringLiteral("Denis"));

    // Stopped here rather than by the destructor, so that the server can be seen to drop its
    // viewer.
    browser.stop();
    QTRY_COMPARE_WITH_TIMEOUT(server.viewers(), 0, 10000);
}

QTEST_GUILESS_MAIN(TestLiveBrowser)
#include "tst_livebrowser.moc"
