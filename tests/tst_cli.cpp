/*
 * Checks the explain command of velmora-cli, first in process and then through the built program.
 * The in-process tests pass option lists to the command with string streams in place of the
 * console, then compare status, output and errors: a good command gives 0 and the whole
 * explanation, a bad one gives 2, no output, and a message followed by the usage. The process
 * tests start the executables to check exit codes and streams, and that files named like system
 * libraries in the working folder do not disturb them.
 */
#include "cli/commands.h"

#include <QtTest>

#include <sstream>

namespace {

// What one call left behind. The streams are kept as bytes, so the accented UTF-8 text is compared
// exactly.
struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

// Takes only the options: the word "explain" is not among them, whereas the process test below has
// to pass it first.
Run runExplain(const QStringList &args)
{
    std::vector<std::string> a;
    for (const QString &s : args)
        a.push_back(s.toStdString());
    std::ostringstream out, err;
    const int status = velmora::cli::runExplain(a, out, err);
    return {status, QByteArray::fromStdString(out.str()), QByteArray::fromStdString(err.str())};
}

}  // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void explain_data();
    void explain();
    void explainErrors_data();
    void explainErrors();
    void explainProcess();
    void programsStartBesideStrayLibraries_data();
    void programsStartBesideStrayLibraries();
};

// Each row pins the complete text, so a changed space or line break fails. Some literals are cut
// in two after an accented letter because a hexadecimal escape takes in every hex digit that
// follows: in "\xa9" "fense" the f would otherwise become part of the escape.
void TestCli::explain_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");

    // No --nombre is given, so this also fixes the default table of four. Two bouts need 41
    // points, and 45 wins by 4; (4 + 25) x 2 = 58 from each of three defenders makes 174.
    QTest::newRow("garde won at four")
        << QStringList{"--points", "45", "--bouts", "2", "--contrat", "2"}
        << QByteArray("D\xc3\xa9tail du score\n"
                      " \n"
                      "Le preneur avait 2 bouts. Il devait donc faire 41 points.\n"
                      "En fait, il fait 45 points.\n"
                      "  \n"
                      "Il gagne donc de 4 points.\n"
                      "on y ajoute le forfait de 25 points\n"
                      "  \n"
                      "Cela am\xc3\xa8ne notre score \xc3\xa0 29 qu'il faut multiplier par le contrat.\n"
                      "Pour une garde, DEUX fois ce score.\n"
                      "Ce qui am\xc3\xa8ne \xc3\xa0 un total de 58 points\n"
                      "Chaque d\xc3\xa9" "fenseur paye 58 au preneur.\n"
                      "le preneur marque : +174\n"
                      "la d\xc3\xa9" "fense marque : -58\n");

    // One bout needs 51 points, so 40 loses by 11. The 25 goes to the side that won: -11 - 25 =
    // -36. The petit brings the taker 10 back before the multiplication, giving -26, while the
    // poignée of 30 comes after it and goes to the defence: -56 for each of two defenders, -112 in
    // all.
    QTest::newRow("prise lost at three")
        << QStringList{"--nombre", "3", "--points", "40", "--bouts", "1", "--contrat", "1",
                       "--petit-au-bout", "preneur", "--poignee", "double"}
        << QByteArray("D\xc3\xa9tail du score\n"
                      " \n"
                      "Le preneur avait 1 bouts. Il devait donc faire 51 points.\n"
                      "En fait, il fait 40 points.\n"
                      "  \n"
                      "Il perd donc de 11 points.\n"
                      "on y ajoute le forfait de 25 points\n"
                      "  \n"
                      "Le \"petit au bout\" compte pour le camp qui l'a men\xc3\xa9 au dernier pli.\n"
                      "Cela am\xc3\xa8ne notre score \xc3\xa0 -26 qu'il faut multiplier par le contrat.\n"
                      "Pour une prise (petite ou pousse), une fois ce score.\n"
                      "Ce qui am\xc3\xa8ne \xc3\xa0 un total de -26 points\n"
                      "on ajoute 30 points pour la double poign\xc3\xa9" "e\n"
                      "Le preneur paye 56 \xc3\xa0 chacun des d\xc3\xa9" "fenseurs.\n"
                      "le preneur marque : -112\n"
                      "la d\xc3\xa9" "fense marque : +56\n");

    // The defence's figures are turned round first: 91 - 0 points and 3 - 0 bouts for the taker.
    // The margin is 91 - 36 = 55, then (55 + 25) x 4 = 320, and the announced chelem adds 400 to
    // make 720. The taker marks three times 720, not four, because the called partner shares in
    // the result.
    QTest::newRow("defence's points and bouts at five, chelem made")
        << QStringList{"--nombre", "5", "--points-defense", "--points", "0", "--bouts-defense", "--bouts", "0",
                       "--contrat", "4", "--chelem-annonce", "--chelem-realise"}
        << QByteArray("D\xc3\xa9tail du score\n"
                      " \n"
                      "Le preneur avait 3 bouts. Il devait donc faire 36 points.\n"
                      "En fait, il fait 91 points.\n"
                      "  \n"
                      "Il gagne donc de 55 points.\n"
                      "on y ajoute le forfait de 25 points\n"
                      "  \n"
                      "Cela am\xc3\xa8ne notre score \xc3\xa0 80 qu'il faut multiplier par le contrat.\n"
                      "Pour une garde sans le chien, QUATRE fois ce score.\n"
                      "Ce qui am\xc3\xa8ne \xc3\xa0 un total de 320 points\n"
                      "Sans oublier le chelem !\n"
                      "Chaque d\xc3\xa9" "fenseur paye 720 au preneur.\n"
                      "L'appel\xc3\xa9 prend 1/3 des b\xc3\xa9n\xc3\xa9" "fices ou pertes du preneur \xc3\xa0 sa charge.\n"
                      "le preneur marque : +2160\n"
                      "la d\xc3\xa9" "fense marque : -720\n");

    // The half point goes to the winning side: 41,5 with two oudlers wins
    // by 1.
    QTest::newRow("federation's rules, half point at three")
        << QStringList{"--regles", "fft", "--nombre", "3", "--points", "41.5", "--bouts", "2", "--contrat", "2"}
        << QByteArray("D\xc3\xa9tail du score\n"
                      " \n"
                      "Le preneur avait 2 bouts. Il devait donc faire 41 points.\n"
                      "En fait, il fait 41,5 points.\n"
                      "La demi-point va au camp gagnant : 42 points.\n"
                      "  \n"
                      "Il gagne donc de 1 points.\n"
                      "on y ajoute le forfait de 25 points\n"
                      "  \n"
                      "Cela am\xc3\xa8ne notre score \xc3\xa0 26 qu'il faut multiplier par le contrat.\n"
                      "Pour une garde, DEUX fois ce score.\n"
                      "Ce qui am\xc3\xa8ne \xc3\xa0 un total de 52 points\n"
                      "Chaque d\xc3\xa9" "fenseur paye 52 au preneur.\n"
                      "le preneur marque : +104\n"
                      "la d\xc3\xa9" "fense marque : -52\n");

    // 45 points with two oudlers, garde: 58; poignées 20 + 30; the
    // defence's chelem: 108 - 200 = -92, each defender +92.
    QTest::newRow("federation's rules at five, every rule")
        << QStringList{"--regles", "FFT", "--nombre", "5", "--points", "45", "--bouts", "2", "--contrat", "2",
                       "--poignee", "simple", "--poignee-defense", "double", "--chelem-defense", "--misere", "3:10"}
        << QByteArray("D\xc3\xa9tail du score\n"
                      " \n"
                      "Le preneur avait 2 bouts. Il devait donc faire 41 points.\n"
                      "En fait, il fait 45 points.\n"
                      "  \n"
                      "Il gagne donc de 4 points.\n"
                      "on y ajoute le forfait de 25 points\n"
                      "  \n"
                      "Cela am\xc3\xa8ne notre score \xc3\xa0 29 qu'il faut multiplier par le contrat.\n"
                      "Pour une garde, DEUX fois ce score.\n"
                      "Ce qui am\xc3\xa8ne \xc3\xa0 un total de 58 points\n"
                      "Poign\xc3\xa9" "es : 20 + 30 = 50, au camp gagnant.\n"
                      "Chelem de la d\xc3\xa9" "fense : 200 de plus \xc3\xa0 chaque d\xc3\xa9" "fenseur.\n"
                      "Le preneur paye 92 \xc3\xa0 chacun des d\xc3\xa9" "fenseurs.\n"
                      "L'appel\xc3\xa9 prend 1/3 des b\xc3\xa9n\xc3\xa9" "fices ou pertes du preneur \xc3\xa0 sa charge.\n"
                      "Mis\xc3\xa8re de joueur 3 : 10 points de chacun des autres joueurs.\n"
                      "le preneur marque : -276\n"
                      "la d\xc3\xa9" "fense marque : +92\n");
}

void TestCli::explain()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);
    const Run r = runExplain(args);
    // Errors are compared first, so that a command refused by mistake shows its message in the
    // failure report.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

// Most rows add one fault to a valid command, so the message can come from that fault alone. Only
// the first line of the errors is listed here, because the usage text comes after it.
void TestCli::explainErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("firstLine");

    // Constant, so rows that extend it work on a copy and cannot affect one another.
    const QStringList ok{"--points", "45", "--bouts", "2", "--contrat", "2"};
    // With everything missing, --points is the option reported.
    QTest::newRow("no option") << QStringList{} << QByteArray("velmora-cli explain: missing option --points");
    QTest::newRow("missing contract") << QStringList{"--points", "45", "--bouts", "2"}
                                      << QByteArray("velmora-cli explain: missing option --contrat");
    QTest::newRow("value missing at the end") << (QStringList(ok) << "--nombre")
                                              << QByteArray("velmora-cli explain: option --nombre needs a value");
    QTest::newRow("table too small") << (QStringList(ok) << "--nombre" << "2")
                                     << QByteArray("velmora-cli explain: --nombre must be a whole number from 3 to 7, not \"2\"");
    // The value is refused as a whole; reading the leading 4 and dropping the rest would be wrong.
    QTest::newRow("points not a number") << QStringList{"--points", "4x5", "--bouts", "2", "--contrat", "2"}
                                         << QByteArray("velmora-cli explain: --points must be a whole number from 0 to 91, not \"4x5\"");
    QTest::newRow("points above 91") << QStringList{"--points", "92", "--bouts", "2", "--contrat", "2"}
                                     << QByteArray("velmora-cli explain: --points must be a whole number from 0 to 91, not \"92\"");
    QTest::newRow("four bouts") << QStringList{"--points", "45", "--bouts", "4", "--contrat", "2"}
                                << QByteArray("velmora-cli explain: --bouts must be a whole number from 0 to 3, not \"4\"");
    // The contract is also the multiplier, so the accepted values have gaps: 3 lies between two
    // valid ones and is still refused.
    QTest::newRow("contract 3") << QStringList{"--points", "45", "--bouts", "2", "--contrat", "3"}
                                << QByteArray("velmora-cli explain: --contrat must be 1, 2, 4 or 6, not \"3\"");
    QTest::newRow("petit side") << (QStringList(ok) << "--petit-au-bout" << "attaque")
                                << QByteArray("velmora-cli explain: --petit-au-bout must be preneur or defense, not \"attaque\"");
    QTest::newRow("poignee kind") << (QStringList(ok) << "--poignee" << "quadruple")
                                  << QByteArray("velmora-cli explain: --poignee must be simple, double or triple, not \"quadruple\"");
    QTest::newRow("unknown option") << (QStringList(ok) << "--excuse")
                                    << QByteArray("velmora-cli explain: unknown option \"--excuse\"");
    // The comma is read as a decimal sign, since the complaint is about the rules and not about
    // the number. The federation's rules alone are not enough: the default table of four takes no
    // half points.
    QTest::newRow("half point at four")
        << QStringList{"--regles", "fft", "--points", "40,5", "--bouts", "2", "--contrat", "2"}
        << QByteArray("velmora-cli explain: points with a half count only under --regles fft at 3 or 5 players");
    // The other half of the condition: three players would do, but without --regles the classic
    // rules apply.
    QTest::newRow("half point under the classic rules")
        << QStringList{"--nombre", "3", "--points", "40.5", "--bouts", "2", "--contrat", "2"}
        << QByteArray("velmora-cli explain: points with a half count only under --regles fft at 3 or 5 players");
    // Only halves are read as points, so this fails as a malformed number before any rule is
    // considered.
    QTest::newRow("a quarter point") << QStringList{"--points", "40.25", "--bouts", "2", "--contrat", "2"}
                                     << QByteArray("velmora-cli explain: --points must be a whole number from 0 to 91, not \"40.25\"");
    // A repeated --poignee adds a second one instead of replacing the first, which is why the
    // classic rules refuse it.
    QTest::newRow("two poignées under the classic rules")
        << (QStringList(ok) << "--poignee" << "simple" << "--poignee" << "double")
        << QByteArray("velmora-cli explain: several poignées, or the defence's, count only under --regles fft");
    QTest::newRow("defence's chelem under the classic rules")
        << (QStringList(ok) << "--chelem-defense")
        << QByteArray("velmora-cli explain: --chelem-defense counts only under --regles fft");
    QTest::newRow("unknown rules") << (QStringList(ok) << "--regles" << "belote")
                                   << QByteArray("velmora-cli explain: --regles must be classique or fft, not \"belote\"");
    QTest::newRow("misère of 15") << (QStringList(ok) << "--misere" << "2:15")
                                  << QByteArray("velmora-cli explain: --misere must be a seat from 1 to 7 and 10 or 20 points, such as 3:10, not \"2:15\"");
    // The seat is held against the largest table, 7, and the message names that limit although
    // this command is for four players.
    QTest::newRow("misère of seat 8") << (QStringList(ok) << "--misere" << "8:10")
                                      << QByteArray("velmora-cli explain: --misere must be a seat from 1 to 7 and 10 or 20 points, such as 3:10, not \"8:10\"");
    // Twenty digits do not fit in 64 bits. The number must be refused like any other out of range,
    // not wrapped round to a small value.
    QTest::newRow("huge number") << QStringList{"--points", "99999999999999999999", "--bouts", "2", "--contrat", "2"}
                                 << QByteArray("velmora-cli explain: --points must be a whole number from 0 to 91, not \"99999999999999999999\"");
}

void TestCli::explainErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, firstLine);
    const Run r = runExplain(args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err.left(r.err.indexOf('\n')), firstLine);
    // The usage is looked for anywhere in the errors, so its wording can change without touching
    // the rows.
    QVERIFY(r.err.contains("usage: velmora-cli explain"));
}

// Covers what the in-process tests cannot: the choice of the command by its first word, the exit
// code and the two separate streams.
void TestCli::explainProcess()
{
    QProcess p;
    // Three bouts need 36 points, so 36 is a win by 0 and only the 25 counts. At five players the
    // taker marks 3 x 25 = 75.
    p.start(QStringLiteral(VELMORA_CLI_PATH),
            {"explain", "--nombre", "5", "--points", "36", "--bouts", "3", "--contrat", "1"});
    // Also fails when the program could not be started at all, so a wrong path does not pass
    // unnoticed.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY(out.endsWith("le preneur marque : +75\nla d\xc3\xa9" "fense marque : -25\n"));

    // The same QProcess can be started again because the previous run has finished.
    p.start(QStringLiteral(VELMORA_CLI_PATH), {"explain", "--bouts", "2"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QVERIFY(p.readAllStandardError().startsWith("velmora-cli explain: missing option --points\n"));

    // An unknown command ends with the same status 2 as a bad option.
    p.start(QStringLiteral(VELMORA_CLI_PATH), {"deal"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 2);
}

// The programs look for their libraries where the system keeps them, never
// in the folder they are started from: files there named as Qt's libraries
// change nothing.
void TestCli::programsStartBesideStrayLibraries_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("velmora-cli") << QStringLiteral(VELMORA_CLI_PATH)
                                 << QStringList{"explain", "--points", "56", "--bouts", "3", "--contrat", "1"};
    QTest::newRow("velmora") << QStringLiteral(VELMORA_PATH) << QStringList{};
}

// Fills a temporary folder with text files named like shared libraries and starts the program from
// there. A loader that picked one of them up would reject it, and the program would not end with
// 0.
void TestCli::programsStartBesideStrayLibraries()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Widgets.so.6", "libstdc++.so.6", "libc.so.6"}) {
        // The file is closed at the end of each turn of the loop, so its content is on disk before
        // the program starts.
        QFile stray(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("not a library");
    }
    QProcess p;
    p.setWorkingDirectory(folder.path());
    // Starts from the current environment and replaces only a few entries, so that the rest of the
    // setup still applies.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever the program keeps under the home directory goes into the temporary folder and
    // disappears with it.
    env.insert(QStringLiteral("HOME"), folder.path());
    // Qt's offscreen platform lets the window program run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The window program has to end by itself, since nothing here closes its window and the wait
    // below lasts a minute at most.
    env.insert(QStringLiteral("VELMORA_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    QVERIFY(p.waitForFinished(60000));
    // Both checks are needed, because the exit code means nothing after a crash. The program's own
    // errors serve as the failure message.
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
}

// A core application is enough to run child processes, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
