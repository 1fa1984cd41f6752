/*
 * Exercises the list of recently opened games: how a path enters it, how it is written to and read
 * from the settings file, which entries are dropped because their file is gone, and how a saved
 * game is told from other files. init() gives each test row a new scratch folder, and path() and
 * m_ini point into it. The ordering rows use made-up paths and compare lists alone, while the
 * others go through real files.
 */
#include "savedgamefixture.h"

#include "storage/recentgames.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestRecentGames : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addToTheList_data();
    void addToTheList();
    void missingGamesGo();
    void keptInTheSettingsFile_data();
    void keptInTheSettingsFile();
    void rememberKeepsTenMostRecentFirst();
    void holdsAGame_data();
    void holdsAGame();

private:
    // Valid between init() and cleanup() only, as it reads m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Owned; a pointer so that each row can have a folder of its own.
    QTemporaryDir *m_dir = nullptr;
    QString m_ini;
};

void TestRecentGames::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // The folders config/velmora are not created here: writing the list with no settings file
    // present must create them.
    m_ini = path(QStringLiteral("config/velmora/Velmora.ini"));
}

void TestRecentGames::cleanup()
{
    // Deleting the QTemporaryDir also removes the folder and what the row wrote in it.
    delete m_dir;
    m_dir = nullptr;
}

void TestRecentGames::addToTheList_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("after");

    // A full list, most recent first, so 10.vms is the oldest.
    const QStringList ten = {"/p/1.vms", "/p/2.vms", "/p/3.vms", "/p/4.vms", "/p/5.vms",
                             "/p/6.vms", "/p/7.vms", "/p/8.vms", "/p/9.vms", "/p/10.vms"};
    QTest::newRow("first game") << QStringList{} << "/p/jeudi.vms" << QStringList{"/p/jeudi.vms"};
    QTest::newRow("a new game goes first")
        << QStringList{"/p/a.vms", "/p/b.vms"} << "/p/c.vms" << QStringList{"/p/c.vms", "/p/a.vms", "/p/b.vms"};
    // The path is taken out of its old place before going first, so it is not listed twice.
    QTest::newRow("a listed game moves up, once") << QStringList{"/p/a.vms", "/p/b.vms", "/p/c.vms"} << "/p/b.vms"
                                                  << QStringList{"/p/b.vms", "/p/a.vms", "/p/c.vms"};
    QTest::newRow("the first again changes nothing")
        << QStringList{"/p/a.vms", "/p/b.vms"} << "/p/a.vms" << QStringList{"/p/a.vms", "/p/b.vms"};
    // The path is compared and stored in its cleaned form: /p/x/../b.vms becomes /p/b.vms, which
    // is already listed and moves up.
    QTest::newRow("another spelling of a listed game")
        << QStringList{"/p/a.vms", "/p/b.vms"} << "/p/x/../b.vms" << QStringList{"/p/b.vms", "/p/a.vms"};
    QTest::newRow("the eleventh pushes the oldest out")
        << ten << "/p/11.vms" << (QStringList{"/p/11.vms"} + ten.mid(0, 9));
    // Nothing is lost here: 10.vms leaves the end and goes first, and ten.mid(0, 9) is the other
    // nine in their old order.
    QTest::newRow("ten listed, one of them again") << ten << "/p/10.vms" << (QStringList{"/p/10.vms"} + ten.mid(0, 9));
    QTest::newRow("no path") << QStringList{"/p/a.vms"} << "" << QStringList{"/p/a.vms"};
    // The settings file holds one entry per line, so a path with a line end is refused and the
    // list stays as it was.
    QTest::newRow("a line end the file could not keep")
        << QStringList{"/p/a.vms"} << "/p/je\nudi.vms" << QStringList{"/p/a.vms"};
}

void TestRecentGames::addToTheList()
{
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(QStringList, after);
    QCOMPARE(velmora::withRecentGame(before, added), after);
}

// Of a missing file, a game, a folder, an empty file and an empty path, the two real files remain,
// in their order. Contents do not matter at this point: the empty file stays.
void TestRecentGames::missingGamesGo()
{
    QVERIFY(writeBytes(path("jeudi.vms"), kJeudi));
    QVERIFY(writeBytes(path("vide.vms"), QByteArray()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dossier.vms")));
    const QStringList listed = {path("perdu.vms"), path("jeudi.vms"), path("dossier.vms"), path("vide.vms"), ""};
    QCOMPARE(velmora::stillThere(listed, velmora::isExistingFile), (QStringList{path("jeudi.vms"), path("vide.vms")}));
}

void TestRecentGames::keptInTheSettingsFile_data()
{
    // The settings file before writing; empty means that there is no file at all.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QByteArray>("after");

    // Ten keys are written whatever the length of the list, with the unused ones left blank.
    QTest::newRow("into no file") << QByteArray() << QStringList{"/p/a.vms", "/p/b.vms"}
                                  << QByteArray("[recents]\r\npartie1=/p/a.vms\r\npartie2=/p/b.vms\r\npartie3=\r\n"
                                                "partie4=\r\npartie5=\r\npartie6=\r\npartie7=\r\npartie8=\r\n"
                                                "partie9=\r\npartie10=\r\n");
    // partie2 has to be blanked, or /p/d.vms of the longer list would come back at the next
    // reading.
    QTest::newRow("a shorter list leaves nothing of the longer one")
        << QByteArray("[general]\r\nsauvegarde=/p/a.vms\r\n\r\n[recents]\r\npartie1=/p/c.vms\r\npartie2=/p/d.vms\r\n")
        << QStringList{"/p/a.vms"}
        << QByteArray(
               "[general]\r\nsauvegarde=/p/a.vms\r\n\r\n[recents]\r\npartie1=/p/a.vms\r\npartie2=\r\n"
               "partie3=\r\npartie4=\r\npartie5=\r\npartie6=\r\npartie7=\r\npartie8=\r\npartie9=\r\npartie10=\r\n");
    // The missing keys go inside the existing [recents] section, ahead of the blank line, while
    // the comment and the section after it keep their bytes and place.
    QTest::newRow("the list emptied, the rest kept")
        << QByteArray(
               "; mes réglages\r\n[recents]\r\npartie1=/p/c.vms\r\n\r\n[general]\r\nsiteweb=https://a.example/\r\n")
        << QStringList{}
        << QByteArray("; mes réglages\r\n[recents]\r\npartie1=\r\npartie2=\r\npartie3=\r\npartie4=\r\npartie5=\r\n"
                      "partie6=\r\npartie7=\r\npartie8=\r\npartie9=\r\npartie10=\r\n\r\n[general]\r\n"
                      "siteweb=https://a.example/\r\n");
}

// Read back as written, in order; whatever else the file holds stays.
void TestRecentGames::keptInTheSettingsFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, written);
    QFETCH(QByteArray, after);
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(m_ini).absolutePath()));
        QVERIFY(writeBytes(m_ini, before));
    }
    // std::nullopt stands for success; otherwise an error is returned.
    QCOMPARE(velmora::writeRecentGames(written, m_ini), std::nullopt);
    QCOMPARE(readBytes(m_ini), after);
    // The blank keys are skipped in reading: two games written come back as two, not as ten
    // entries.
    QCOMPARE(velmora::readRecentGames(m_ini), written);
}

void TestRecentGames::rememberKeepsTenMostRecentFirst()
{
    // The file to write comes first, then the one of earlier versions.
    const velmora::SettingsPlace place(m_ini, path("Velmora.ini"));
    QStringList opened;
    // `opened` mirrors the expected order, newest first. After twelve games it runs from 12 down
    // to 1, and the ten kept are 12 to 3. None of these files exists: remembering and reading do
    // not check for that.
    for (int n = 1; n <= 12; ++n) {
        opened.prepend(path(QStringLiteral("%1.vms").arg(n)));
        QCOMPARE(velmora::rememberRecentGame(opened.first(), place), std::nullopt);
    }
    QCOMPARE(velmora::readRecentGames(place), opened.mid(0, 10));
    // 5.vms is still among 12 to 3, so it moves to the front and the count stays at ten.
    QCOMPARE(velmora::rememberRecentGame(path("5.vms"), place), std::nullopt);
    QCOMPARE(velmora::readRecentGames(place).mid(0, 3), (QStringList{path("5.vms"), path("12.vms"), path("11.vms")}));
    QCOMPARE(velmora::readRecentGames(place).size(), 10);
    // The file of earlier versions is never written.
    QVERIFY(!QFile::exists(path("Velmora.ini")));
}

void TestRecentGames::holdsAGame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("game");

    QTest::newRow("a saved game") << kJeudi << true;
    // A [general] section with one key is enough, without players or deals.
    QTest::newRow("a game's general section alone") << QByteArray("[general]\nparties=0\n") << true;
    QTest::newRow("an empty file") << QByteArray() << false;
    QTest::newRow("a text") << QByteArray("Liste des courses\npain\n") << false;
    QTest::newRow("another program's settings") << QByteArray("[fenetre]\nlargeur=800\n") << false;
    // The bare [general] heading does not count, even with a deal's section after it.
    QTest::newRow("a general section without keys") << QByteArray("[general]\n[1]\npoints=45\n") << false;
    // The length is given because the bytes contain zeros, at the first of which a plain C string
    // would end.
    QTest::newRow("bytes of a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false;
}

void TestRecentGames::holdsAGame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, game);
    QVERIFY(writeBytes(path("fichier.vms"), bytes));
    QCOMPARE(velmora::holdsAGame(path("fichier.vms")), game);
    // A missing file and a folder give a plain false; neither depends on the row.
    QVERIFY(!velmora::holdsAGame(path("perdu.vms")));
    QVERIFY(!velmora::holdsAGame(m_dir->path()));
}

QTEST_GUILESS_MAIN(TestRecentGames)
#include "tst_recentgames.moc"
