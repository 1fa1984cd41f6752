/*
 * Checks how the program's settings are read from and written to an INI file, by comparing
 * returned values and the file's exact bytes. Some tests name the file outright; others pass no
 * path, and then ScopedSettingsPlace moves the working directory and XDG_CONFIG_HOME so that the
 * search through the current and the former place can be followed. Each row gets an empty folder
 * from init(), which cleanup() removes. A write returns an empty optional when it succeeds and a
 * description of the error when it does not.
 */
#include "savedgamefixture.h"

#include "storage/settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The working directory and the user's configuration folder of one test;
// the former ones come back after.
class ScopedSettingsPlace {
public:
    // The former values are saved in the initialisers, before the body changes either of them.
    ScopedSettingsPlace(const QString &workingDirectory, const QString &configFolder)
        : previousDir_(QDir::currentPath()), previousConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir::setCurrent(workingDirectory);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder));
    }
    // Runs as well when a failed check leaves the test early. A variable that was not set comes
    // back empty, which the XDG rules treat as not set.
    ~ScopedSettingsPlace()
    {
        QDir::setCurrent(previousDir_);
        qputenv("XDG_CONFIG_HOME", previousConfig_);
    }
    // A copy would put the former places back a second time, possibly in the middle of another
    // test.
    ScopedSettingsPlace(const ScopedSettingsPlace &) = delete;
    ScopedSettingsPlace &operator=(const ScopedSettingsPlace &) = delete;

private:
    QString previousDir_;
    QByteArray previousConfig_;
};

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingFile();
    void readValues_data();
    void readValues();
    void writeKeepsEverythingElse();
    void writeIntoEmptyPlace();
    void writeFailure();
    void pathsThatReadBack_data();
    void pathsThatReadBack();
    void readFromBothPlaces_data();
    void readFromBothPlaces();
    void writtenToTheNewPlaceOnly();
    void newPlaceCannotBeMade();
    void appearanceRoundTrip_data();
    void appearanceRoundTrip();
    void appearanceRead_data();
    void appearanceRead();

private:
    // A pointer, so that each row can have a new folder while the test object lives on.
    QTemporaryDir *m_dir = nullptr;
    // Just a path at first: a test decides whether a file, a folder or nothing stands there.
    QString m_ini;
};

// Runs before each test and each row of its data, so no row sees the file of another.
void TestSettings::init()
{
    m_dir = new QTemporaryDir;
    m_ini = m_dir->filePath("Velmora.ini");
}

// Deleting the object removes the folder with all it holds.
void TestSettings::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

// A missing file is no error for the readers: the last game is empty and both addresses fall back
// to their defaults.
void TestSettings::missingFile()
{
    QCOMPARE(velmora::readLastSavedGame(m_ini), QString());
    QCOMPARE(velmora::readWebSiteAddress(m_ini), QStringLiteral("https://velmora.example.org/"));
    QCOMPARE(velmora::readRulesAddress(m_ini), QStringLiteral("https://www.fftarot.fr/"));
}

void TestSettings::readValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("lastGame");
    QTest::addColumn<QString>("webSite");
    QTest::addColumn<QString>("rules");

    const QString site = QStringLiteral("https://velmora.example.org/");
    const QString rules = QStringLiteral("https://www.fftarot.fr/");
    QTest::newRow("as the program writes it") << QByteArray("[general]\r\nsauvegarde=/home/user/tarot/jeudi.vms\r\n")
                                              << "/home/user/tarot/jeudi.vms" << site << rules;
    QTest::newRow("empty file") << QByteArray() << QString() << site << rules;
    // The same key in another section must not be taken for the one in [general].
    QTest::newRow("other sections only") << QByteArray("[fenetre]\nsauvegarde=/x.vms\n") << QString() << site << rules;
    // Section and key match in any case. The blanks around the quotes go, then the quotes
    // themselves, while the blank inside the path stays.
    QTest::newRow("names in any case, quotes and blanks")
        << QByteArray("[GENERAL]\nSauvegarde=  \"/home/user/mon jeu.vms\"  \nSITEWEB=https://example.net/\n")
        << "/home/user/mon jeu.vms" << "https://example.net/" << rules;
    QTest::newRow("addresses set") << QByteArray("[general]\nsiteweb=https://a.example/\nregles=https://b.example/regles\n")
                                   << QString() << "https://a.example/" << "https://b.example/regles";
    // The file's bytes are read as UTF-8 whatever the locale: c3 a9 is the "é" of the expected
    // path.
    QTest::newRow("UTF-8 path") << QByteArray("[general]\nsauvegarde=/home/zo\xc3\xa9/partie.vms\n")
                                << QStringLiteral("/home/zoé/partie.vms") << site << rules;
    // A carriage return alone ends a line, so the reader takes CR, LF and CR LF alike.
    QTest::newRow("CR line ends") << QByteArray("[general]\rsauvegarde=/a.vms\rregles=https://r.example/\r")
                                  << "/a.vms" << site << "https://r.example/";
}

void TestSettings::readValues()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, lastGame);
    QFETCH(QString, webSite);
    QFETCH(QString, rules);
    QVERIFY(writeBytes(m_ini, text));
    QCOMPARE(velmora::readLastSavedGame(m_ini), lastGame);
    QCOMPARE(velmora::readWebSiteAddress(m_ini), webSite);
    QCOMPARE(velmora::readRulesAddress(m_ini), rules);
}

void TestSettings::writeKeepsEverythingElse()
{
    // The file mixes sections, a comment, an empty line and a key in capitals, so that a writer
    // which rebuilt it from known keys would show.
    QVERIFY(writeBytes(m_ini, "; Velmora\n[fenetre]\nlargeur=800\n\n[General]\nsiteweb=https://a.example/\n"
                              "SAUVEGARDE=/old.vms\nautre=1\n"));
    QCOMPARE(velmora::writeLastSavedGame(QStringLiteral("/home/user/tarot/jeudi.vms"), m_ini), std::nullopt);
    // The value is changed on its own line, with the key's capitals and the order of the lines
    // kept; the line ends all become CR LF.
    QCOMPARE(readBytes(m_ini), QByteArray("; Velmora\r\n[fenetre]\r\nlargeur=800\r\n\r\n[General]\r\n"
                                          "siteweb=https://a.example/\r\nSAUVEGARDE=/home/user/tarot/jeudi.vms\r\nautre=1\r\n"));
    QCOMPARE(velmora::readLastSavedGame(m_ini), QStringLiteral("/home/user/tarot/jeudi.vms"));
}

void TestSettings::writeIntoEmptyPlace()
{
    QCOMPARE(velmora::writeLastSavedGame(QStringLiteral("/home/zoé/jeudi.vms"), m_ini), std::nullopt);
    // The section is made with the key, and the path is stored as UTF-8.
    QCOMPARE(readBytes(m_ini), QByteArray("[general]\r\nsauvegarde=/home/zo\xc3\xa9/jeudi.vms\r\n"));
    QCOMPARE(velmora::readLastSavedGame(m_ini), QStringLiteral("/home/zoé/jeudi.vms"));
}

void TestSettings::writeFailure()
{
    // A folder under the file's name makes the write fail for any user, even one to whom
    // permissions do not apply.
    QVERIFY(QDir(m_dir->path()).mkdir("Velmora.ini"));
    const auto error = velmora::writeLastSavedGame(QStringLiteral("/a.vms"), m_ini);
    QVERIFY(error.has_value());
    QVERIFY(!error->message.isEmpty());
    // Reading a folder gives the same empty value as reading no file.
    QCOMPARE(velmora::readLastSavedGame(m_ini), QString());
}

void TestSettings::pathsThatReadBack_data()
{
    QTest::addColumn<QString>("gamePath");
    QTest::addColumn<bool>("refused");

    // The reader strips blanks and quotes around a value, so the writer has to protect a path that
    // begins and ends with them; the two quotes here are not even the same.
    QTest::newRow("blanks and quotes at both ends") << QStringLiteral(" \"/home/user/jeudi.vms' ") << false;
    // Characters that mean something in other INI dialects are plain text here, and a second
    // equals sign belongs to the value.
    QTest::newRow("a percent sign, a backslash, an equals sign") << QStringLiteral("/home/50%/a\\b=c.vms") << false;
    QTest::newRow("a line end") << QStringLiteral("/home/user/jeu\ndi.vms") << true;
    // Refused like a line feed, since the reader ends a line at a carriage return too.
    QTest::newRow("a carriage return") << QStringLiteral("/home/user/jeudi.vms\r") << true;
    // A tab would not cut the line, but the rule covers control characters as a whole.
    QTest::newRow("a tab") << QStringLiteral("/home/user/\tjeudi.vms") << true;
    // Its code, 7f, lies above the printable ASCII characters, so a check for codes below 20 alone
    // would let it through.
    QTest::newRow("a delete character") << QStringLiteral("/home/user/jeudi\x7f.vms") << true;
}

// Every path the settings file takes reads back as it was written; one it
// could not keep (a line end would cut its line in two) is refused, with a
// reason naming the file, and the file keeps what it held.
void TestSettings::pathsThatReadBack()
{
    QFETCH(QString, gamePath);
    QFETCH(bool, refused);
    // Holds a value to be replaced and another that must survive, so both a refused and an
    // accepted write can be judged.
    const QByteArray before("[general]\r\nsauvegarde=/home/user/mercredi.vms\r\nregles=https://r.example/\r\n");
    QVERIFY(writeBytes(m_ini, before));
    const auto error = velmora::writeLastSavedGame(gamePath, m_ini);
    QCOMPARE(error.has_value(), refused);
    if (refused) {
        QCOMPARE(error->file, m_ini);
        QCOMPARE(error->why(), QStringLiteral("le chemin de la partie contient un caractère de contrôle (un retour à "
                                              "la ligne par exemple), que ce fichier ne peut pas garder"));
        QVERIFY(error->message.contains(m_ini));
        // The refusal comes before the file is touched: its bytes are the same, not just its
        // values.
        QCOMPARE(readBytes(m_ini), before);
        QCOMPARE(velmora::readLastSavedGame(m_ini), QStringLiteral("/home/user/mercredi.vms"));
    } else {
        QCOMPARE(velmora::readLastSavedGame(m_ini), gamePath);
        QCOMPARE(velmora::readRulesAddress(m_ini), QStringLiteral("https://r.example/"));
    }
}

void TestSettings::readFromBothPlaces_data()
{
    QTest::addColumn<QByteArray>("current");  // "-" for no file
    QTest::addColumn<QByteArray>("former");   // "-" for no file, "/" for a folder
    QTest::addColumn<QString>("lastGame");
    QTest::addColumn<QString>("webSite");

    const QString site = QStringLiteral("https://velmora.example.org/");
    // Both keys are set here, so each row shows which of the two files a value came from.
    const QByteArray former = "[general]\r\nsauvegarde=/old/jeudi.vms\r\nsiteweb=https://old.example/\r\n";
    QTest::newRow("only the working directory's file, as earlier versions left it")
        << QByteArray("-") << former << "/old/jeudi.vms" << "https://old.example/";
    // The choice is made key by key: the game comes from the new file, and the address, which that
    // file lacks, from the old one.
    QTest::newRow("the configuration folder's file first")
        << QByteArray("[general]\nsauvegarde=/new/vendredi.vms\n") << former << "/new/vendredi.vms"
        << "https://old.example/";
    QTest::newRow("a key the new file lacks comes from the old one")
        << QByteArray("[general]\nsiteweb=https://new.example/\n") << former << "/old/jeudi.vms"
        << "https://new.example/";
    // A key that is present but empty hides the old file's value; falling back on it would bring
    // back a game that had been cleared.
    QTest::newRow("an empty value is a value") << QByteArray("[general]\nsauvegarde=\n") << former << ""
                                               << "https://old.example/";
    QTest::newRow("neither file") << QByteArray("-") << QByteArray("-") << "" << site;
    QTest::newRow("a folder in the old file's place") << QByteArray("-") << QByteArray("/") << "" << site;
}

// The settings file lives in the user's configuration folder; the one that
// earlier versions wrote into the working directory is still read for what
// the new one lacks.
void TestSettings::readFromBothPlaces()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, former);
    QFETCH(QString, lastGame);
    QFETCH(QString, webSite);

    const QString config = m_dir->filePath("config");
    // Declared inside the test, so the former working directory is back before cleanup() removes
    // the folder.
    const ScopedSettingsPlace scoped(m_dir->path(), config);
    // The place is known before any file or folder exists there.
    QCOMPARE(velmora::settingsPlace().file, config + "/velmora/Velmora.ini");
    if (current != "-") {
        QVERIFY(QDir().mkpath(config + "/velmora"));
        QVERIFY(writeBytes(config + "/velmora/Velmora.ini", current));
    }
    if (former == "/")
        QVERIFY(QDir(m_dir->path()).mkdir("Velmora.ini"));
    else if (former != "-")
        QVERIFY(writeBytes(m_ini, former));
    // Called without a path, the readers look in both places; the tests above name one file and
    // read that alone.
    QCOMPARE(velmora::readLastSavedGame(), lastGame);
    QCOMPARE(velmora::readWebSiteAddress(), webSite);
}

// Written into the configuration folder, made when missing; the working
// directory's file stays as it was.
void TestSettings::writtenToTheNewPlaceOnly()
{
    // Not created here, so the write has to make both "config" and the "velmora" folder in it.
    const QString config = m_dir->filePath("config");
    const ScopedSettingsPlace scoped(m_dir->path(), config);
    const QByteArray former = "[general]\r\nsauvegarde=/old/jeudi.vms\r\nregles=https://r.example/\r\n";
    QVERIFY(writeBytes(m_ini, former));
    QCOMPARE(velmora::writeLastSavedGame(QStringLiteral("/new/vendredi.vms")), std::nullopt);
    QCOMPARE(readBytes(m_ini), former);
    // The new file gets just the key that was written; the old file's other keys are not copied
    // into it.
    QCOMPARE(readBytes(config + "/velmora/Velmora.ini"), QByteArray("[general]\r\nsauvegarde=/new/vendredi.vms\r\n"));
    QCOMPARE(velmora::readLastSavedGame(), QStringLiteral("/new/vendredi.vms"));
    // The rules address therefore still comes from the working directory's file.
    QCOMPARE(velmora::readRulesAddress(), QStringLiteral("https://r.example/"));
}

// A file where the folder should be: the error names the settings file and
// says why; nothing is written anywhere.
void TestSettings::newPlaceCannotBeMade()
{
    const QString config = m_dir->filePath("config");
    const ScopedSettingsPlace scoped(m_dir->path(), config);
    QVERIFY(QDir().mkpath(config));
    // A plain file takes the name of the folder the writer needs, so the folder cannot be made.
    QVERIFY(writeBytes(config + "/velmora", "pas un dossier"));
    const auto error = velmora::writeLastSavedGame(QStringLiteral("/new/vendredi.vms"));
    QVERIFY(error.has_value());
    QCOMPARE(error->file, config + "/velmora/Velmora.ini");
    QVERIFY(error->message.contains(config + "/velmora/Velmora.ini"));
    // The error's file is the settings file, while the reason names what stood in the way, one
    // level above it.
    QVERIFY(error->why().contains(config + "/velmora"));
    // The writer must not fall back on the working directory, where the readers would then find
    // the value as an old one.
    QVERIFY(!QFile::exists(m_ini));
}


// QTest carries its columns in QVariant, which has to know the type before the first addColumn
// with it.
Q_DECLARE_METATYPE(velmora::AppearanceChoice)

void TestSettings::appearanceRoundTrip_data()
{
    QTest::addColumn<velmora::AppearanceChoice>("choice");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("automatique") << velmora::AppearanceChoice::Auto << QByteArray("apparence=auto");
    QTest::newRow("claire") << velmora::AppearanceChoice::Light << QByteArray("apparence=clair");
    QTest::newRow("sombre") << velmora::AppearanceChoice::Dark << QByteArray("apparence=sombre");
}

// The look goes into the general section beside what the file held, and
// reads back as it was chosen; each choice replaces the last.
void TestSettings::appearanceRoundTrip()
{
    QFETCH(velmora::AppearanceChoice, choice);
    QFETCH(QByteArray, line);
    // The file starts with "sombre", so the first two rows replace a value and the third writes
    // the one already there.
    QVERIFY(writeBytes(m_ini, "[general]\r\nsauvegarde=/home/user/jeudi.vms\r\napparence=sombre\r\n"));
    QCOMPARE(velmora::writeAppearance(choice, m_ini), std::nullopt);
    QCOMPARE(readBytes(m_ini), "[general]\r\nsauvegarde=/home/user/jeudi.vms\r\n" + line + "\r\n");
    QCOMPARE(velmora::readAppearance(m_ini), choice);
    QCOMPARE(velmora::readLastSavedGame(m_ini), QStringLiteral("/home/user/jeudi.vms"));

    // Into a place where there is no file yet.
    const QString fresh = m_dir->filePath("neuf.ini");
    QCOMPARE(velmora::writeAppearance(choice, fresh), std::nullopt);
    QCOMPARE(readBytes(fresh), "[general]\r\n" + line + "\r\n");
    QCOMPARE(velmora::readAppearance(fresh), choice);
}

void TestSettings::appearanceRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<velmora::AppearanceChoice>("choice");
    // Auto is the answer whenever no valid choice is found: here no key, further down an unknown
    // word, an empty value or another section.
    QTest::newRow("no key") << QByteArray("[general]\nsauvegarde=/a.vms\n") << velmora::AppearanceChoice::Auto;
    QTest::newRow("case and blanks") << QByteArray("[General]\nApparence= Sombre \n") << velmora::AppearanceChoice::Dark;
    // The words of the file are the French ones the writer uses; the English name of a choice is
    // not one of them.
    QTest::newRow("unknown word") << QByteArray("[general]\napparence=dark\n") << velmora::AppearanceChoice::Auto;
    QTest::newRow("empty") << QByteArray("[general]\napparence=\n") << velmora::AppearanceChoice::Auto;
    QTest::newRow("other section") << QByteArray("[fenetre]\napparence=clair\n") << velmora::AppearanceChoice::Auto;
}

void TestSettings::appearanceRead()
{
    QFETCH(QByteArray, file);
    QFETCH(velmora::AppearanceChoice, choice);
    QCOMPARE(velmora::readAppearance(m_dir->filePath("absent.ini")), velmora::AppearanceChoice::Auto);
    QVERIFY(writeBytes(m_ini, file));
    QCOMPARE(velmora::readAppearance(m_ini), choice);
    // A file that cannot be written keeps the choice unwritten and says so.
    QVERIFY(QDir(m_dir->path()).mkdir("dossier.ini"));
    // The target is a folder, so the write must return its error instead of passing for done.
    QVERIFY(velmora::writeAppearance(velmora::AppearanceChoice::Dark, m_dir->filePath("dossier.ini")).has_value());
}

// Makes a main with QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
