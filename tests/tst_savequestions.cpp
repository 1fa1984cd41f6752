// What the window asks and says around a save and a load: a file another
// program changed, a file that holds no game, a game that lost deals, a
// settings file that cannot be written, a FIFO named as the last game.

#include "core/game.h"
#include "savedgamefixture.h"
#include "scripteddialogs.h"
#include "storage/inidocument.h"
#include "storage/recentgames.h"
#include "storage/settings.h"
#include "tablefixture.h"
#include "ui/gamefiles.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using velmora::Game;

namespace {


// The file holds the game of the window: four players, three deals.
bool holdsTheGame(const QString &path)
{
    velmora::IniDocument doc;
    return !doc.readFile(path) && doc.readInteger("general", "parties", 0) == 3 && doc.hasSection("3");
}

}  // namespace

class TestSaveQuestions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void beforeWritingOver_data();
    void beforeWritingOver();
    void beforeTheGameGivesWay_data();
    void beforeTheGameGivesWay();
    void gameThatLostDeals_data();
    void gameThatLostDeals();
    void settingsThatCannotBeWritten_data();
    void settingsThatCannotBeWritten();
    void fifoAsTheLastGame();

private:
    std::unique_ptr<ScratchFolder> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

void TestSaveQuestions::init()
{
    dir_ = std::make_unique<ScratchFolder>();
    QVERIFY(dir_->isValid());
    QVERIFY(writeBytes(path("jeudi.vms"), kJeudi));
    QVERIFY(writeBytes(path("notes.txt"), "liste de courses\n"));
}

void TestSaveQuestions::cleanup() { dir_.reset(); }

void TestSaveQuestions::beforeWritingOver_data()
{
    QTest::addColumn<QString>("before");  // done to the files once the game is open
    QTest::addColumn<QStringList>("chosen");  // names given to the save dialog, in turn
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("asked");  // "changed" or "not a game", in turn
    QTest::addColumn<QString>("savedInto");  // empty: nothing saved

    QTest::newRow("the file as loaded: no question") << "" << QStringList{"jeudi.vms"} << QList<bool>{}
                                                     << QStringList{} << "jeudi.vms";
    QTest::newRow("changed by another program, written over on Yes")
        << "change" << QStringList{"jeudi.vms"} << QList<bool>{true} << QStringList{"changed"} << "jeudi.vms";
    QTest::newRow("changed by another program, No chooses another name")
        << "change" << QStringList{"jeudi.vms", "vendredi.vms"} << QList<bool>{false} << QStringList{"changed"}
        << "vendredi.vms";
    QTest::newRow("replaced by another program") << "replace" << QStringList{"jeudi.vms"} << QList<bool>{true}
                                                 << QStringList{"changed"} << "jeudi.vms";
    QTest::newRow("not a game, replaced on Yes") << "" << QStringList{"notes.txt"} << QList<bool>{true}
                                                 << QStringList{"not a game"} << "notes.txt";
    QTest::newRow("not a game, No then cancelled") << "" << QStringList{"notes.txt", ""} << QList<bool>{false}
                                                   << QStringList{"not a game"} << "";
    QTest::newRow("too large to be a game, replaced on Yes")
        << "large" << QStringList{"grand.vms"} << QList<bool>{true} << QStringList{"not a game"} << "grand.vms";
}

void TestSaveQuestions::beforeWritingOver()
{
    QFETCH(QString, before);
    QFETCH(QStringList, chosen);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, savedInto);

    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("jeudi.vms")});
    queueDeal(seam, deal(QStringLiteral("60")), {"Denis"});
    QTest::mouseClick(w.Form1.BitBtn4, Qt::LeftButton);

    if (before == QLatin1String("change")) {
        QFile f(path("jeudi.vms"));
        QVERIFY(f.open(QIODevice::Append));
        QVERIFY(f.write("; note d'un autre programme\n") > 0);
    } else if (before == QLatin1String("replace")) {
        // Same size, a new file in its place, as editors save.
        QVERIFY(QFile::remove(path("jeudi.vms")));
        QVERIFY(writeBytes(path("jeudi.vms"), QByteArray(kJeudi).replace("Anne", "Agnes")));
    } else if (before == QLatin1String("large")) {
        QFile f(path("grand.vms"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(velmora::IniDocument::kMaxBytes + 1));
    }
    const QMap<QString, QByteArray> untouched{{"jeudi.vms", readBytes(path("jeudi.vms"))},
                                              {"notes.txt", readBytes(path("notes.txt"))}};

    for (const QString &name : chosen)
        seam.savePaths.push_back(name.isEmpty() ? QString() : path(name));
    seam.answers.assign(answers.begin(), answers.end());
    w.Form1.gameFiles().saveAsAction()->trigger();

    QStringList expected;
    for (int i = 0; i < asked.size(); ++i) {
        const QString file = path(chosen[i]);
        expected << (asked[i] == QLatin1String("changed")
                         ? QStringLiteral("fichier modifié | Le fichier %1 a été modifié par un autre programme. "
                                          "L'écraser ?")
                               .arg(file)
                         : QStringLiteral("erreur | Le fichier %1 ne contient pas de partie Velmora. Le remplacer ?")
                               .arg(file));
    }
    QCOMPARE(seam.entries("ask"), expected);
    QCOMPARE(seam.entries("save").size(), chosen.size());
    QCOMPARE(seam.entries("tell"), QStringList{});
    QVERIFY(seam.unexpected.isEmpty() || chosen.last().isEmpty());
    for (auto it = untouched.begin(); it != untouched.end(); ++it) {
        if (it.key() != savedInto)
            QCOMPARE(readBytes(path(it.key())), it.value());
    }
    if (!savedInto.isEmpty()) {
        QVERIFY(holdsTheGame(path(savedInto)));
        QCOMPARE(w.Form1.NEWSAVE, path(savedInto));
        QVERIFY(!readBytes(path(savedInto)).contains("courses"));
    }
}

void TestSaveQuestions::beforeTheGameGivesWay_data()
{
    QTest::addColumn<QString>("command");  // "Nouvelle", "Charger" or "fermer"
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("answer");  // "Oui", "Non", "Annuler"; empty for none
    QTest::addColumn<bool>("saveDialogCancelled");
    QTest::addColumn<bool>("givesWay");  // the game replaced, or the window closed

    for (const QString command : {"Nouvelle", "Charger", "fermer"}) {
        const QByteArray c = command.toUtf8();
        QTest::newRow(c + ", unchanged: nothing asked") << command << false << "" << false << true;
        QTest::newRow(c + ", Oui: saved first") << command << true << "Oui" << false << true;
        QTest::newRow(c + ", Non: let go") << command << true << "Non" << false << true;
        QTest::newRow(c + ", Annuler: nothing changes") << command << true << "Annuler" << false << false;
        // Closing then ends all the same, the copy left for the next start.
        QTest::newRow(c + ", Oui then the save dialog cancelled")
            << command << true << "Oui" << true << (command == "fermer");
    }
}

// "Nouvelle", "Charger" and closing the window first offer to save a game
// with changes: Oui saves it, Non lets it go, Annuler changes nothing (the
// game, its steps to undo and its recovery copy stay, the window stays
// open).
void TestSaveQuestions::beforeTheGameGivesWay()
{
    QFETCH(QString, command);
    QFETCH(bool, changed);
    QFETCH(QString, answer);
    QFETCH(bool, saveDialogCancelled);
    QFETCH(bool, givesWay);

    QVERIFY(writeBytes(path("vendredi.vms"), QByteArray(kJeudi).replace("Anne", "Agnes")));
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("jeudi.vms")});
    TForm1 &f = w.Form1;
    if (changed) {
        queueDeal(seam, deal(QStringLiteral("60")), {"Denis"});
        QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    }
    const QStringList copies = QDir(dir_->copiesPath()).entryList({QStringLiteral("reprise-*.vms")}, QDir::Files);
    QCOMPARE(copies.size(), changed ? 1 : 0);
    const QString copy = changed ? QDir(dir_->copiesPath()).filePath(copies.first()) : QString();
    const QByteArray copyBytes = changed ? readBytes(copy) : QByteArray();
    using Answer = velmora::DialogSeam::Answer;
    const bool saving = answer == QLatin1String("Oui");

    seam.log.clear();
    if (!answer.isEmpty())
        seam.answers = {saving ? Answer::Yes : answer == QLatin1String("Non") ? Answer::No : Answer::Cancel};
    if (saving)
        seam.savePaths = {saveDialogCancelled ? QString() : path("sauvee.vms")};
    if (command == QLatin1String("Charger") && givesWay)
        seam.openPaths = {path("vendredi.vms")};
    bool closed = false;
    if (command == QLatin1String("Nouvelle")) {
        f.MenuItem2->trigger();
    } else if (command == QLatin1String("Charger")) {
        f.MenuItem3->trigger();
    } else {
        f.show();
        closed = f.close();
        QCOMPARE(f.isVisible(), !closed);
    }
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join('\n')));

    QCOMPARE(seam.entries("ask"), changed ? QStringList{"sauvegarde ? | Voulez-vous enregistrer la partie ?"}
                                          : QStringList{});
    // Oui, Non and Annuler.
    QCOMPARE(seam.offeredCancel, changed ? QList<bool>{true} : QList<bool>{});
    QCOMPARE(seam.entries("save").size(), saving ? 1 : 0);
    const bool saved = saving && !saveDialogCancelled;
    QCOMPARE(QFile::exists(path("sauvee.vms")), saved);
    if (saved)
        QVERIFY(holdsTheGame(path("sauvee.vms")));
    // The game file itself is never written without being chosen.
    QCOMPARE(readBytes(path("jeudi.vms")), kJeudi);

    if (command == QLatin1String("fermer")) {
        QCOMPARE(closed, givesWay);
    } else if (givesWay) {
        QCOMPARE(f.Edit1->text(), command == QLatin1String("Charger") ? QStringLiteral("Agnes") : QString());
        QCOMPARE(f.Edit13->text(), command == QLatin1String("Charger") ? QStringLiteral("2") : QStringLiteral("0"));
        // The game now shown holds no change.
        QVERIFY(!game.VMCHANGE);
        QVERIFY(!f.MenuItemAnnuler->isEnabled());
    }
    if (!givesWay) {
        // The game as it was, its steps to undo, its copy.
        QCOMPARE(f.Edit1->text(), QStringLiteral("Anne"));
        QCOMPARE(f.Edit13->text(), QStringLiteral("3"));
        QCOMPARE(game.VMCHANGE, !saved);
        QVERIFY(f.MenuItemAnnuler->isEnabled());
        QVERIFY(seam.entries("open").isEmpty());
        QCOMPARE(readBytes(copy), copyBytes);
    } else if (changed) {
        // Saved or let go: nothing left to recover, unless the window
        // closed with the save dialog cancelled.
        QCOMPARE(QFile::exists(copy), saveDialogCancelled);
    }
}

void TestSaveQuestions::gameThatLostDeals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("said");
    QTest::newRow("deals missing from the end") << QByteArray(kJeudi).replace("parties=2", "parties=60")
                                                << "60 donnes annoncées, 2 lues.";
    // Written up to the middle of the last deal's date.
    QTest::newRow("a deal cut in half") << kJeudi.left(kJeudi.lastIndexOf("20:49"))
                                        << "sa ligne 27 est coupée (« quand=05/03/2011 »).";
}

void TestSaveQuestions::gameThatLostDeals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, said);
    QVERIFY(writeBytes(path("coupee.vms"), text));
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("coupee.vms")});
    QCOMPARE(seam.entries("tell"),
             QStringList{QStringLiteral("chargement | Le fichier %1 est incomplet : %2").arg(path("coupee.vms"), said)});
    QCOMPARE(seam.icons, QList<velmora::DialogSeam::Icon>{velmora::DialogSeam::Icon::Warning});
    // What could be read is there.
    QCOMPARE(w.Form1.Edit13->text(), QStringLiteral("2"));
    QCOMPARE(w.Form1.StringGrid1->rowCount(), 3);
}

void TestSaveQuestions::settingsThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("settingsFolder");  // a folder stands in the settings file's place
    QTest::addColumn<QString>("why");          // empty: the system's reason
    QTest::newRow("a folder in the settings file's place") << "jeudi.vms" << true << "";
    QTest::newRow("a line end in the game's name")
        << "jeu\ndi.vms" << false
        << "le chemin de la partie contient un caractère de contrôle (un retour à la ligne par exemple), que ce "
           "fichier ne peut pas garder";
}

// The game is saved: a settings file that cannot be written is a warning
// about the settings, naming it and saying why, and the window closes.
void TestSaveQuestions::settingsThatCannotBeWritten()
{
    QFETCH(QString, saveAs);
    QFETCH(bool, settingsFolder);
    QFETCH(QString, why);
    const QString settingsFile = dir_->settingsPath();
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
    if (settingsFolder)
        QVERIFY(QDir().mkdir(settingsFile));
    else
        QVERIFY(writeBytes(settingsFile, "[general]\r\nsauvegarde=" + path("jeudi.vms").toUtf8() + "\r\n"));
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("jeudi.vms")});
    queueDeal(seam, deal(QStringLiteral("60")), {"Denis"});
    QTest::mouseClick(w.Form1.BitBtn4, Qt::LeftButton);
    seam.answers = {true};
    seam.savePaths = {path(saveAs)};
    w.Form1.show();
    QVERIFY(w.Form1.close());
    QVERIFY(holdsTheGame(path(saveAs)));
    const QStringList told = seam.entries("tell");
    QCOMPARE(told.size(), 1);
    const QString said = QStringLiteral("La partie est enregistrée, mais le fichier de réglages %1 n'a pas pu être "
                                        "écrit : ")
                             .arg(settingsFile);
    QVERIFY2(told.first().contains(said + why), qPrintable(told.first()));
    QCOMPARE(seam.icons, QList<velmora::DialogSeam::Icon>{velmora::DialogSeam::Icon::Warning});
    // The path refused is nowhere in the file; what it held stays.
    if (!settingsFolder) {
        QCOMPARE(velmora::readLastSavedGame(settingsFile), path("jeudi.vms"));
        QCOMPARE(velmora::readRecentGames(settingsFile), QStringList{path("jeudi.vms")});
    }
    // The working directory's settings file of earlier versions is never written.
    QVERIFY(!QFile::exists(path("Velmora.ini")));
}

// Named as the last game, a FIFO with no writer is refused at once and the
// window opens on an empty game.
void TestSaveQuestions::fifoAsTheLastGame()
{
    QVERIFY(::mkfifo(QFile::encodeName(path("tube.vms")).constData(), 0600) == 0);
    QVERIFY(writeBytes(path("Velmora.ini"), "[general]\nsauvegarde=" + path("tube.vms").toUtf8() + "\n"));
    ScriptedDialogs seam;
    seam.answers = {true};
    Game game;
    ProgramWindows w(game, {});
    const QStringList told = seam.entries("tell");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().endsWith(QStringLiteral("Le fichier %1 n'a pas pu être lu : ce n'est pas un fichier "
                                                  "ordinaire.")
                                       .arg(path("tube.vms"))),
             qPrintable(told.first()));
    QCOMPARE(w.Form1.Edit13->text(), QStringLiteral("0"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestSaveQuestions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savequestions.moc"
