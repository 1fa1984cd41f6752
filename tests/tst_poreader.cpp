/*
 * Checks readPo() and readPoFile(), which turn the bytes of a gettext PO catalogue into entries or
 * an error message. Tables of catalogues feed most tests: entries() compares one chosen entry,
 * malformed() the exact error, and two loops cut or damage a rich sample at each byte to see that
 * a refusal still has a message. quotingRoundTrip() sends poQuote() output back through the
 * reader. sameTextsAsGettext() reads a catalogue directly and again after msgattrib and msgconv
 * have rewritten it, so both programs must be installed.
 */
#include "i18n/poreader.h"
#include "i18n/potwriter.h"

#include <QProcess>
#include <QtTest>

using velmora::i18n::PoCatalogue;
using velmora::i18n::PoReadResult;
using velmora::i18n::readPo;

using Texts = QMap<QString, QString>;  // "context\x04msgid" or msgid -> msgstr, plural forms joined by "|"

namespace {

const QByteArray kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: Velmora\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

QByteArray headerFor(const QByteArray &charset)
{
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset + "\\n\"\n\n";
}

// The texts of a catalogue but its header.
Texts textsOf(const PoCatalogue &catalogue)
{
    Texts out;
    for (const auto &e : catalogue.entries) {
        // The header is the entry with an empty msgid and no context. An empty msgid under a
        // context is an ordinary entry and stays.
        if (e.msgid.isEmpty() && !e.hasContext)
            continue;
        // Context and msgid are joined by character 4, the separator gettext uses in compiled
        // catalogues, so "c" under "menu" and a plain "c" get different keys.
        const QString key = e.hasContext ? e.context + QChar(4) + e.msgid : e.msgid;
        // insert() overwrites, so of two entries with the same key the later text remains. Plural
        // forms fold into one string: "x" and "z" become "x|z".
        out.insert(key, e.hasPlural ? e.msgstrPlural.join(u'|') : e.msgstr);
    }
    return out;
}

// What the gettext tools make of a catalogue: "msgattrib --no-fuzzy", then
// "msgconv -t UTF-8". Nothing, with the tool's complaint logged, when either
// fails.
std::optional<QByteArray> throughGettext(const QByteArray &catalogue)
{
    QTemporaryDir dir;
    QFile in(dir.filePath("in.po"));
    // A short write counts as a failure too, or the tools would judge a catalogue other than the
    // one given.
    if (!dir.isValid() || !in.open(QIODevice::WriteOnly) || in.write(catalogue) != catalogue.size())
        return std::nullopt;
    // Closing flushes the buffered bytes; without it msgattrib could find the file empty or
    // incomplete.
    in.close();
    const auto run = [](const QString &program, const QStringList &arguments) -> std::optional<QByteArray> {
        QProcess p;
        p.start(program, arguments);
        // waitForFinished() also returns false when the program could not be started, so a tool
        // that is not installed ends up here as well. Each tool gets 60 seconds.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("%s failed (%s): %s", qPrintable(program), qPrintable(p.errorString()),
                     p.readAllStandardError().constData());
            return std::nullopt;
        }
        return p.readAllStandardOutput();
    };
    const QString kept = dir.filePath("kept.po");
    // Fuzzy entries are removed because readPo() leaves them out too. This step writes to a file
    // through -o; the next has no -o, so its catalogue arrives on standard output.
    if (!run(QStringLiteral("msgattrib"), {"--no-fuzzy", "-o", kept, in.fileName()}))
        return std::nullopt;
    // The output is already in memory when dir goes out of scope and deletes the temporary files.
    return run(QStringLiteral("msgconv"), {"-t", "UTF-8", kept});
}

// A catalogue using most of the format at once, for the damage tests.
const QByteArray kRich =
    "\xef\xbb\xbf# Traduction\n"
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n"
    "#. extracted\n"
    "#: unit6.rsfermer form.cpp:12\n"
    "#, c-format no-wrap\n"
    "#| msgid \"fermé\"\n"
    "msgid \"fer\"\n"
    "\"mer\"\n"
    "msgstr \"cl\\x6fse\\n\\t\\\"\\\\\\101\"\n"
    "\n"
    "msgctxt \"menu\"\n"
    "msgid \"point\"\n"
    "msgid_plural \"points\"\n"
    "msgstr[0] \"point\"\n"
    "msgstr[1] \"points\"\n"
    "\n"
    "#, fuzzy\n"
    "msgid \"brouillon\" msgstr \"draft\"\n"
    "domain \"velmora\"\n"
    "#~ msgid \"ancien\"\n"
    "#~ msgstr \"old\"\n";

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot with a _data partner once for
// each of its rows.
class TestPoReader : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void contextPluralAndFlags();
    void charsetIsReported();
    void malformed_data();
    void malformed();
    void truncatedAtEveryByte();
    void damagedAtEveryByte();
    void files();
    void quotingRoundTrip_data();
    void quotingRoundTrip();
    void sameTextsAsGettext_data();
    void sameTextsAsGettext();
};

void TestPoReader::entries_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("count");
    // The entry to compare, counted from 0 with the header included; -1 marks the rows that check
    // the count alone.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("msgid");
    QTest::addColumn<QString>("msgstr");
    QTest::addColumn<QStringList>("references");

    const QByteArray fermer = "#: unit6.rsfermer\nmsgid \"fermer\"\nmsgstr \"close\"\n";
    const QStringList ref{"unit6.rsfermer"};

    QTest::newRow("one entry") << fermer << 1 << 0 << "fermer" << "close" << ref;
    QTest::newRow("header then entry") << kHeader + fermer << 2 << 1 << "fermer" << "close" << ref;
    // The header is kept as entry 0, with its strings joined and its \n escapes turned into line
    // breaks.
    QTest::newRow("header has no reference") << kHeader + fermer << 2 << 0 << "" << "Project-Id-Version: Velmora\nContent-Type: text/plain; charset=UTF-8\n" << QStringList();
    QTest::newRow("multi-line strings")
        << QByteArray("#: unit6.rsfermer\nmsgid \"\"\n\"fer\"\n\"mer\"\nmsgstr \"\"\n\"clo\"\n\"se\"\n")
        << 1 << 0 << "fermer" << "close" << ref;
    QTest::newRow("escapes gettext writes")
        << QByteArray("msgid \"e\"\nmsgstr \"a\\nb\\tc\\\"d\\\\e\\af\\bg\\fh\\ri\\vj\"\n")
        << 1 << 0 << "e" << "a\nb\tc\"d\\e\af\bg\fh\ri\vj" << QStringList();
    // A hex escape may have more than two digits: \x043 is 0x43, or "C". Escapes give bytes that
    // are decoded afterwards, so \303\251 and \xc3\xA9 each end as one é.
    QTest::newRow("octal and hex escapes")
        << QByteArray("msgid \"o\"\nmsgstr \"\\101\\x42\\x043\\7 \\303\\251\\xc3\\xA9\"\n")
        << 1 << 0 << "o" << "ABC\a \xc3\xa9\xc3\xa9" << QStringList();
    // Of these comment lines, "#:" alone feeds the references, and the obsolete msgid opens no
    // entry.
    QTest::newRow("comments of every kind")
        << QByteArray("#~ msgid \"gone\"\n# translator\n#\n#. extracted\n#: unit6.rsfermer\n#, c-format\n"
                      "#| msgid \"ferme\"\n#= sticky\n#% other\nmsgid \"fermer\"\nmsgstr \"close\"\n")
        << 1 << 0 << "fermer" << "close" << ref;
    QTest::newRow("several references on one line")
        << QByteArray("#: form.cpp:12 unit6.rsfermer\tmain.cpp:3\nmsgid \"fermer\"\nmsgstr \"close\"\n")
        << 1 << 0 << "fermer" << "close" << QStringList{"form.cpp:12", "unit6.rsfermer", "main.cpp:3"};
    QTest::newRow("several reference lines")
        << QByteArray("#: form.cpp:12\n#: unit6.rsfermer\nmsgid \"fermer\"\nmsgstr \"close\"\n")
        << 1 << 0 << "fermer" << "close" << QStringList{"form.cpp:12", "unit6.rsfermer"};
    // gettext wraps a file name holding blanks in U+2068 and U+2069. The blank inside must not
    // split the reference, and the two marks are dropped, so the name and ":7" make one item.
    QTest::newRow("file name with blanks between isolates")
        << QByteArray("#: \xe2\x81\xa8my form.cpp\xe2\x81\xa9:7 unit6.rsfermer\nmsgid \"fermer\"\nmsgstr \"close\"\n")
        << 1 << 0 << "fermer" << "close" << QStringList{"my form.cpp:7", "unit6.rsfermer"};
    // The "#~" prefix covers keywords, previous text and continuation strings alike, so "ancien"
    // and "y" leave nothing behind and "aide" is entry 1.
    QTest::newRow("obsolete entries left out")
        << QByteArray(fermer + "\n#~ msgid \"ancien\"\n#~ msgstr \"old\"\n\n#~| msgid \"x\"\n#~ msgid \"y\"\n"
                      "#~ msgstr \"\"\n#~ \"z\"\n\n#: unit6.rsaide\nmsgid \"aide\"\nmsgstr \"help\"\n")
        << 2 << 1 << "aide" << "help" << QStringList{"unit6.rsaide"};
    QTest::newRow("entry with a context")
        << QByteArray("#: unit6.rsfermer\nmsgctxt \"menu\"\nmsgid \"fermer\"\nmsgstr \"close\"\n")
        << 1 << 0 << "fermer" << "close" << ref;
    // msgstr stays empty for a plural entry; its forms go to msgstrPlural, which
    // contextPluralAndFlags() looks at.
    QTest::newRow("plural entry has no singular translation")
        << QByteArray("#: x\nmsgid \"point\"\nmsgid_plural \"points\"\nmsgstr[0] \"pt\"\nmsgstr[1] \"pts\"\n" + fermer)
        << 2 << 0 << "point" << "" << QStringList{"x"};
    QTest::newRow("entry after a plural entry")
        << QByteArray("msgid \"point\"\nmsgid_plural \"points\"\nmsgstr[0] \"pt\"\nmsgstr[1] \"pts\"\n" + fermer)
        << 2 << 1 << "fermer" << "close" << ref;
    // replace() touches the real line breaks alone, as the header's \n escapes are a backslash and
    // a letter. The three-byte mark must not be taken for stray text.
    QTest::newRow("byte-order mark and CR LF")
        << QByteArray("\xef\xbb\xbf" + QByteArray(kHeader + fermer).replace("\n", "\r\n")) << 2 << 1 << "fermer"
        << "close" << ref;
    // The byte 0xE9 becomes U+00E9, which is C3 A9 in UTF-8. The msgid is converted as well as the
    // msgstr.
    QTest::newRow("Latin-1")
        << QByteArray(headerFor("ISO-8859-1") + "#: unit6.rsaidememoire\nmsgid \"Aide m\xe9moire\"\nmsgstr \"M\xe9mo\"\n")
        << 2 << 1 << "Aide m\xc3\xa9moire" << "M\xc3\xa9mo" << QStringList{"unit6.rsaidememoire"};
    // 0xA4 is the euro sign here but the general currency sign in ISO-8859-1, so mistaking one set
    // for the other would show.
    QTest::newRow("ISO-8859-15 euro sign")
        << QByteArray(headerFor("ISO-8859-15") + "msgid \"prix\"\nmsgstr \"10 \xa4\"\n") << 2 << 1 << "prix"
        << "10 \xe2\x82\xac" << QStringList();
    QTest::newRow("windows-1252 quotes")
        << QByteArray(headerFor("windows-1252") + "msgid \"l'excuse\"\nmsgstr \"\x93the excuse\x94\"\n") << 2 << 1
        << "l'excuse" << "\xe2\x80\x9cthe excuse\xe2\x80\x9d" << QStringList();
    // The field name and the charset keyword match in either case, and latin1 is accepted as an
    // alias: 0xE0 reads as à.
    QTest::newRow("charset in lower case, header keyword in capitals")
        << QByteArray("msgid \"\"\nmsgstr \"CONTENT-TYPE: text/plain; CHARSET=latin1\\n\"\n\nmsgid \"a\"\nmsgstr \"\xe0\"\n")
        << 2 << 1 << "a" << "\xc3\xa0" << QStringList();
    // A template still says CHARSET where the name belongs. That is no error, unlike the unknown
    // name in malformed_data().
    QTest::newRow("template charset placeholder read as UTF-8")
        << QByteArray(headerFor("CHARSET") + "msgid \"d\xc3\xa9\"\nmsgstr \"\"\n") << 2 << 1 << "d\xc3\xa9" << ""
        << QStringList();
    QTest::newRow("no header, UTF-8") << QByteArray("msgid \"d\xc3\xa9\"\nmsgstr \"x\"\n") << 1 << 0 << "d\xc3\xa9"
                                      << "x" << QStringList();
    // 0xFF cannot occur in UTF-8. It turns into U+FFFD and the read still succeeds, so one bad
    // byte does not cost the whole catalogue.
    QTest::newRow("invalid UTF-8 becomes a replacement character")
        << QByteArray("msgid \"a\"\nmsgstr \"b\xff\"\n") << 1 << 0 << "a" << "b\xef\xbf\xbd" << QStringList();
    // The second entry is untranslated: it borrows "Score details" from the first one but keeps
    // its own reference.
    QTest::newRow("second of two msgids takes the first translation")
        << QByteArray("#: unit6.rsdtailduscore\nmsgid \"D\xc3\xa9tail du score\"\nmsgstr \"Score details\"\n\n"
                      "#: unit6.rsdetailduscore\nmsgid \"D\xc3\xa9tail du score\"\nmsgstr \"\"\n")
        << 2 << 1 << "D\xc3\xa9tail du score" << "Score details" << QStringList{"unit6.rsdetailduscore"};
    QTest::newRow("second of two msgids keeps its own translation")
        << QByteArray("msgid \"a\"\nmsgstr \"first\"\n\nmsgid \"a\"\nmsgstr \"second\"\n") << 2 << 1 << "a"
        << "second" << QStringList();
    // Blank lines do not end an entry, so the reference, msgid and msgstr still belong together.
    QTest::newRow("blank lines and indentation inside an entry")
        << QByteArray("  #: unit6.rsfermer\n\n\tmsgid   \"fermer\"   \n\n  msgstr \"close\"  \n") << 1 << 0
        << "fermer" << "close" << ref;
    QTest::newRow("several strings on one line")
        << QByteArray("msgid \"fer\" \"mer\"\nmsgstr \"clo\"\"se\"\n") << 1 << 0 << "fermer" << "close"
        << QStringList();
    QTest::newRow("plural index between blanks")
        << QByteArray("msgid \"p\"\nmsgid_plural \"ps\"\nmsgstr [ 0 ] \"x\"\nmsgstr[1]\"y\"\n" + fermer) << 2 << 1
        << "fermer" << "close" << ref;
    QTest::newRow("keyword glued to its string") << QByteArray("msgid\"a\"\nmsgstr\"b\"\n") << 1 << 0 << "a" << "b"
                                                 << QStringList();
    // The length 27 is passed because a C string would stop at the zero byte. The "c" behind that
    // byte is lost, yet the next string is still appended, hence "bd".
    QTest::newRow("NUL byte ends the text of its string")
        << QByteArray("msgid \"a\"\nmsgstr \"b\0c\" \"d\"\n", 27) << 1 << 0 << "a" << "bd" << QStringList();
    // A zero written as an escape, with one digit or three, acts the same way: it cuts the rest of
    // its own string, not the rest of the msgstr.
    QTest::newRow("NUL escape ends the text of its string")
        << QByteArray("msgid \"a\"\nmsgstr \"b\\0c\" \"d\\000e\"\n") << 1 << 0 << "a" << "bd" << QStringList();
    QTest::newRow("entry on one line")
        << QByteArray("#: unit6.rsfermer\nmsgid \"fermer\" msgstr \"close\"\n") << 1 << 0 << "fermer" << "close" << ref;
    // An entry ends where the next msgid keyword begins, whatever the line layout.
    QTest::newRow("entries on one line") << QByteArray("msgid \"a\" msgstr \"b\" msgid \"fermer\" msgstr \"close\"")
                                         << 2 << 1 << "fermer" << "close" << QStringList();
    // The string may come on a later line, even past a blank one. A comment in between is refused:
    // see malformed_data().
    QTest::newRow("strings on the lines after their keywords")
        << QByteArray("#: unit6.rsfermer\nmsgid\n\"fer\"\n\"mer\"\nmsgstr\n\n  \"close\"\n") << 1 << 0 << "fermer" << "close"
        << ref;
    // The domain name itself is skipped, and the entries below it count with the others, so "aide"
    // is entry 1.
    QTest::newRow("entries after a domain line count")
        << QByteArray("domain \"velmora\"\n" + fermer + "domain\n\"autre\"\nmsgid \"aide\"\nmsgstr \"help\"\n") << 2 << 1
        << "aide" << "help" << QStringList();
    QTest::newRow("comment after a string") << QByteArray("msgid \"a\" # source\nmsgstr \"b\" #~ old\n") << 1 << 0 << "a"
                                            << "b" << QStringList();
    // The flag ends with its entry: "aide", right after it, is read normally.
    QTest::newRow("fuzzy entry left out")
        << QByteArray("#, fuzzy\n" + fermer + "\n#: unit6.rsaide\nmsgid \"aide\"\nmsgstr \"help\"\n") << 1 << 0 << "aide"
        << "help" << QStringList{"unit6.rsaide"};
    // Flags are split at blanks as well as commas, so "c-format fuzzy" is two flags and both
    // entries are dropped.
    QTest::newRow("fuzzy among other flags, separated by blanks")
        << QByteArray("#, c-format fuzzy\n" + fermer + "#,no-wrap,fuzzy\nmsgid \"aide\"\nmsgstr \"help\"\n") << 0 << -1
        << "" << "" << QStringList();
    // The header is exempt from the fuzzy rule; dropping it would lose the declared character set.
    QTest::newRow("fuzzy header kept") << QByteArray("#, fuzzy\n" + kHeader + fermer) << 2 << 1 << "fermer" << "close"
                                       << ref;
    // An untranslated entry normally borrows from an earlier one with its msgid, but a fuzzy text
    // is not offered for that.
    QTest::newRow("fuzzy translation not given to a later entry of the same msgid")
        << QByteArray("#, fuzzy\nmsgid \"a\"\nmsgstr \"first\"\n\nmsgid \"a\"\nmsgstr \"\"\n") << 1 << 0 << "a" << ""
        << QStringList();
    // chopped(1) takes off the last line break, so the end of the data has to complete the entry.
    QTest::newRow("no newline at the end") << fermer.chopped(1) << 1 << 0 << "fermer" << "close" << ref;
    QTest::newRow("empty file") << QByteArray() << 0 << -1 << "" << "" << QStringList();
    QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf") << 0 << -1 << "" << "" << QStringList();
    QTest::newRow("comments only") << QByteArray("# nothing\n#: unit6.rsfermer\n") << 0 << -1 << "" << ""
                                   << QStringList();
}

void TestPoReader::entries()
{
    QFETCH(QByteArray, data);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, msgid);
    QFETCH(QString, msgstr);
    QFETCH(QStringList, references);

    const PoReadResult r = readPo(data);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.catalogue.entries.size(), count);
    // There is nothing to compare, and at(-1) would be out of range.
    if (index < 0)
        return;
    const auto &e = r.catalogue.entries.at(index);
    QCOMPARE(e.msgid, msgid);
    QCOMPARE(e.msgstr, msgstr);
    QCOMPARE(e.references, references);
}

void TestPoReader::contextPluralAndFlags()
{
    const PoReadResult r = readPo(kRich);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The header, "fermer" and "point" remain; the fuzzy "brouillon" and the obsolete "ancien" are
    // left out.
    QCOMPARE(r.catalogue.entries.size(), 3);

    const auto &first = r.catalogue.entries.at(1);
    QCOMPARE(first.msgid, QStringLiteral("fermer"));
    // In the sample, \x6f gives "o", as the "s" after it is no hex digit, and \101 gives "A".
    QCOMPARE(first.msgstr, QStringLiteral("close\n\t\"\\A"));
    QCOMPARE(first.flags, (QStringList{"c-format", "no-wrap"}));
    QCOMPARE(first.references, (QStringList{"unit6.rsfermer", "form.cpp:12"}));
    QVERIFY(!first.hasContext);
    QCOMPARE(first.line, 10);

    const auto &plural = r.catalogue.entries.at(2);
    QVERIFY(plural.hasContext);
    QCOMPARE(plural.context, QStringLiteral("menu"));
    QVERIFY(plural.hasPlural);
    QCOMPARE(plural.msgidPlural, QStringLiteral("points"));
    QCOMPARE(plural.msgstrPlural, (QStringList{"point", "points"}));
    QCOMPARE(plural.msgstr, QString());
}

void TestPoReader::charsetIsReported()
{
    // The name is reported as the header spells it. Without a header it is empty, although the
    // text is then read as UTF-8.
    QCOMPARE(readPo(headerFor("ISO-8859-15")).catalogue.charset, QStringLiteral("ISO-8859-15"));
    QCOMPARE(readPo(kHeader).catalogue.charset, QStringLiteral("UTF-8"));
    QCOMPARE(readPo("msgid \"a\"\nmsgstr \"b\"\n").catalogue.charset, QString());
}

void TestPoReader::malformed_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");

    // A string has to close on its own line, so the error names the line where it opened, not the
    // one where the next quote turns up.
    QTest::newRow("unterminated string") << QByteArray("msgid \"abc\nmsgstr \"\"\n")
                                         << "line 1: unterminated string";
    QTest::newRow("unterminated string at the end of the file") << QByteArray("msgid \"a\"\nmsgstr \"b")
                                                                << "line 2: unterminated string";
    // A backslash at the end of a line does not continue the string as it would in C.
    QTest::newRow("backslash ends the line") << QByteArray("msgid \"a\\\n\"\nmsgstr \"\"\n")
                                             << "line 1: unterminated string";
    QTest::newRow("stray text") << QByteArray("hello\n") << "line 1: unexpected text";
    QTest::newRow("stray text between entries")
        << QByteArray(kHeader + "msgid \"a\"\nmsgstr \"b\"\nthis is not po\n") << "line 8: unexpected text";
    // The line given is that of the msgid left without a translation, 7, and not the end of the
    // file.
    QTest::newRow("truncated after msgid") << QByteArray(kHeader + "#: unit6.rsfermer\nmsgid \"fermer\"\n")
                                           << "line 7: the entry has no msgstr (is the file cut short?)";
    QTest::newRow("truncated inside a keyword") << QByteArray("msgid \"a\"\nmsgs") << "line 2: unexpected text";
    QTest::newRow("truncated after a context") << QByteArray("msgctxt \"a\"\n")
                                               << "line 1: the entry has no msgstr (is the file cut short?)";
    // The explicit length keeps the zero bytes in the data. Outside a string they are stray text,
    // while inside one a zero byte cuts the text without an error.
    QTest::newRow("NUL bytes between entries")
        << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\0\0\0\n", 25) << "line 3: unexpected text";
    QTest::newRow("NUL byte inside a keyword") << QByteArray("msg\0id \"a\"\nmsgstr \"b\"\n", 22)
                                               << "line 1: unexpected text";
    QTest::newRow("string without a keyword") << QByteArray("\"abc\"\n")
                                              << "line 1: a string outside any msgid or msgstr";
    // A comment closes the run of strings, so "c" no longer continues the msgstr above it.
    QTest::newRow("string after a comment") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n# note\n\"c\"\n")
                                            << "line 4: a string outside any msgid or msgstr";
    QTest::newRow("unknown escape") << QByteArray("msgid \"a\\q\"\nmsgstr \"\"\n")
                                    << "line 1: unknown escape sequence \\q";
    // The message shows an unprintable byte in hex, after the backslash that began the escape,
    // hence two backslashes before x01.
    QTest::newRow("unknown escape of a control byte") << QByteArray("msgid \"a\\\x01\"\nmsgstr \"\"\n")
                                                      << "line 1: unknown escape sequence \\\\x01";
    QTest::newRow("hex escape without digits") << QByteArray("msgid \"\\xg\"\nmsgstr \"\"\n")
                                               << "line 1: \\x without a hexadecimal digit";
    QTest::newRow("msgstr without msgid") << QByteArray("msgstr \"b\"\n") << "line 1: msgstr without a msgid";
    QTest::newRow("two msgstr") << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n")
                                << "line 3: a second msgstr in one entry";
    QTest::newRow("two msgid") << QByteArray("msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n")
                               << "line 2: msgid where a msgstr was expected";
    // Within an entry the order is fixed: msgctxt, msgid, msgid_plural, then msgstr.
    QTest::newRow("context after msgid") << QByteArray("msgid \"a\"\nmsgctxt \"b\"\nmsgstr \"c\"\n")
                                         << "line 2: msgctxt inside an entry";
    QTest::newRow("plural after msgstr") << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgid_plural \"c\"\n")
                                         << "line 3: msgid_plural out of place";
    QTest::newRow("plural index not a number") << QByteArray("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[x] \"c\"\n")
                                               << "line 3: malformed msgstr index";
    // Eleven digits would overflow a 32-bit int, so the index is refused instead of wrapping to
    // some other number.
    QTest::newRow("plural index too long")
        << QByteArray("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[99999999999] \"c\"\n") << "line 3: malformed msgstr index";
    QTest::newRow("plural index twice")
        << QByteArray("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgstr[0] \"d\"\n")
        << "line 4: msgstr[0] given twice";
    QTest::newRow("keyword without a string") << QByteArray("msgid\nmsgstr \"\"\n") << "line 1: msgid without a string";
    QTest::newRow("keyword at the end of the file") << QByteArray("msgid \"a\"\n\nmsgstr\n\n")
                                                    << "line 3: msgstr without a string";
    // A line break between a keyword and its string is accepted in entries_data(), but a comment
    // there is not, and the string on the next line comes too late.
    QTest::newRow("comment between a keyword and its string") << QByteArray("msgid \"a\" msgstr # b\n\"c\"\n")
                                                              << "line 1: msgstr without a string";
    QTest::newRow("domain inside an entry") << QByteArray("msgid \"a\"\ndomain \"d\"\nmsgstr \"b\"\n")
                                            << "line 2: domain inside an entry";
    // domain takes a single string. Adjacent strings are not joined as they are after msgid, so
    // "e" belongs to nothing.
    QTest::newRow("domain of two strings") << QByteArray("domain \"d\" \"e\"\n") << "line 1: a string outside any msgid or msgstr";
    QTest::newRow("text after a string") << QByteArray("msgid \"a\" b\nmsgstr \"\"\n")
                                         << "line 1: unexpected text after a string";
    // Errors about the character set carry no line number and quote the name as declared, here and
    // in the rows below.
    QTest::newRow("unknown character set")
        << QByteArray(headerFor("KLINGON-8") + "msgid \"a\"\nmsgstr \"b\"\n") << "unknown character set \"KLINGON-8\"";
    // The keywords are found as single ASCII bytes, which code units of two or four bytes are not,
    // so such a declaration contradicts the file that holds it.
    QTest::newRow("UTF-16 declared")
        << QByteArray(headerFor("UTF-16") + "msgid \"a\"\nmsgstr \"b\"\n")
        << "a PO file cannot be written in the character set \"UTF-16\"";
    QTest::newRow("UTF-32LE declared")
        << QByteArray(headerFor("utf-32le") + "msgid \"a\"\nmsgstr \"b\"\n")
        << "a PO file cannot be written in the character set \"utf-32le\"";
    // The header is held to this check even when it is fuzzy, on one line and without a final line
    // break.
    QTest::newRow("UTF-16 declared by a fuzzy header on one line")
        << QByteArray("#, fuzzy\nmsgid \"\" msgstr \"Content-Type: text/plain; charset=UCS-2\\n\"")
        << "a PO file cannot be written in the character set \"UCS-2\"";
    QTest::newRow("ISO-2022-JP declared: its escape sequences shift")
        << QByteArray(headerFor("ISO-2022-JP") + "msgid \"a\"\nmsgstr \"b\"\n")
        << "a PO file cannot be written in the character set \"ISO-2022-JP\"";
    // EBCDIC gives letters and quotes other byte values than ASCII, so the PO syntax around the
    // texts would not match the declared set.
    QTest::newRow("EBCDIC declared") << QByteArray(headerFor("IBM037") + "msgid \"a\"\nmsgstr \"b\"\n")
                                     << "a PO file cannot be written in the character set \"IBM037\"";
    // iconv accepts a suffix such as //IGNORE after a name. Here the whole text counts as the name
    // and is refused.
    QTest::newRow("converter options are no character set")
        << QByteArray(headerFor("UTF-8//IGNORE") + "msgid \"a\"\nmsgstr \"b\"\n")
        << "unknown character set \"UTF-8//IGNORE\"";
    QTest::newRow("binary garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "line 1: unexpected text";
    QTest::newRow("UTF-16 file") << QByteArray("\xff\xfem\0s\0g\0i\0d\0", 12) << "line 1: unexpected text";
}

void TestPoReader::malformed()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    const PoReadResult r = readPo(data);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    // A failed read hands back no entries, even if some were complete before the error, as in the
    // row with stray text between entries.
    QVERIFY(r.catalogue.entries.isEmpty());
}

void TestPoReader::truncatedAtEveryByte()
{
    // Runs from the empty file, n = 0, to the whole sample. A cut can fall where the catalogue is
    // still valid, so either outcome passes as long as a refusal has a message.
    for (int n = 0; n <= kRich.size(); ++n) {
        const PoReadResult r = readPo(kRich.left(n));
        QVERIFY2(r.ok || !r.error.isEmpty(), qPrintable(QString::number(n)));
    }
}

void TestPoReader::damagedAtEveryByte()
{
    // Bytes that alter the structure: string ends, escapes, zeros, line breaks, invalid UTF-8,
    // comments, plural brackets and blanks.
    const char replacements[] = {'"', '\\', '\0', '\n', '\xff', '#', '[', ' '};
    for (int i = 0; i < kRich.size(); ++i) {
        for (const char c : replacements) {
            // A fresh copy for each change keeps the damage to one byte at a time; writing to the
            // copy detaches it and leaves kRich as it is.
            QByteArray damaged = kRich;
            damaged[i] = c;
            const PoReadResult r = readPo(damaged);
            QVERIFY2(r.ok || !r.error.isEmpty(), qPrintable(QString::number(i)));
        }
    }
}

void TestPoReader::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const PoReadResult missing = velmora::i18n::readPoFile(dir.filePath("velmora.fr.po"));
    QVERIFY(!missing.ok);
    QVERIFY(!missing.error.isEmpty());

    // A directory bearing a catalogue's name must be reported and not pass for an empty file,
    // since empty data is a valid catalogue with no entries.
    QVERIFY(QDir(dir.path()).mkdir("velmora.fr_FR.po"));
    const PoReadResult directory = velmora::i18n::readPoFile(dir.filePath("velmora.fr_FR.po"));
    QVERIFY(!directory.ok);
    QVERIFY(!directory.error.isEmpty());

    QFile file(dir.filePath("velmora.de.po"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The literal is split after \x9f because the "e" of "en" would be taken as one more hex
    // digit.
    file.write("#: unit6.rsfermer\nmsgid \"fermer\"\nmsgstr \"schlie\xc3\x9f" "en\"\n");
    file.close();
    const PoReadResult read = velmora::i18n::readPoFile(file.fileName());
    QVERIFY(read.ok);
    // value(0) gives a default entry when the list is empty, so the comparison fails without an
    // out-of-range access.
    QCOMPARE(read.catalogue.entries.value(0).msgstr, QStringLiteral("schlie\u00dfen"));
}

void TestPoReader::quotingRoundTrip_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("quoted");
    QTest::newRow("plain") << QByteArray("fermer") << QByteArray("\"fermer\"");
    QTest::newRow("accents stay UTF-8") << QByteArray("Donne n \xc2\xb0") << QByteArray("\"Donne n \xc2\xb0\"");
    QTest::newRow("quote and backslash") << QByteArray("le \"petit\" \\ bout")
                                         << QByteArray("\"le \\\"petit\\\" \\\\ bout\"");
    QTest::newRow("line breaks and tabs") << QByteArray("a\nb\r\tc") << QByteArray("\"a\\nb\\r\\tc\"");
    // Control characters that have a letter escape use it, and the other two become three octal
    // digits: 0x7F is 127, or octal 177.
    QTest::newRow("other control characters") << QByteArray("\a\b\f\v\x01\x7f")
                                              << QByteArray("\"\\a\\b\\f\\v\\001\\177\"");
    QTest::newRow("placeholders untouched") << QByteArray("Le %spetit au bout%s") << QByteArray("\"Le %spetit au bout%s\"");
}

void TestPoReader::quotingRoundTrip()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, quoted);
    const QByteArray q = QByteArray::fromStdString(velmora::i18n::poQuote(text.toStdString()));
    // The quoted form is compared before the trip back, because the reader accepts several
    // spellings of one text and the round trip alone would not tell them apart.
    QCOMPARE(q, quoted);
    const PoReadResult r = readPo("msgid \"x\"\nmsgstr " + q + "\n");
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.catalogue.entries.value(0).msgstr.toUtf8(), text);
}

void TestPoReader::sameTextsAsGettext_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<Texts>("texts");

    // Each catalogue in an East Asian character set comes with its UTF-8
    // conversion, written out here. In the first three, 0x5C (the
    // backslash) ends many two-byte characters; EUC-JP has no such byte,
    // but its three-byte characters and escapes must read the same.
    const Texts japanese{{"software", "\u30bd\u30d5\u30c8"},  // ソフト
                         {"table", "\u8868\u80fdn\u5341t"},   // 表能n十t
                         {"escapes", "\u30bd\n\u5341\t\"\u80fd\""},
                         {"octal", "\u30bd"},
                         {"yen", "\u00a5 \u203e"}};
    // In "table" the second byte of 能 is 0x5C and an "n" follows; read byte by byte that would be
    // a line break, so whole characters must be stepped over. In "octal", \203\134 gives the bytes
    // 83 5C, which make one character when decoded afterwards. In "yen", the escaped backslash
    // leaves the byte 0x5C, which this set maps to the yen sign, as it maps 0x7E to the overline.
    QTest::newRow("Shift_JIS")
        << QByteArray(headerFor("Shift_JIS") +
                      "msgid \"software\"\nmsgstr \"\x83\x5c\x83\x74\x83\x67\"\n\n"
                      "msgid \"table\"\nmsgstr \"\x95\x5c\x94\x5cn\x8f\x5ct\"\n\n"
                      "msgid \"escapes\"\nmsgstr \"\x83\x5c\\n\x8f\x5c\\t\\\"\x94\x5c\\\"\"\n\n"
                      "msgid \"octal\"\nmsgstr \"\\203\\134\"\n\n"
                      "msgid \"yen\"\nmsgstr \"\\\\ ~\"\n")
        << japanese;
    // The same map is expected as for the Shift_JIS bytes. The yen sign is written directly, since
    // an escaped backslash stays a backslash in UTF-8.
    QTest::newRow("Shift_JIS as UTF-8")
        << QByteArray(headerFor("UTF-8") +
                      "msgid \"software\"\nmsgstr \"\u30bd\u30d5\u30c8\"\n\n"
                      "msgid \"table\"\nmsgstr \"\u8868\u80fdn\u5341t\"\n\n"
                      "msgid \"escapes\"\nmsgstr \"\u30bd\\n\u5341\\t\\\"\u80fd\\\"\"\n\n"
                      "msgid \"octal\"\nmsgstr \"\u30bd\"\n\n"
                      "msgid \"yen\"\nmsgstr \"\u00a5 \u203e\"\n")
        << japanese;

    const Texts chinese{{"permit", "\u8a31\u529f\u84cb"},  // 許功蓋
                        {"escapes", "\u529f\n\u84cbt"}};
    // The last character of "permit" ends in 0x5C right before the closing quote. Taken for a
    // backslash, that byte would escape the quote and leave the string unterminated.
    QTest::newRow("Big5") << QByteArray(headerFor("Big5") + "msgid \"permit\"\nmsgstr \"\xb3\x5c\xa5\x5c\xbb\x5c\"\n\n"
                                                            "msgid \"escapes\"\nmsgstr \"\xa5\x5c\\n\xbb\x5ct\"\n")
                          << chinese;
    QTest::newRow("Big5 as UTF-8") << QByteArray(headerFor("UTF-8") +
                                                 "msgid \"permit\"\nmsgstr \"\u8a31\u529f\u84cb\"\n\n"
                                                 "msgid \"escapes\"\nmsgstr \"\u529f\\n\u84cbt\"\n")
                                   << chinese;

    const Texts gb{{"crowd", "\u4e57\u698e\u6dfa\u8846"},  // 乗榎淺衆
                   {"escapes", "\u8846n\u6dfa\t"},
                   {"four bytes", "\U0001f600"}};
    // The emoji is 94 39 FC 36, whose second and fourth bytes are the ASCII digits 9 and 6, so the
    // length of a character cannot be told from its first byte alone.
    QTest::newRow("GB18030") << QByteArray(headerFor("GB18030") +
                                           "msgid \"crowd\"\nmsgstr \"\x81\x5c\x98\x5c\x9c\x5c\xd0\x5c\"\n\n"
                                           "msgid \"escapes\"\nmsgstr \"\xd0\x5cn\x9c\x5c\\t\"\n\n"
                                           "msgid \"four bytes\"\nmsgstr \"\x94\x39\xfc\x36\"\n")
                             << gb;
    QTest::newRow("GB18030 as UTF-8") << QByteArray(headerFor("UTF-8") +
                                                    "msgid \"crowd\"\nmsgstr \"\u4e57\u698e\u6dfa\u8846\"\n\n"
                                                    "msgid \"escapes\"\nmsgstr \"\u8846n\u6dfa\\t\"\n\n"
                                                    "msgid \"four bytes\"\nmsgstr \"\U0001f600\"\n")
                                      << gb;

    const Texts eucJp{{"table", "\u8868\u80fd\u5341"}, {"escapes", "\u30bd\n\u4e02\\"}};
    // 8F B0 A1 is one character of three bytes; the two backslashes after it are the escape for
    // one.
    QTest::newRow("EUC-JP") << QByteArray(headerFor("EUC-JP") + "msgid \"table\"\nmsgstr \"\xc9\xbd\xc7\xbd\xbd\xbd\"\n\n"
                                                                "msgid \"escapes\"\nmsgstr \"\xa5\xbd\\n\x8f\xb0\xa1\\\\\"\n")
                            << eucJp;
    QTest::newRow("EUC-JP as UTF-8") << QByteArray(headerFor("UTF-8") +
                                                   "msgid \"table\"\nmsgstr \"\u8868\u80fd\u5341\"\n\n"
                                                   "msgid \"escapes\"\nmsgstr \"\u30bd\\n\u4e02\\\\\"\n")
                                     << eucJp;

    // The syntax gettext accepts, and what it leaves out.
    QTest::newRow("one line, next lines, domain, comments")
        << QByteArray(headerFor("UTF-8") + "msgid \"a\" msgstr \"b\" msgid \"c\"\nmsgstr\n\"d\" # note\n"
                                           "domain \"other\"\nmsgctxt \"menu\" msgid \"c\" msgstr \"e\"\n")
        << Texts{{"a", "b"}, {"c", "d"}, {QStringLiteral("menu\x04" "c"), "e"}};
    // The fuzzy header still sets ISO-8859-1, which shows in 0xE7 reading as ç. Both "a" and "b"
    // are dropped, the second with its flag next to c-format.
    QTest::newRow("fuzzy entries, the header aside")
        << QByteArray("#, fuzzy\n" + headerFor("ISO-8859-1") + "#, fuzzy\nmsgid \"a\"\nmsgstr \"\xe0\"\n\n"
                      "#, c-format fuzzy\nmsgid \"b\"\nmsgstr \"x\"\n\n#, c-format\nmsgid \"c\"\nmsgstr \"\xe7\"\n")
        << Texts{{"c", "\u00e7"}};
    // Obsolete entries, as msgmerge keeps them: their comments and flags
    // are theirs alone and never reach the live entry that follows.
    QTest::newRow("fuzzy obsolete entry with its previous text, before a live entry")
        << QByteArray(headerFor("UTF-8") + "#, fuzzy\n#~| msgid \"anciens\"\n#~ msgid \"ancien\"\n#~ msgstr \"old\"\n\n"
                                           "msgid \"a\"\nmsgstr \"b\"\n")
        << Texts{{"a", "b"}};
    // The flags above an obsolete entry stop with it, so "c" survives after a fuzzy one, and the
    // obsolete entries at the end, with nothing live below them, raise no error.
    QTest::newRow("fuzzy obsolete entries between and after live entries")
        << QByteArray(headerFor("UTF-8") + "msgid \"a\"\nmsgstr \"b\"\n\n"
                                           "#, fuzzy, c-format\n#~ msgid \"x\"\n#~ msgstr \"y\"\n\n"
                                           "#: form.cpp:3\nmsgid \"c\"\nmsgstr \"d\"\n\n"
                                           "#, fuzzy\n#~| msgid \"e0\"\n#~ msgid \"e\"\n#~ msgstr \"f\"\n\n"
                                           "#, fuzzy\n#~ msgid \"g\"\n#~ msgstr \"h\"\n")
        << Texts{{"a", "b"}, {"c", "d"}};
    // A flag directly above a live entry does count, so "a" goes, while "c" stays after one more
    // obsolete entry.
    QTest::newRow("obsolete entries, fuzzy or not, then a fuzzy live entry")
        << QByteArray(headerFor("UTF-8") + "#~ msgid \"x\"\n#~ msgstr \"y\"\n\n"
                                           "#, fuzzy\n#~ msgid \"z\"\n#~ msgstr \"w\"\n\n"
                                           "#, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n\n"
                                           "#~| msgid \"p\"\n#~ msgid \"q\"\n#~ msgstr \"r\"\n\n"
                                           "msgid \"c\"\nmsgstr \"d\"\n")
        << Texts{{"c", "d"}};
    // The zero cuts the first plural form to "x" and leaves the second form alone; textsOf() joins
    // them as "x|z".
    QTest::newRow("NUL ends its string, plural index between blanks")
        << QByteArray(headerFor("UTF-8") + "msgid \"a\"\nmsgstr \"b\\0c\" \"d\"\n\nmsgid \"p\"\nmsgid_plural \"ps\"\n"
                                           "msgstr [ 0 ] \"x\\000y\"\nmsgstr[1] \"z\"\n")
        << Texts{{"a", "bd"}, {"p", "x|z"}};
    // Octal 223 is 0x93, a curly quote in CP1252, and stands next to the raw byte 0x80, the euro
    // sign. Here \303\251 gives two characters, Ã and ©, where the UTF-8 row in entries_data()
    // gets one é.
    QTest::newRow("escapes stand for bytes of the character set")
        << QByteArray(headerFor("CP1252") + "msgid \"a\"\nmsgstr \"\\223\x80\\x94 \\303\\251\"\n")
        << Texts{{"a", "\u201c\u20ac\u201d \u00c3\u00a9"}};
}

void TestPoReader::sameTextsAsGettext()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(Texts, texts);

    // The direct read is checked against the table first, so a fault in the reader can be told
    // from a disagreement with gettext.
    const PoReadResult read = readPo(catalogue);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(textsOf(read.catalogue), texts);

    // The gettext tools come from scripts/install-deps.sh.
    const std::optional<QByteArray> converted = throughGettext(catalogue);
    // Tools that are missing or refuse the catalogue make the test fail; it is not skipped.
    QVERIFY2(converted, "msgattrib and msgconv of the gettext tools must accept the catalogue");
    const PoReadResult back = readPo(*converted);
    QVERIFY2(back.ok, qPrintable(back.error));
    // Shows that msgconv rewrote the header, so the second read decodes UTF-8 whatever set the
    // catalogue declared at first.
    QCOMPARE(back.catalogue.charset, QStringLiteral("UTF-8"));
    QCOMPARE(textsOf(back.catalogue), texts);
}

// A QCoreApplication exists while the tests run, so the external tools can be started through
// QProcess without a display.
QTEST_GUILESS_MAIN(TestPoReader)
#include "tst_poreader.moc"
