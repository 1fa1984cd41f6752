/*
 * Checks how message texts are translated from PO catalogues, from picking the locale setting out
 * of the environment to the lines the command-line program prints. Its tables give locale settings
 * or small catalogues built as bytes. The catalogues are written below a temporary directory and
 * read back, either in this process by translateFrom or by the real program run as a child
 * process. The current message texts are shared by the whole process, so they are reset after each
 * test row. Two further tests hold the shipped English catalogue and the shipped template against
 * the message table compiled into the code.
 */
#include "core/messages.h"
#include "i18n/potwriter.h"
#include "i18n/translate.h"

#include <QtTest>

#include <sstream>

using Files = QMap<QString, QByteArray>;  // path under the test's root -> bytes; a null value makes a directory
using Texts = QMap<QString, QString>;     // message identifier -> expected current text

namespace {

// VELMORA_RUN_DIR has to be a string literal, as QStringLiteral does not take a run-time string.
// The shipped velmora.en.po and velmora.pot are read from this directory.
const QString kRunDir = QStringLiteral(VELMORA_RUN_DIR);

// Builds one PO entry. The blank line at its end lets entries be joined with + after a header or
// after each other. A null `reference` leaves out the "#:" line altogether. The texts go in
// unescaped, so a quote or line break in an argument would have to arrive already escaped for PO.
QByteArray entry(const char *reference, const char *msgid, const char *msgstr)
{
    QByteArray e;
    if (reference)
        e += QByteArray("#: ") + reference + '\n';
    return e + "msgid \"" + msgid + "\"\nmsgstr \"" + msgstr + "\"\n\n";
}

// UTF-8 bytes, independent of the source file's encoding. The literal needs no split after \xa9
// because "t" is not a hexadecimal digit; where "f" or "a" follows such an escape further down,
// the literal is split in two.
const char kDetail[] = "D\xc3\xa9tail du score";

// Counts "%s" even where a word follows directly: "%spetit au bout%s" has 2.
int placeholders(const QString &s) { return int(s.count(QStringLiteral("%s"))); }

// Lays out a row's files below `root` and stops at the first failure, leaving what was written so
// far. "work" is made even for an empty map, so that a row without a catalogue still has a
// directory to read from or to start the program in.
bool makeFiles(const QString &root, const Files &files)
{
    QDir dir(root);
    if (!dir.mkpath(QStringLiteral("work")))
        return false;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = dir.filePath(it.key());
        // Opening a QFile for writing does not create missing directories, so the parent comes
        // first, for example "program" for "program/velmora.fr.po".
        if (!QFileInfo(path).dir().mkpath(QStringLiteral(".")))
            return false;
        // Null and empty differ here: QByteArray() makes a directory in the file's place, while
        // QByteArray("") would write a file of no bytes.
        if (it.value().isNull()) {
            if (!dir.mkpath(it.key()))
                return false;
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// A file that cannot be opened gives a null array, not an error, so callers have to check the
// contents or compare them with something that is not empty.
QByteArray shipped(const QString &name)
{
    QFile f(kRunDir + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestTranslate : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each row, also after a failed one. Without it a translation applied
    // by one row would still be current in the next, where untouched messages are expected in
    // French.
    void cleanup() { velmora::resetMessages(); }
    void languageIds_data();
    void languageIds();
    void messagesSetting_data();
    void messagesSetting();
    void catalogues_data();
    void catalogues();
    void shippedEnglishCatalogue();
    void generatedTemplate();
    void cliSpeaksTheCatalogue_data();
    void cliSpeaksTheCatalogue();
};

void TestTranslate::languageIds_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fallback");
    // A language alone must not pick up the country Qt would fill in: "fr"
    // reads velmora.fr.po only, never velmora.fr_FR.po.
    QTest::newRow("fr") << "fr" << "" << "fr";
    // The character set after the dot is dropped, and the fallback is the language without its
    // country.
    QTest::newRow("fr_BE.UTF-8") << "fr_BE.UTF-8" << "fr_BE" << "fr";
    QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << "en_US" << "en";
    // Letter case is put right and both suffixes go: "FR_fr.ISO-8859-15@euro" becomes "fr_FR" with
    // the fallback "fr".
    QTest::newRow("modifier and odd case") << "FR_fr.ISO-8859-15@euro" << "fr_FR" << "fr";
    // The C and POSIX locales, and no setting at all, give two empty identifiers, for which
    // translateFrom reads no catalogue (see the row "C locale reads no catalogue").
    QTest::newRow("C") << "C" << "" << "";
    QTest::newRow("C.UTF-8") << "C.UTF-8" << "" << "";
    QTest::newRow("POSIX") << "POSIX" << "" << "";
    QTest::newRow("nothing") << "" << "" << "";
}

void TestTranslate::languageIds()
{
    QFETCH(QString, setting);
    QFETCH(QString, language);
    QFETCH(QString, fallback);
    const velmora::i18n::LanguageIds ids = velmora::i18n::languageIds(setting);
    QCOMPARE(ids.language, language);
    QCOMPARE(ids.fallback, fallback);
}

void TestTranslate::messagesSetting_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("setting");
    QTest::newRow("LC_ALL first") << QStringList{"LC_ALL=de_DE", "LC_MESSAGES=en_GB", "LANG=fr"} << "de_DE";
    QTest::newRow("LC_MESSAGES before LANG") << QStringList{"LC_MESSAGES=en_GB", "LANG=fr"} << "en_GB";
    QTest::newRow("an empty LC_ALL counts as unset") << QStringList{"LC_ALL=", "LANG=fr_BE.UTF-8"} << "fr_BE.UTF-8";
    QTest::newRow("none set") << QStringList{} << "";
}

// Replaces the three variables for the length of one call. The result is kept in `got` and
// compared after the environment is restored, because a failing QCOMPARE returns at once and would
// skip the restoring.
void TestTranslate::messagesSetting()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, setting);
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Holds the variables that were set, even to an empty value; a name missing here was unset and
    // stays unset afterwards.
    QHash<QByteArray, QByteArray> saved;
    for (const char *name : names) {
        if (qEnvironmentVariableIsSet(name))
            saved.insert(name, qgetenv(name));
        // All three are cleared before the row's own are set, so that the tester's LC_ALL cannot
        // outrank a row that sets LANG alone.
        qunsetenv(name);
    }
    // Splits at the first "=": "LC_ALL=" gives the name LC_ALL and an empty value, and further "="
    // signs would stay in the value.
    for (const QString &e : environment)
        qputenv(e.section(QLatin1Char('='), 0, 0).toLatin1(), e.section(QLatin1Char('='), 1).toLatin1());
    const QString got = velmora::i18n::messagesSetting();
    for (const char *name : names) {
        qunsetenv(name);
        if (saved.contains(name))
            qputenv(name, saved.value(name));
    }
    QCOMPARE(got, setting);
}

// The rows name the texts that differ from French; catalogues() expects the French text for all
// other messages. Where a row uses the msgid "x", which is no message's text, the match can come
// from the reference line alone.
void TestTranslate::catalogues_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QByteArray>("diagnostics");  // its lines, each ending "\n"; "*" stands for the test's directory

    // The PO header is the entry with the empty msgid. The doubled backslash leaves a \n escape
    // inside the PO string instead of breaking the line there.
    const QByteArray header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const QByteArray fermer = header + entry("unit6.rsfermer", "fermer", "close");
    // The length is given because the data holds zero bytes: built from the pointer alone, the
    // array would end at the first of them.
    const QByteArray garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // Expects the French text throughout.
    const Texts none;
    const Texts closed{{"rsfermer", "close"}};

    QTest::newRow("fallback file only") << Files{{"work/velmora.fr.po", fermer}} << "fr_FR" << "fr" << closed
                                        << QByteArray();
    QTest::newRow("language file only") << Files{{"work/velmora.fr_FR.po", fermer}} << "fr_FR" << "fr" << closed
                                        << QByteArray();
    // The fallback file would give "shut" and "help". The expected texts are "close" for rsfermer
    // and French for rsaide, so a readable language file replaces the fallback as a whole and is
    // not merged with it.
    QTest::newRow("both files, the language file decides")
        << Files{{"work/velmora.fr.po", header + entry("unit6.rsfermer", "fermer", "shut") +
                                            entry("unit6.rsaide", "aide", "help")},
                 {"work/velmora.fr_FR.po", fermer}}
        << "fr_FR" << "fr" << closed << QByteArray();
    QTest::newRow("no fallback identifier") << Files{{"work/velmora.fr.po", header + entry("unit6.rsaide", "aide", "help")},
                                                     {"work/velmora.fr_FR.po", fermer}}
                                            << "fr_FR" << "" << closed << QByteArray();
    QTest::newRow("identifier in capitals") << Files{{"work/velmora.fr.po", entry("UNIT6.RSFERMER", "x", "close")}}
                                            << "fr_FR" << "fr" << closed << QByteArray();
    QTest::newRow("identifier with a colon") << Files{{"work/velmora.fr.po", entry("unit6:rsfermer", "x", "close")}}
                                             << "fr_FR" << "fr" << closed << QByteArray();
    QTest::newRow("mixed case and colon") << Files{{"work/velmora.fr.po", entry("Unit6:RsFermer", "x", "close")}}
                                          << "fr_FR" << "fr" << closed << QByteArray();
    QTest::newRow("identifier among other references")
        << Files{{"work/velmora.fr.po", entry("form.cpp:12 unit6.rsfermer", "x", "close")}} << "fr_FR" << "fr"
        << closed << QByteArray();
    // The msgid is the French text, yet nothing is translated: an entry with no reference at all
    // is not matched by msgid. With a reference that names no message, as in "msgid match
    // translates both score headings", the msgid does count.
    QTest::newRow("entry without a reference line") << Files{{"work/velmora.fr.po", entry(nullptr, "fermer", "close")}}
                                                    << "fr_FR" << "fr" << none << QByteArray();
    QTest::newRow("empty translation") << Files{{"work/velmora.fr.po", entry("unit6.rsfermer", "fermer", "")}}
                                       << "fr_FR" << "fr" << none << QByteArray();
    // The whole identifier is compared, so "unit6.rsfermer" is not found as the beginning of
    // "unit6.rsfermer2".
    QTest::newRow("longer identifier does not match")
        << Files{{"work/velmora.fr.po", entry("unit6.rsfermer2", "x", "close")}} << "fr_FR" << "fr" << none
        << QByteArray();
    QTest::newRow("identifier without its unit") << Files{{"work/velmora.fr.po", entry("rsfermer", "x", "close")}}
                                                 << "fr_FR" << "fr" << none << QByteArray();
    // Two messages share this French text. The reference names neither, so the one entry serves
    // both through its msgid.
    QTest::newRow("msgid match translates both score headings")
        << Files{{"work/velmora.fr.po", entry("form.cpp:3", kDetail, "Score details")}} << "fr_FR" << "fr"
        << Texts{{"rsdtailduscore", "Score details"}, {"rsdetailduscore", "Score details"}} << QByteArray();
    // Both entries have the same msgid. rsdetailduscore takes the entry that names it, although
    // the other comes first; rsdtailduscore is named nowhere and takes the first by msgid.
    QTest::newRow("identifier beats msgid")
        << Files{{"work/velmora.fr.po", entry("form.cpp:3", kDetail, "Score details") +
                                            entry("unit6.rsdetailduscore", kDetail, "Deal details")}}
        << "fr_FR" << "fr" << Texts{{"rsdtailduscore", "Score details"}, {"rsdetailduscore", "Deal details"}}
        << QByteArray();
    // The entry that names rsdetailduscore has an empty msgstr and counts as no translation, so
    // the search goes on by msgid and finds "Score details" in the entry of the other message.
    QTest::newRow("second msgid takes the first translation")
        << Files{{"work/velmora.fr.po", entry("unit6.rsdtailduscore", kDetail, "Score details") +
                                            entry("unit6.rsdetailduscore", kDetail, "")}}
        << "fr_FR" << "fr" << Texts{{"rsdtailduscore", "Score details"}, {"rsdetailduscore", "Score details"}}
        << QByteArray();
    // "Fermer" differs from the French text by its capital and "Detail" by its missing accent;
    // either is enough to prevent a match.
    QTest::newRow("msgid match is exact")
        << Files{{"work/velmora.fr.po", entry("a", "Fermer", "close") + entry("b", "Detail du score", "Score")}}
        << "fr_FR" << "fr" << none << QByteArray();
    // A fuzzy entry is passed over even though its identifier fits. A msgctxt line does not stop
    // an entry from being matched by its identifier.
    QTest::newRow("fuzzy entries left out, context entries count")
        << Files{{"work/velmora.fr.po", "#: unit6.rsfermer\n#, fuzzy\nmsgid \"fermer\"\nmsgstr \"close\"\n\n"
                                        "#: unit6.rsaide\nmsgctxt \"button\"\nmsgid \"aide\"\nmsgstr \"help\"\n"}}
        << "fr_FR" << "fr" << Texts{{"rsaide", "help"}} << QByteArray();
    // The byte \xe9 is an accented e in ISO-8859-1 and would be invalid as UTF-8 here. The
    // expected text is written in UTF-8, so the row passes only if the charset in the header is
    // obeyed.
    QTest::newRow("Latin-1 catalogue")
        << Files{{"work/velmora.fr.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                                        "#: unit6.rsaidememoire\nmsgid \"Aide m\xe9moire\"\nmsgstr \"M\xe9mo\"\n"}}
        << "fr_FR" << "fr" << Texts{{"rsaidememoire", "M\xc3\xa9mo"}} << QByteArray();
    QTest::newRow("placeholders kept")
        << Files{{"work/velmora.en.po", entry("unit6.rslepetitaubou", "x", "The %spetit au bout%s rule.")}}
        << "en_GB" << "en" << Texts{{"rslepetitaubou", "The %spetit au bout%s rule."}} << QByteArray();
    // The French rspoints has one "%s" and "= points." has none, so that one text is refused and
    // reported. The entry before it and the entry after it are still applied.
    QTest::newRow("placeholder lost: refused, the rest applied")
        << Files{{"work/velmora.en.po", fermer + entry("unit6.rspoints", "x", "= points.") +
                                            entry("unit6.rspar", "par", "by")}}
        << "en_GB" << "en" << Texts{{"rsfermer", "close"}, {"rspar", "by"}}
        << QByteArray("Exception while translating Unit6\n"
                      "rspoints: the translation has 0 \"%s\" where the French text has 1; the French text is kept\n");
    QTest::newRow("placeholder added: refused")
        << Files{{"work/velmora.en.po", entry("unit6.rsfermer", "x", "close %s")}} << "en_GB" << "en" << none
        << QByteArray("Exception while translating Unit6\n"
                      "rsfermer: the translation has 1 \"%s\" where the French text has 0; the French text is kept\n");
    // The catalogues lie next to and above "work", the directory given to translateFrom, and are
    // not looked at.
    QTest::newRow("catalogue outside the working directory")
        << Files{{"program/velmora.fr.po", fermer}, {"velmora.fr.po", fermer}} << "fr_FR" << "fr" << none
        << QByteArray();
    // A missing catalogue is normal and gives no diagnostic, unlike one that exists but cannot be
    // read.
    QTest::newRow("no catalogue at all") << Files{} << "fr_FR" << "fr" << none << QByteArray();
    // "velmora..po" and "velmora._.po" are names that could arise from joining empty identifiers
    // into a file name; they must not be read either.
    QTest::newRow("C locale reads no catalogue")
        << Files{{"work/velmora.fr.po", fermer}, {"work/velmora..po", fermer}, {"work/velmora._.po", fermer}} << ""
        << "" << none << QByteArray();
    // The null value puts a directory where the catalogue is expected, which makes opening fail
    // whatever the user's permissions are.
    QTest::newRow("catalogue that cannot be read")
        << Files{{"work/velmora.fr.po", QByteArray()}} << "fr_FR" << "fr" << none
        << QByteArray("Cannot read translation catalogue */work/velmora.fr.po: file to open is a directory\n");
    QTest::newRow("garbage catalogue") << Files{{"work/velmora.fr.po", garbage}} << "fr_FR" << "fr" << none
                                       << QByteArray("Cannot read translation catalogue */work/velmora.fr.po: "
                                                     "line 1: unexpected text\n");
    QTest::newRow("unknown character set")
        << Files{{"work/velmora.fr.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=X-NONE\\n\"\n\n" +
                                            entry("unit6.rsfermer", "fermer", "close")}}
        << "fr_FR" << "fr" << none
        << QByteArray("Cannot read translation catalogue */work/velmora.fr.po: unknown character set \"X-NONE\"\n");
    QTest::newRow("catalogue declared in UTF-16")
        << Files{{"work/velmora.fr.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-16\\n\"\n\n" +
                                            entry("unit6.rsfermer", "fermer", "close")}}
        << "fr_FR" << "fr" << none
        << QByteArray("Cannot read translation catalogue */work/velmora.fr.po: "
                      "a PO file cannot be written in the character set \"UTF-16\"\n");
    // The unreadable fallback is reported although the language file alone would have decided the
    // texts.
    QTest::newRow("garbage fallback, good language file")
        << Files{{"work/velmora.fr.po", garbage}, {"work/velmora.fr_FR.po", fermer}} << "fr_FR" << "fr" << closed
        << QByteArray("Cannot read translation catalogue */work/velmora.fr.po: line 1: unexpected text\n");
    QTest::newRow("good fallback, truncated language file keeps the fallback's texts")
        << Files{{"work/velmora.fr.po", fermer}, {"work/velmora.fr_FR.po", header + "#: unit6.rsaide\nmsgid \"aide\"\n"}}
        << "fr_FR" << "fr" << closed
        << QByteArray("Cannot read translation catalogue */work/velmora.fr_FR.po: "
                      "line 5: the entry has no msgstr (is the file cut short?)\n");
}

void TestTranslate::catalogues()
{
    QFETCH(Files, files);
    QFETCH(QString, language);
    QFETCH(QString, fallback);
    QFETCH(Texts, texts);
    QFETCH(QByteArray, diagnostics);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(makeFiles(root.path(), files));

    std::ostringstream diag;
    velmora::i18n::translateFrom(root.filePath("work"), language, fallback, diag);

    // The temporary path changes from run to run, so "*" is filled in here. QFETCH made a local
    // copy, which replace() may alter.
    QCOMPARE(QByteArray::fromStdString(diag.str()), diagnostics.replace("*", root.path().toUtf8()));
    // Goes through the whole message table, not just the row's texts, so a translation that lands
    // on the wrong message fails too. Messages missing from `texts` are expected in French.
    for (std::size_t i = 0; i < velmora::kMessageCount; ++i) {
        const QString id = QLatin1String(velmora::messageDef(i).id);
        const QString expected = texts.value(id, QString::fromUtf8(velmora::messageDef(i).defaultText));
        QCOMPARE(QString::fromStdString(velmora::currentText(i)), expected);
    }
}

// Adding a message or changing its French text makes this fail until velmora.en.po follows. The
// entries are checked one by one before the catalogue is applied, so a failure names the message
// concerned.
void TestTranslate::shippedEnglishCatalogue()
{
    const auto read = velmora::i18n::readPoFile(kRunDir + QStringLiteral("/velmora.en.po"));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.catalogue.charset, QStringLiteral("UTF-8"));

    for (std::size_t i = 0; i < velmora::kMessageCount; ++i) {
        const QString id = QLatin1String(velmora::messageDef(i).id);
        const QString french = QString::fromUtf8(velmora::messageDef(i).defaultText);
        const velmora::i18n::PoEntry *e = velmora::i18n::findTranslation(read.catalogue, i);
        QVERIFY2(e, qPrintable(id));
        // findTranslation may also match by msgid; this makes sure that the entry found carries
        // the message's own identifier.
        QVERIFY2(e->references.contains(QStringLiteral("unit6.") + id), qPrintable(id));
        QCOMPARE(e->msgid, french);
        QVERIFY2(!e->msgstr.isEmpty(), qPrintable(id));
        // A differing count of "%s" would make applyCatalogue refuse the text and keep the French
        // one.
        QVERIFY2(placeholders(e->msgstr) == placeholders(french), qPrintable(id));
    }

    std::ostringstream diag;
    velmora::i18n::applyCatalogue(read.catalogue, diag);
    QCOMPARE(diag.str(), std::string());
    QCOMPARE(velmora::tr(velmora::Msg::rsfermer), std::string("close"));
    // The space at the end belongs to the text and has to survive reading and applying.
    QCOMPARE(velmora::tr(velmora::Msg::rslepreneurava), std::string("The taker had %s oudlers, so he needed "));
}

// Compares the shipped template byte for byte with one written now. A changed message, a changed
// version passed to writePot or a changed layout therefore calls for a new velmora.pot. The
// template is then read back to check that writer and reader agree.
void TestTranslate::generatedTemplate()
{
    const QByteArray pot = shipped(QStringLiteral("velmora.pot"));
    std::ostringstream fresh;
    velmora::i18n::writePot(fresh, VELMORA_VERSION);
    QCOMPARE(pot, QByteArray::fromStdString(fresh.str()));
    // The leading line break pins the "#:" to the start of a line.
    QVERIFY(pot.contains("\n#: unit6.rspartienr\nmsgid \"Donne n \xc2\xb0\"\nmsgstr \"\"\n"));
    // A text with "%s" carries the c-format flag between its reference and its msgid.
    QVERIFY(pot.contains("\n#: unit6.rslepetitaubou\n#, c-format\n"
                         "msgid \"Le %spetit au bout%s compte pour le camp qui l'a men\xc3\xa9 au dernier pli.\"\n"));

    const auto read = velmora::i18n::readPo(pot);
    QVERIFY2(read.ok, qPrintable(read.error));
    // One entry for each message, plus the header at index 0 with its empty msgid. Message i is
    // therefore entry i + 1, in the order of the message table.
    QCOMPARE(read.catalogue.entries.size(), qsizetype(velmora::kMessageCount + 1));
    QCOMPARE(read.catalogue.entries.at(0).msgid, QString());
    for (std::size_t i = 0; i < velmora::kMessageCount; ++i) {
        const auto &e = read.catalogue.entries.at(qsizetype(i) + 1);
        QCOMPARE(e.references, QStringList(QStringLiteral("unit6.") + QLatin1String(velmora::messageDef(i).id)));
        QCOMPARE(e.msgid, QString::fromUtf8(velmora::messageDef(i).defaultText));
        QCOMPARE(e.msgstr, QString());
    }

    // The untranslated template changes nothing.
    std::ostringstream diag;
    velmora::i18n::applyCatalogue(read.catalogue, diag);
    QCOMPARE(diag.str(), std::string());
    for (std::size_t i = 0; i < velmora::kMessageCount; ++i)
        QCOMPARE(velmora::currentText(i), std::string(velmora::messageDef(i).defaultText));
}

void TestTranslate::cliSpeaksTheCatalogue_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<QByteArray>("errors");

    const QByteArray english = shipped(QStringLiteral("velmora.en.po"));
    // An unreadable catalogue would come back as a null array, and makeFiles would turn that into
    // a directory, so the rows are not built without it.
    QVERIFY(!english.isEmpty());
    const QStringList us{"LC_ALL=en_US.UTF-8", "LANG=en_US.UTF-8"};
    const QByteArray frenchFirst(kDetail), frenchLast("la d\xc3\xa9" "fense marque : -58");

    QTest::newRow("English catalogue, English locale")
        << us << Files{{"velmora.en.po", english}} << QByteArray("Score details")
        << QByteArray("the defence scores: -58") << QByteArray();
    QTest::newRow("LC_MESSAGES chooses the language")
        << QStringList{"LANG=fr_FR.UTF-8", "LC_MESSAGES=en_GB.UTF-8"} << Files{{"velmora.en.po", english}}
        << QByteArray("Score details") << QByteArray("the defence scores: -58") << QByteArray();
    // The language file translates the heading alone. The last line is in French although
    // velmora.en.po has it in English, as the fallback is not merged in.
    QTest::newRow("language file beats the fallback")
        << us << Files{{"velmora.en.po", english}, {"velmora.en_US.po", entry("unit6.rsdtailduscore", "x", "Scoring")}}
        << QByteArray("Scoring") << frenchLast << QByteArray();
    QTest::newRow("English catalogue, French locale")
        << QStringList{"LC_ALL=fr_FR.UTF-8", "LANG=fr_FR.UTF-8"} << Files{{"velmora.en.po", english}} << frenchFirst
        << frenchLast << QByteArray();
    QTest::newRow("a language alone leaves its country's catalogue alone")
        << QStringList{"LANG=fr"}
        << Files{{"velmora.fr_FR.po", entry("unit6.rsdtailduscore", "x", "Par la France")},
                 {"velmora.fr.po", entry("unit6.rsdtailduscore", "x", "En fran\xc3\xa7" "ais")}}
        << QByteArray("En fran\xc3\xa7" "ais") << frenchLast << QByteArray();
    QTest::newRow("C locale") << QStringList{"LC_ALL=C", "LANG=C"} << Files{{"velmora.en.po", english}}
                              << frenchFirst << frenchLast << QByteArray();
    QTest::newRow("no catalogue") << us << Files{} << frenchFirst << frenchLast << QByteArray();
    // The "./" in the message shows that the program looks in its working directory. It still
    // prints the French explanation and exits with 0.
    QTest::newRow("garbage catalogue")
        << us << Files{{"velmora.en.po", "msgid \"x\n"}} << frenchFirst << frenchLast
        << QByteArray("Cannot read translation catalogue ./velmora.en.po: line 1: unterminated string\n");
}

void TestTranslate::cliSpeaksTheCatalogue()
{
    QFETCH(QStringList, environment);
    QFETCH(Files, files);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, lastLine);
    QFETCH(QByteArray, errors);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The rows give bare file names; they are moved below "work", which becomes the child's
    // working directory.
    Files inWork;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        inWork.insert(QStringLiteral("work/") + it.key(), it.value());
    QVERIFY(makeFiles(root.path(), inWork));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Locale variables inherited from the tester's session would otherwise choose the language in
    // place of the row's.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    for (const QString &setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root.filePath("work"));
    p.start(QStringLiteral(VELMORA_CLI_PATH), {"explain", "--points", "45", "--bouts", "2", "--contrat", "2"});
    // Twenty seconds, in milliseconds. It also fails if the program could not be started.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    // Splitting after the last line break leaves an empty fifteenth piece, so the last printed
    // line is at index 13.
    QCOMPARE(lines.size(), 15);  // fourteen lines, each ended
    QCOMPARE(lines.first(), firstLine);
    QCOMPARE(lines.at(13), lastLine);
    QCOMPARE(p.readAllStandardError(), errors);
}

// Creates a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestTranslate)
#include "tst_translate.moc"
