/*
 * Checks how a browser command is built and started, and how the about box opens and closes. The
 * table-driven tests compare returned commands, settings and directories with expected values,
 * while two later tests go through the real start, once with a path that does not exist and once
 * with a small shell script. The tests share one recording dialog seam, installed before the first
 * of them and emptied before each, so an error box becomes a string that can be counted and
 * compared.
 */
#include "ui/aboutbox.h"
#include "ui/browser.h"
#include "ui/dialogseam.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using velmora::BrowserCommand;

Q_DECLARE_METATYPE(velmora::BrowserCommand)

namespace {

// Keeps each message as one line of kind, title and text, so an error titled "erreur" starts with
// "error|erreur|". The three values go into a single arg() call, which leaves a %1 inside a title
// or text as it is.
struct RecordingSeam : velmora::DialogSeam {
    QStringList told;
    void tell(QWidget *, Icon icon, const QString &title, const QString &text) override
    {
        told << QStringLiteral("%1|%2|%3").arg(icon == Icon::Error ? "error" : "other", title, text);
    }
};

}  // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { velmora::setDialogs(&seam_); }
    // Qt Test calls this before each test function and each data row, so the counts of recorded
    // boxes start from zero.
    void init() { seam_.told.clear(); }
    void defaultBrowserCommand_data();
    void defaultBrowserCommand();
    void desktopDefault();
    void browserSetting_data();
    void browserSetting();
    void programDirectory_data();
    void programDirectory();
    void helpPagePathIsOneArgument();
    void browserThatCannotStart();
    void startedWithoutAShell();
    void aboutBox();

private:
    // Its address is handed to setDialogs(), so it is a member and lives as long as the tests run.
    RecordingSeam seam_;
};

void TestBrowser::defaultBrowserCommand_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("arguments");

    const QString site = QStringLiteral("https://velmora.example.org/");
    QTest::newRow("template %s alone") << "%s" << site << QStringList{site};
    QTest::newRow("words around %s keep their places")
        << "--new-tab %s --private" << site << QStringList{"--new-tab", site, "--private"};
    // The second %s must reach the program literally, as an argument of its own.
    QTest::newRow("only the first %s is replaced") << "%s --also %s" << site << QStringList{site, "--also", "%s"};
    QTest::newRow("%s inside a word") << "--url=%s" << site << QStringList{"--url=" + site};
    QTest::newRow("no %s: address glued before the template")
        << "-nohome" << site << QStringList{site + "-nohome"};
    QTest::newRow("empty template") << "" << site << QStringList{site};
    // The space belongs to the address, not to the template, so it must not separate arguments.
    QTest::newRow("page with spaces stays one argument")
        << "%s" << "mes documents/velmora.html" << QStringList{"mes documents/velmora.html"};
    QTest::newRow("quotes and semicolons are not read")
        << "--new-tab %s" << "a'b\"c; rm -rf ~ && echo $HOME" << QStringList{"--new-tab", "a'b\"c; rm -rf ~ && echo $HOME"};
    // Double quotes in the template group words and are then dropped: two arguments come out, not
    // three.
    QTest::newRow("quoted template word") << "\"--title=Mon tarot\" %s" << site
                                          << QStringList{"--title=Mon tarot", site};
}

void TestBrowser::defaultBrowserCommand()
{
    QFETCH(QString, params);
    QFETCH(QString, address);
    QFETCH(QStringList, arguments);
    const BrowserCommand c = velmora::defaultBrowserCommand({QStringLiteral("firefox"), params}, address);
    QCOMPARE(c.program, QStringLiteral("firefox"));
    QCOMPARE(c.arguments, arguments);
}

void TestBrowser::desktopDefault()
{
    const velmora::DefaultBrowser b = velmora::defaultBrowser();
    QCOMPARE(b.path, QStringLiteral("xdg-open"));
    QCOMPARE(b.params, QStringLiteral("%s"));
    // The parentheses around the expected command keep the macro from splitting it at the commas
    // inside the braces.
    QCOMPARE(velmora::defaultBrowserCommand(b, QStringLiteral("velmora.html")),
             (BrowserCommand{"xdg-open", {"velmora.html"}}));
}

void TestBrowser::browserSetting_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unset") << false << "" << "xdg-open";
    // A variable that is set but empty counts as unset and falls back to xdg-open.
    QTest::newRow("empty") << true << "" << "xdg-open";
    QTest::newRow("a path") << true << "/opt/mon navigateur/bin/nav" << "/opt/mon navigateur/bin/nav";
    QTest::newRow("a name") << true << "firefox" << "firefox";
}

void TestBrowser::browserSetting()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QByteArray old = qgetenv("BROWSER");
    // qgetenv() gives an empty array both for an unset and for an empty variable, so this flag is
    // needed to put back the right one of the two.
    const bool had = qEnvironmentVariableIsSet("BROWSER");
    if (set)
        qputenv("BROWSER", value.toLocal8Bit());
    else
        qunsetenv("BROWSER");
    QCOMPARE(velmora::readBrowserSetting(), expected);
    if (had)
        qputenv("BROWSER", old);
    else
        qunsetenv("BROWSER");
}

void TestBrowser::programDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::newRow("installed") << "/usr/local/bin/velmora" << "/usr/local/bin/";
    QTest::newRow("spaces in the path") << "/home/anne/Mes jeux/velmora" << "/home/anne/Mes jeux/";
    QTest::newRow("at the root") << "/velmora" << "/";
    // Elsewhere the result keeps its final slash; with no slash in the path there is no directory,
    // and the result is empty.
    QTest::newRow("no separator") << "velmora" << "";
}

void TestBrowser::programDirectory()
{
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QCOMPARE(velmora::programDirectory(path), directory);
}

void TestBrowser::helpPagePathIsOneArgument()
{
    // The directory already ends in a slash, so the page name follows directly, and the space and
    // semicolon stay inside one argument.
    QCOMPARE(velmora::helpPageCommand(QStringLiteral("/opt/nav"), QStringLiteral("/home/anne/Mes jeux;ok/")),
             (BrowserCommand{"/opt/nav", {"/home/anne/Mes jeux;ok/velmora.html"}}));
}

void TestBrowser::browserThatCannotStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A name inside a fresh temporary folder is sure not to exist.
    const QString missing = dir.filePath(QStringLiteral("pas de navigateur"));
    QVERIFY(!velmora::startBrowser(nullptr, {missing, {"velmora.html"}}));
    QCOMPARE(seam_.told.size(), 1);
    const QString box = seam_.told.first();
    QVERIFY2(box.startsWith(QStringLiteral("error|erreur|")), qPrintable(box));
    QVERIFY2(box.contains(missing), qPrintable(box));
    // The system's reason follows the program's name.
    QVERIFY2(box.section(QStringLiteral(" : "), 1).size() > 3, qPrintable(box));

    // The help page through a BROWSER that does not exist: the same box.
    seam_.told.clear();
    velmora::openHelpBesideProgram(nullptr, missing);
    QCOMPARE(seam_.told.size(), 1);
}

void TestBrowser::startedWithoutAShell()
{
    // A stand-in browser that writes down how many arguments it got and the
    // first one.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("nav"));
    const QString record = dir.filePath(QStringLiteral("args"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script writes to a temporary name and then renames it, so the record appears only once
    // it is complete. The wait below looks for nothing but its existence.
    f.write("#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"" + record.toUtf8() +
            "\"\n");
    // Closing flushes the script to disk; Linux also refuses to execute a file that is still open
    // for writing.
    f.close();
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString address = dir.filePath(QStringLiteral("a b'c\"; touch pwned; $(x).html"));
    QVERIFY(velmora::startBrowser(nullptr, velmora::defaultBrowserCommand({script, QStringLiteral("%s")}, address)));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile r(record);
    QVERIFY(r.open(QIODevice::ReadOnly));
    // The record holds the argument count, then the first argument. value() yields an empty string
    // for a missing line, so a short record fails the comparison instead of stopping on a bad
    // index.
    const QStringList lines = QString::fromUtf8(r.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("1"));
    QCOMPARE(lines.value(1), address);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    QVERIFY(seam_.told.isEmpty());
}

void TestBrowser::aboutBox()
{
    // Declared before the box, so the box is destroyed first and leaves its parent's child list;
    // the other order would delete a stack object.
    QWidget main;
    TForm2 box(&main);
    QCOMPARE(box.windowTitle(), QStringLiteral("A propos de Velmora"));
    QVERIFY(box.memo()->toPlainText().startsWith(QStringLiteral("Velmora")));
    QVERIFY(box.memo()->toPlainText().contains(QStringLiteral("MIT")));
    QVERIFY(!box.isModal());
    // Opening twice must show the same box again, hence the single TForm2 child counted under the
    // parent.
    box.MenuItem12Click();
    box.MenuItem12Click();
    QVERIFY(box.isVisible());
    QCOMPARE(main.findChildren<TForm2 *>().size(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    // Closing with Escape only hides the box: it can be opened again, and then closed with the
    // button.
    box.MenuItem12Click();
    QVERIFY(box.isVisible());
    QTest::mouseClick(box.okButton(), Qt::LeftButton);
    QVERIFY(!box.isVisible());
}

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
