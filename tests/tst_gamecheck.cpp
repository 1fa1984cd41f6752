// The check that ends every game the program writes: a game cut anywhere, or
// with one bit changed, never passes as whole with other totals; a game
// written by hand, without the check, reads as it always did.

#include "cli/commands.h"
#include "core/game.h"
#include "savedgamefixture.h"
#include "storage/datetimetext.h"
#include "storage/gamecheck.h"
#include "storage/savedgame.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>
#include <variant>

namespace {

// A game of five players over a dozen deals, one of them cancelled.
velmora::Game eveningOfFive()
{
    velmora::Game g;
    const char *names[] = {"", "Anne", "Bruno", "Claire", "Denis", "Élodie"};
    for (std::size_t n = 1; n <= 5; ++n)
        g.JOUEUR[n].NOMS = names[n];
    g.NOMBRE = 5;
    for (int k = 1; k <= 12; ++k) {
        velmora::TCALCUL d;
        d.VISIBLE = k != 7;
        d.PRENEUR = 1 + k % 5;
        d.APPELE = 1 + (k + 2) % 5;
        d.POINTS = 30 + 3 * k;
        d.POINTSPRENEUR = d.BOUTSPRENEUR = true;
        d.NBBOUTS = k % 4;
        d.CONTRAT = k % 3 == 0 ? 4 : 2;
        d.PETITAUBOUT = k == 5;
        d.QUAND = 40607.86 + k * 0.01;
        g.storeDeal(k, d);
    }
    return g;
}

struct Outcome {
    bool refused = false;  // the file was refused as no game
    bool reported = false; // loaded, with a word on what is wrong
    std::vector<std::int32_t> totals;
    std::int32_t deals = 0;
};

Outcome load(const QString &path)
{
    Outcome o;
    velmora::Game game;
    const auto loaded = velmora::CHARGE(game, path, velmora::Game::Rows::Dropped);
    if (std::holds_alternative<velmora::StorageError>(loaded)) {
        o.refused = true;
        return o;
    }
    o.reported = velmora::incompleteGame(std::get<velmora::LoadedGame>(loaded), path).has_value();
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
        o.totals.push_back(game.JOUEUR[static_cast<std::size_t>(seat)].TOTAL);
    o.deals = std::get<velmora::LoadedGame>(loaded).dealCount;
    return o;
}

int cliTotals(const QString &path, QByteArray &out)
{
    std::ostringstream o, e;
    const int status = velmora::cli::runTotals({QFile::encodeName(path).toStdString()}, o, e);
    out = QByteArray::fromStdString(o.str());
    return status;
}

} // namespace

class TestGameCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cutOrChangedNeverPassesAsWhole_data();
    void cutOrChangedNeverPassesAsWhole();
    void cutAtEveryLineEndForTheCommandLine();
    void gamesWithoutTheCheckReadAsBefore_data();
    void gamesWithoutTheCheckReadAsBefore();
    void editedByHandIsReportedThenSavedAfresh();
    void checkAnnouncedFirstAndNeverTwice();
    void emptyOrNoGameIsRefused_data();
    void emptyOrNoGameIsRefused();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const char *name) const { return dir_->filePath(QString::fromLatin1(name)); }
};

void TestGameCheck::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_->filePath(QStringLiteral("state"))));
}

void TestGameCheck::cleanup()
{
    dir_.reset();
}

void TestGameCheck::cutOrChangedNeverPassesAsWhole_data()
{
    QTest::addColumn<bool>("fromSave");
    QTest::addColumn<bool>("flips");
    QTest::newRow("saved over a file, cut") << true << false;
    QTest::newRow("saved over a file, one bit changed") << true << true;
    QTest::newRow("written whole (recovery copy), cut") << false << false;
    QTest::newRow("written whole (recovery copy), one bit changed") << false << true;
}

// Cut at every line end and at every 13th byte, or one bit changed at 600
// places: the game is refused, or loads with a word on the damage, or is the
// whole game with the same totals.
void TestGameCheck::cutOrChangedNeverPassesAsWhole()
{
    QFETCH(bool, fromSave);
    QFETCH(bool, flips);
    const velmora::Game game = eveningOfFive();
    QByteArray text;
    if (fromSave) {
        // Over a file of an earlier version, with a comment and a key of
        // another program.
        QVERIFY(writeBytes(path("jeudi.vms"), "; notre soirée\r\n" + exampleGame() + "autre=1\r\n"));
        QCOMPARE(velmora::SAUVE(game, path("jeudi.vms")), std::nullopt);
        text = readBytes(path("jeudi.vms"));
    } else {
        text = velmora::savedGameText(game, velmora::DateTimeText());
    }
    QVERIFY(writeBytes(path("entier.vms"), text));
    const Outcome whole = load(path("entier.vms"));
    QVERIFY(!whole.refused && !whole.reported);
    QCOMPARE(whole.deals, 12);

    std::vector<QByteArray> damaged;
    if (flips) {
        for (int i = 0; i < 600; ++i) {
            const qsizetype at = (static_cast<qsizetype>(i) * 7919) % text.size();
            QByteArray t = text;
            t[at] = static_cast<char>(t[at] ^ (1 << (i % 8)));
            damaged.push_back(t);
        }
    } else {
        // Every cut short of the whole text.
        for (qsizetype at = 0; at + 1 < text.size(); ++at) {
            if (text[at] == '\n' || at % 13 == 0)
                damaged.push_back(text.left(at + (text[at] == '\n' ? 1 : 0)));
        }
    }
    int passed = 0;
    for (const QByteArray &t : damaged) {
        QVERIFY(writeBytes(path("abime.vms"), t));
        const Outcome o = load(path("abime.vms"));
        if (o.refused || o.reported)
            continue;
        ++passed;
        QVERIFY2(o.totals == whole.totals && o.deals == whole.deals,
                 qPrintable(QStringLiteral("passed as whole with other totals:\n") + QString::fromUtf8(t)));
    }
    // A bit flip may only touch a blank or a line end that reading drops;
    // a cut never passes.
    if (!flips)
        QCOMPARE(passed, 0);
}

// The command line's totals, as a person would run them on a cut file.
void TestGameCheck::cutAtEveryLineEndForTheCommandLine()
{
    const QByteArray text = velmora::savedGameText(eveningOfFive(), velmora::DateTimeText());
    QVERIFY(writeBytes(path("entier.vms"), text));
    QByteArray wholeTotals;
    QCOMPARE(cliTotals(path("entier.vms"), wholeTotals), 0);
    for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
        if (at + 1 == text.size())
            break;
        QVERIFY(writeBytes(path("coupe.vms"), text.left(at + 1)));
        QByteArray totals;
        const int status = cliTotals(path("coupe.vms"), totals);
        QVERIFY2(status != 0, qPrintable(QStringLiteral("cut after byte %1 passed: %2").arg(at).arg(totals)));
    }
}

void TestGameCheck::gamesWithoutTheCheckReadAsBefore_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("totals");
    QTest::newRow("as an earlier version wrote it") << exampleGame() << QList<int>{-30, 202, -142, -30};
    QTest::newRow("written by hand") << kJeudi << QList<int>{-30, 202, -142, -30};
}

void TestGameCheck::gamesWithoutTheCheckReadAsBefore()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, totals);
    QVERIFY(writeBytes(path("main.vms"), text));
    const Outcome o = load(path("main.vms"));
    QVERIFY(!o.refused && !o.reported);
    for (int seat = 0; seat < totals.size(); ++seat)
        QCOMPARE(o.totals[static_cast<std::size_t>(seat)], totals[seat]);
}

// A name changed by hand in a checked file: said once, with the file's
// name; saving writes a check of the new text.
void TestGameCheck::editedByHandIsReportedThenSavedAfresh()
{
    QCOMPARE(velmora::SAUVE(eveningOfFive(), path("jeudi.vms")), std::nullopt);
    QByteArray text = readBytes(path("jeudi.vms"));
    text.replace("1=Anne", "1=Anna");
    QVERIFY(writeBytes(path("jeudi.vms"), text));

    velmora::Game game;
    auto loaded = velmora::CHARGE(game, path("jeudi.vms"));
    QCOMPARE(velmora::incompleteGame(std::get<velmora::LoadedGame>(loaded), path("jeudi.vms")),
             QStringLiteral("Le fichier %1 est endommagé : son contenu ne correspond plus à sa somme de contrôle.")
                 .arg(path("jeudi.vms")));
    QCOMPARE(game.JOUEUR[1].NOMS, std::string("Anna"));
    QCOMPARE(velmora::SAUVE(game, path("jeudi.vms")), std::nullopt);
    loaded = velmora::CHARGE(game, path("jeudi.vms"));
    QCOMPARE(velmora::incompleteGame(std::get<velmora::LoadedGame>(loaded), path("jeudi.vms")), std::nullopt);

    // A file cut before its check says its end is missing.
    text = readBytes(path("jeudi.vms"));
    QVERIFY(writeBytes(path("jeudi.vms"), text.left(text.indexOf("\r\n[controle]") + 2)));
    loaded = velmora::CHARGE(game, path("jeudi.vms"));
    QCOMPARE(velmora::incompleteGame(std::get<velmora::LoadedGame>(loaded), path("jeudi.vms")),
             QStringLiteral("Le fichier %1 est endommagé : sa fin manque, avec sa somme de contrôle.")
                 .arg(path("jeudi.vms")));
}

// The key that announces the check opens the general section, even in a
// file of an earlier version; saving again and again keeps one check.
void TestGameCheck::checkAnnouncedFirstAndNeverTwice()
{
    QVERIFY(writeBytes(path("jeudi.vms"), exampleGame()));
    velmora::Game game;
    velmora::CHARGE(game, path("jeudi.vms"));
    for (int save = 0; save < 3; ++save)
        QCOMPARE(velmora::SAUVE(game, path("jeudi.vms")), std::nullopt);
    const QByteArray text = readBytes(path("jeudi.vms"));
    QVERIFY2(text.startsWith("[general]\r\ncontrole=crc32\r\n1=Anne\r\n"), text.constData());
    QCOMPARE(text.count("[controle]"), 1);
    QCOMPARE(text.count("controle=crc32"), 1);
    static const QRegularExpression check(
        QStringLiteral("\r\n\r\n\\[controle\\]\r\ndonnes=2\r\ncrc32=[0-9a-f]{8}\r\n$"));
    QVERIFY2(check.match(QString::fromUtf8(text)).hasMatch(), text.right(60).constData());
    // The same text as a game written whole.
    QCOMPARE(text, velmora::savedGameText(game, velmora::DateTimeText()));
}

void TestGameCheck::emptyOrNoGameIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QByteArray() << "il est vide";
    QTest::newRow("a letter") << QByteArray("Chers amis,\nà jeudi !\n") << "il ne contient pas de partie Velmora";
    QTest::newRow("other sections") << QByteArray("[autre]\nx=1\n") << "il ne contient pas de partie Velmora";
    QTest::newRow("a general section without keys")
        << QByteArray("[general]\n; rien\n") << "il ne contient pas de partie Velmora";
}

void TestGameCheck::emptyOrNoGameIsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, why);
    QVERIFY(writeBytes(path("lettre.vms"), text));
    velmora::Game game;
    const auto loaded = velmora::CHARGE(game, path("lettre.vms"));
    QVERIFY(std::holds_alternative<velmora::StorageError>(loaded));
    QCOMPARE(std::get<velmora::StorageError>(loaded).message,
             QStringLiteral("Le fichier %1 n'a pas pu être lu : %2.").arg(path("lettre.vms"), why));
    QByteArray out;
    QCOMPARE(cliTotals(path("lettre.vms"), out), 1);
    QCOMPARE(out, QByteArray());
}

QTEST_GUILESS_MAIN(TestGameCheck)

#include "tst_gamecheck.moc"
