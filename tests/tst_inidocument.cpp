/*
 * Checks that IniDocument parses bytes, answers lookups, takes changes and writes itself out
 * again. Table-driven tests fill their rows in a slot ending in _data, and Qt Test then runs the
 * slot of the same name once per row with a document of its own. Rows that only read compare
 * single values, while rows that also set values compare the complete bytes from toBytes(). The
 * last tests go through QIODevice: a real buffer for the round trip, then two fake devices that
 * fail on cue or never end, to pin the error text that read() and write() return.
 */
#include "storage/inidocument.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QtTest>

using velmora::IniDocument;

namespace {

// The text in UTF-16 after its byte-order mark, as a "Unicode" editor saves it.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // The encoder writes no byte-order mark unless asked with a flag, so the next line puts it in
    // front by hand: FE FF for big-endian, FF FE for little-endian.
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    return (bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe")) + QByteArray(encoder.encode(text));
}

IniDocument documentOf(const QByteArray &text)
{
    IniDocument doc;
    doc.parse(text);
    return doc;
}

// A device that never ends, like /dev/zero.
class EndlessDevice : public QIODevice {
public:
    // A sequential device has no fixed size to ask for, so the reader can find out that there is
    // too much only by counting what it gets.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The whole request is filled and its full size returned, so a reader sees neither a short
        // read, nor an end, nor an error. Stopping has to be its own decision.
        std::fill(data, data + maxSize, '\n');
        return maxSize;
    }
    // QIODevice declares writeData pure virtual, so it must exist even for a device meant for
    // reading.
    qint64 writeData(const char *, qint64) override { return -1; }
};

// A device that fails once `limit` bytes have gone through it.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 limit) : m_limit(limit) {}

protected:
    // Hands out what is left of the limit and reports the error on the call after that. With a
    // limit of 100, a request for 4096 bytes gets 100, and the next one gets -1.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_limit - m_done);
        if (n <= 0) {
            // The text must be set before -1 is returned, because a caller fetches it through
            // errorString() and the test compares it word for word.
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        std::fill(data, data + n, 'x');
        m_done += n;
        return n;
    }
    // Takes bytes by the same count as readData and drops them. A short count is no error yet: the
    // message is set only by a further call once the limit is used up, so the writer has to come
    // back after a partial write to learn why it failed.
    qint64 writeData(const char *, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_limit - m_done);
        if (n <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_done += n;
        return n;
    }

private:
    qint64 m_limit;
    // Counts reads and writes together. It grows by at most m_limit - m_done at a time, so it
    // can't pass the limit.
    qint64 m_done = 0;
};

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is not run as a test but supplies the rows for its namesake, so both must
// be renamed together.
class TestIniDocument : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void readingInTurn_data();
    void readingInTurn();
    void textForm_data();
    void textForm();
    void integerForm_data();
    void integerForm();
    void flagForm_data();
    void flagForm();
    void sectionHoldingOnlyComments();
    void mergedRewrite_data();
    void mergedRewrite();
    void roundTripThroughBuffer();
    void deviceFailures();
    void endlessDevice();
};

void TestIniDocument::reading_data()
{
    // Column names and types must match the QFETCH lines in reading() exactly, since they are
    // looked up by text at run time. The last column counts only when "found" is true.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("LF line ends") << QByteArray("[s]\nk=1\nj=2\n") << QByteArray("s") << QByteArray("j") << true << QByteArray("2");
    QTest::newRow("CR LF line ends") << QByteArray("[s]\r\nk=1\r\nj=2\r\n") << QByteArray("s") << QByteArray("j") << true << QByteArray("2");
    QTest::newRow("CR line ends") << QByteArray("[s]\rk=1\rj=2\r") << QByteArray("s") << QByteArray("j") << true << QByteArray("2");
    // The text also ends without a line end, so the last line has to be taken although nothing
    // closes it.
    QTest::newRow("mixed line ends") << QByteArray("[s]\r\nk=1\rj=2\nl=3") << QByteArray("s") << QByteArray("l") << true << QByteArray("3");
    QTest::newRow("no line end at all") << QByteArray("[s]") << QByteArray("s") << QByteArray("k") << false << QByteArray();
    // Blanks and control bytes are stripped at both ends of the line and around the equals sign,
    // but not inside the value: " \t k = a b \x7f\x02" gives the key "k" and the value "a b".
    QTest::newRow("blanks and controls around lines")
        << QByteArray(" \t[s]\x01 \r\n \t k = a b \x7f\x02\r\n") << QByteArray("s") << QByteArray("k") << true << QByteArray("a b");
    QTest::newRow("empty lines skipped") << QByteArray("\n\n[s]\n\n\n\nk=1\n\n") << QByteArray("s") << QByteArray("k") << true << QByteArray("1");
    QTest::newRow("lines before the first section ignored")
        << QByteArray("k=0\n[s]\nj=1\n") << QByteArray("s") << QByteArray("k") << false << QByteArray();
    QTest::newRow("split at the first equals sign")
        << QByteArray("[s]\nname=a=b\n") << QByteArray("s") << QByteArray("name") << true << QByteArray("a=b");
    // An empty value still counts as found, which keeps it apart from a missing key. The readers
    // with a default depend on that difference.
    QTest::newRow("empty value") << QByteArray("[s]\nk=\n") << QByteArray("s") << QByteArray("k") << true << QByteArray();
    QTest::newRow("line without equals is a key without value")
        << QByteArray("[s]\nlonely\n") << QByteArray("s") << QByteArray("lonely") << true << QByteArray();
    QTest::newRow("first occurrence of a section wins")
        << QByteArray("[s]\nk=1\n[S]\nk=2\nj=3\n") << QByteArray("s") << QByteArray("k") << true << QByteArray("1");
    // Sections of the same name are not merged: [S] repeats [s], so its j=3 stays out of reach
    // even though the first section has no j.
    QTest::newRow("keys of a repeated section are not read")
        << QByteArray("[s]\nk=1\n[S]\nk=2\nj=3\n") << QByteArray("s") << QByteArray("j") << false << QByteArray();
    QTest::newRow("first occurrence of a key wins")
        << QByteArray("[s]\nk=1\nK=2\n") << QByteArray("s") << QByteArray("k") << true << QByteArray("1");
    QTest::newRow("names compared without ASCII case")
        << QByteArray("[General]\nNombre=4\n") << QByteArray("gENERAL") << QByteArray("NOMBRE") << true << QByteArray("4");
    // The header holds C3 89 (É) where the lookup has C3 A9 (é). Only A to Z are folded, so the
    // names differ and the section is not found.
    QTest::newRow("non-ASCII letters keep their case")
        << QByteArray("[\xc3\x89t\xc3\xa9]\nk=1\n") << QByteArray("\xc3\xa9t\xc3\xa9") << QByteArray("k") << false << QByteArray();
    QTest::newRow("comment is no key") << QByteArray("[s]\n;k=1\n") << QByteArray("s") << QByteArray(";k") << false << QByteArray();
    QTest::newRow("blanks inside brackets belong to the name")
        << QByteArray("[ s ]\nk=1\n") << QByteArray("s") << QByteArray("k") << false << QByteArray();
    // If the three bytes of the mark stayed in the line, it would not begin with a bracket and the
    // section would be lost.
    QTest::newRow("byte-order mark before the first header")
        << QByteArray("\xef\xbb\xbf[s]\nk=1\n") << QByteArray("s") << QByteArray("k") << true << QByteArray("1");
    // The length is given because the bytes contain zeros, at which QByteArray would otherwise
    // stop. "[s" has no closing bracket and so opens no section.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff[\x00\n=\n]]\n[s\n", 14) << QByteArray("s") << QByteArray("k") << false << QByteArray();
    QTest::newRow("comment after a section header")
        << QByteArray("[2] ; donne refaite\nk=1\n") << QByteArray("2") << QByteArray("k") << true << QByteArray("1");
    QTest::newRow("hash comment after a section header")
        << QByteArray("[s]#note\nk=1\n") << QByteArray("s") << QByteArray("k") << true << QByteArray("1");
    // The name ends at the first closing bracket that has just blanks or a comment after it.
    // Taking the last bracket of the line would give "s]\t; see [t" here.
    QTest::newRow("brackets inside the comment after a header")
        << QByteArray("[s]\t; see [t]\nk=1\n") << QByteArray("s") << QByteArray("k") << true << QByteArray("1");
    // As the line is no header, k=1 falls before the first section and is ignored with it.
    QTest::newRow("other text after the bracket makes no header")
        << QByteArray("[s] x\nk=1\n") << QByteArray("s") << QByteArray("k") << false << QByteArray();
    // The first bracket is followed by "b", which is neither blank nor comment, so the search goes
    // on to the second and the name is "a]b".
    QTest::newRow("a bracket inside the name") << QByteArray("[a]b] ; c\nk=1\n") << QByteArray("a]b") << QByteArray("k")
                                               << true << QByteArray("1");
    // Values come out as UTF-8 whatever the input was: U+00E9 becomes C3 A9 and U+2663 becomes E2
    // 99 A3.
    QTest::newRow("UTF-16 little-endian with a byte-order mark")
        << utf16(QStringLiteral("[s]\r\nk=Zo\u00e9 \u2663\r\n"), false) << QByteArray("s") << QByteArray("k") << true
        << QByteArray("Zo\xc3\xa9 \xe2\x99\xa3");
    QTest::newRow("UTF-16 big-endian with a byte-order mark")
        << utf16(QStringLiteral("[s] ; c\nk=Zo\u00e9\n"), true) << QByteArray("s") << QByteArray("k") << true
        << QByteArray("Zo\xc3\xa9");
    // Without a mark the zero bytes stay in the text, so no line reads "[s]". The digit 1 is
    // written \x31 because "\0" followed by "1" would be read as one octal escape.
    QTest::newRow("UTF-16 without a byte-order mark is not guessed")
        << QByteArray("[\0s\0]\0\n\0k\0=\0\x31\0\n\0", 16) << QByteArray("s") << QByteArray("k") << false << QByteArray();
}

void TestIniDocument::reading()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    const IniDocument doc = documentOf(text);
    const std::optional<QByteArray> v = doc.value(section, key);
    // QCOMPARE leaves the function on a mismatch, so *v below is reached only when there is a
    // value.
    QCOMPARE(v.has_value(), found);
    if (found)
        QCOMPARE(*v, value);
}

// The steps of a row all run on one document, so an answer that depends on what was asked or set
// before shows up. The lookups therefore jump forward, back and between sections.
void TestIniDocument::readingInTurn_data()
{
    QTest::addColumn<QByteArray>("text");
    // In order: "read SECTION KEY VALUE" (VALUE "none" for a missing key)
    // or "set SECTION KEY VALUE".
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("sections one after the other, a repeated one skipped")
        << QByteArray("[2]\nk=a\n[1]\nk=b\n[2]\nk=c\n[3]\nk=d\n")
        << QStringList{"read 1 k b", "read 2 k a", "read 3 k d", "read 2 k a"};
    // "A" asked after "b" must go back to the first line, a=1, and not take A=3, which is the next
    // match further down.
    QTest::newRow("keys one after the other, a repeated one skipped")
        << QByteArray("[s]\na=1\nb=2\nA=3\nc=4\n")
        << QStringList{"read s a 1", "read s b 2", "read s A 1", "read s c 4", "read s b 2"};
    // Covers a long section from its first key to its last and back to the middle. k40 must not be
    // found by running on into [t], nor may k0 of [t] be answered from [s].
    QTest::newRow("a section of many keys")
        << QByteArray("[s]\nk0=0\nk1=1\nk2=2\nk3=3\nk4=4\nk5=5\nk6=6\nk7=7\nk8=8\nk9=9\nk10=10\nk11=11\nk12=12\nk13=13\nk14=14\nk15=15\nk16=16\nk17=17\nk18=18\nk19=19\nk20=20\nk21=21\nk22=22\nk23=23\nk24=24\nk25=25\nk26=26\nk27=27\nk28=28\nk29=29\nk30=30\nk31=31\nk32=32\nk33=33\nk34=34\nk35=35\nk36=36\nk37=37\nk38=38\nk39=39\n[t]\nk0=x\n")
        << QStringList{"read s k0 0", "read s k39 39", "read t k0 x", "read s k17 17", "read s k40 none"};
    QTest::newRow("value set, then read again")
        << QByteArray("[s]\na=1\nb=2\n[t]\na=3\n")
        << QStringList{"read s a 1", "set s a 5", "read s a 5", "read t a 3", "read s a 5", "set s a 6", "read s a 6",
                       "read s b 2"};
    QTest::newRow("key added to the section being read")
        << QByteArray("[s]\na=1\n")
        << QStringList{"read s b none", "set s b 2", "read s b 2", "set s b 3", "read s b 3", "read s a 1"};
    // "set U A 4" must change the key added as u/a, since names ignore ASCII case for new entries
    // too.
    QTest::newRow("section added, then the old ones read")
        << QByteArray("[s]\na=1\n[t]\na=2\n")
        << QStringList{"read s a 1", "set u a 3", "read t a 2", "read u a 3", "read s a 1", "set U A 4", "read u a 4"};
    // A semicolon makes a comment, but a hash at the start of a line in a section does not: "#b=9"
    // is a key named "#b". "read s c " ends in a blank so that the split yields an empty expected
    // value.
    QTest::newRow("comments and foreign lines between the keys")
        << QByteArray("[s]\n;a=0\na=1\n#b=9\n\n b = 2 \nc\n")
        << QStringList{"read s a 1", "read s #b 9", "read s b 2", "read s c ", "set s c 3", "read s c 3"};
}

void TestIniDocument::readingInTurn()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, steps);

    IniDocument doc = documentOf(text);
    for (const QString &step : steps) {
        // Splitting at blanks means that no name or value in a step may contain one.
        const QStringList p = step.split(u' ');
        const QByteArray section = p[1].toUtf8();
        const QByteArray key = p[2].toUtf8();
        // value(3) gives an empty string if the step has no fourth part, where p[3] would be out
        // of range.
        const QByteArray value = p.value(3).toUtf8();
        if (p[0] == QStringLiteral("set")) {
            doc.setValue(section, key, value);
            continue;
        }
        const std::optional<QByteArray> v = doc.value(section, key);
        // Both lookups must agree on presence and on content. "none" is reserved for a missing
        // key, so no row can expect it as a real value.
        const std::optional<QByteArrayView> view = doc.valueView(section, key);
        QVERIFY2(v.has_value() == (value != "none"), qPrintable(step));
        QVERIFY2(view.has_value() == v.has_value(), qPrintable(step));
        if (v) {
            QCOMPARE(*v, value);
            QCOMPARE(view->toByteArray(), value);
        }
    }
    // Whatever was read, the text written is the one a fresh document
    // given the same values writes.
    IniDocument fresh = documentOf(text);
    // Replays the set steps alone, in the same order. The final comparison thus fails if a lookup
    // in between has changed the text or sent a later change to the wrong place.
    for (const QString &step : steps) {
        const QStringList p = step.split(u' ');
        if (p[0] == QStringLiteral("set"))
            fresh.setValue(p[1].toUtf8(), p[2].toUtf8(), p.value(3).toUtf8());
    }
    QCOMPARE(doc.toBytes(), fresh.toBytes());
}

void TestIniDocument::textForm_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray("k=Anne") << QStringLiteral("Anne");
    // The value is UTF-8 bytes in the document and a QString once read, so this row checks the
    // decoding as well as the trimming.
    QTest::newRow("blanks at both ends dropped") << QByteArray("k=   Zoé  ") << QStringLiteral("Zoé");
    QTest::newRow("double quotes") << QByteArray("k=\"Anne\"") << QStringLiteral("Anne");
    QTest::newRow("single quotes") << QByteArray("k='Anne'") << QStringLiteral("Anne");
    // Blanks are dropped before the quotes are taken off, so quoting is the way to keep blanks at
    // the ends of a text.
    QTest::newRow("blanks inside quotes kept") << QByteArray("k=\" Anne \"") << QStringLiteral(" Anne ");
    QTest::newRow("mismatched quotes kept") << QByteArray("k=\"Anne'") << QStringLiteral("\"Anne'");
    // The single character is both first and last, so a check of the two ends alone would take it
    // for a pair. Removal needs at least two characters.
    QTest::newRow("lone quote kept") << QByteArray("k=\"") << QStringLiteral("\"");
    // Quotes around nothing mean an empty text, which must not be replaced by the default.
    QTest::newRow("empty quotes") << QByteArray("k=''") << QString();
    QTest::newRow("only one pair removed") << QByteArray("k=\"\"x\"\"") << QStringLiteral("\"x\"");
    QTest::newRow("equals sign in the value") << QByteArray("k=A=B") << QStringLiteral("A=B");
}

void TestIniDocument::textForm()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    const IniDocument doc = documentOf("[s]\n" + line + "\n");
    // No row expects the word "default", so falling back to it by mistake can't pass unnoticed.
    QCOMPARE(doc.readText("s", "k", QStringLiteral("default")), text);
    QCOMPARE(doc.readText("s", "missing", QStringLiteral("default")), QStringLiteral("default"));
}

// -1 is the default passed by integerForm() and stands for "not a valid integer". No valid row may
// expect -1, or the two outcomes could not be told apart.
void TestIniDocument::integerForm_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("positive") << QByteArray("12") << 12;
    QTest::newRow("negative") << QByteArray("-58") << -58;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("blanks around") << QByteArray("  12 ") << 12;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // The digits don't fit an int before the minus is applied, so the number is written as long
    // long and then cast to the type of the column.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
    // A number out of range gives the default; it is neither wrapped to the other sign nor cut to
    // the largest int.
    QTest::newRow("one above the largest") << QByteArray("2147483648") << -1;
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("sign alone") << QByteArray("-") << -1;
    QTest::newRow("trailing letters") << QByteArray("12a") << -1;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << -1;
    QTest::newRow("decimal point") << QByteArray("1.5") << -1;
    QTest::newRow("inner blank") << QByteArray("1 2") << -1;
    // Quotes are taken off by readText but not by readInteger, so a quoted number is not a number
    // here.
    QTest::newRow("quoted") << QByteArray("\"12\"") << -1;
}

void TestIniDocument::integerForm()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    const IniDocument doc = documentOf("[s]\nk=" + value + "\n");
    QCOMPARE(doc.readInteger("s", "k", -1), expected);
    QCOMPARE(doc.readInteger("s", "missing", -1), -1);
}

// A non-empty value is true if it begins with "1" and false otherwise; an empty or missing one
// gives the default. Rows with a non-empty value use the opposite of the expected result as
// default, so that a fallback would show.
void TestIniDocument::flagForm_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1") << QByteArray("[s]\nk=1") << false << true;
    QTest::newRow("0") << QByteArray("[s]\nk=0") << true << false;
    QTest::newRow("empty gives the default true") << QByteArray("[s]\nk=") << true << true;
    QTest::newRow("empty gives the default false") << QByteArray("[s]\nk=") << false << false;
    QTest::newRow("missing gives the default") << QByteArray("[s]\nj=0") << true << true;
    QTest::newRow("begins with 1") << QByteArray("[s]\nk=10") << false << true;
    // Words are not understood: "true" begins with "t" and reads as false, even with a default of
    // true.
    QTest::newRow("true is not 1") << QByteArray("[s]\nk=true") << true << false;
    QTest::newRow("blank before 1 is stripped") << QByteArray("[s]\nk=  1") << false << true;
}

void TestIniDocument::flagForm()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QCOMPARE(documentOf(text).readFlag("s", "k", defaultValue), expected);
}

// A header alone makes a section exist, while comments don't count as keys. A missing section has
// no keys either, so sectionHasKeys() alone can't tell an absent section from an empty one.
void TestIniDocument::sectionHoldingOnlyComments()
{
    const IniDocument doc = documentOf("[general]\n; nothing here\n[other]\nk=1\n");
    QVERIFY(doc.hasSection("general"));
    QVERIFY(!doc.sectionHasKeys("general"));
    QVERIFY(doc.sectionHasKeys("OTHER"));
    QVERIFY(!doc.sectionHasKeys("missing"));
}

// The rows pin the layout of the output: CR LF after each line, lines trimmed at both ends, empty
// lines dropped, and one empty line put before a header that follows another section.
void TestIniDocument::mergedRewrite_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("sets");  // "section/key/value"
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nothing set: normalised lines")
        << QByteArray("  [a]  \nk = v\n\n\n[b]\nj=1") << QStringList{}
        << QByteArray("[a]\r\nk = v\r\n\r\n[b]\r\nj=1\r\n");
    QTest::newRow("value replaced in place, key spelling kept")
        << QByteArray("[General]\nNombre=4\nx=1\n") << QStringList{"general/nombre/3"}
        << QByteArray("[General]\r\nNombre=3\r\nx=1\r\n");
    // The new key goes behind the comment but before the separating empty line, so it stays
    // visibly within [a].
    QTest::newRow("new key at the end of its section, after its comments")
        << QByteArray("[a]\nk=1\n;c\n[b]\nz=1\n") << QStringList{"a/n/2"}
        << QByteArray("[a]\r\nk=1\r\n;c\r\nn=2\r\n\r\n[b]\r\nz=1\r\n");
    QTest::newRow("new section at the end of the file")
        << QByteArray("[a]\nk=1\n") << QStringList{"b/j/2", "b/i/3"}
        << QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\nj=2\r\ni=3\r\n");
    // No empty line is put between the leading comments and the first header. "stray=1" belongs to
    // no section, can't be read, and is not written.
    QTest::newRow("comments before the first section stay, other lines go")
        << QByteArray("; top\nstray=1\n[a]\nk=1\n") << QStringList{"a/k/2"}
        << QByteArray("; top\r\n[a]\r\nk=2\r\n");
    QTest::newRow("repeated section kept, the first one updated")
        << QByteArray("[a]\nk=1\n[A]\nk=9\n") << QStringList{"a/k/2"}
        << QByteArray("[a]\r\nk=2\r\n\r\n[A]\r\nk=9\r\n");
    QTest::newRow("repeated key kept, the first one updated")
        << QByteArray("[a]\nk=1\nK=9\n") << QStringList{"a/k/2"}
        << QByteArray("[a]\r\nk=2\r\nK=9\r\n");
    QTest::newRow("CR line ends written as CR LF")
        << QByteArray("[a]\rk=1\r[b]\rj=2\r") << QStringList{"b/j/3"}
        << QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\nj=3\r\n");
    // The value begins with a slash, the separator of the steps, hence the two slashes in a row.
    QTest::newRow("empty document")
        << QByteArray() << QStringList{"general/sauvegarde//home/user/jeudi.vms"}
        << QByteArray("[general]\r\nsauvegarde=/home/user/jeudi.vms\r\n");
    // E9 and FF FE are not valid UTF-8 here, so passing untouched lines through a QString would
    // damage them. FF FE is no byte-order mark either, as it doesn't stand at the start.
    QTest::newRow("bytes of untouched lines kept")
        << QByteArray("[a]\n; caf\xe9\nk=\xff\xfe\n") << QStringList{"a/j/1"}
        << QByteArray("[a]\r\n; caf\xe9\r\nk=\xff\xfe\r\nj=1\r\n");
    QTest::newRow("line without equals kept, then given a value")
        << QByteArray("[a]\nlonely\nalone\n") << QStringList{"a/alone/1"}
        << QByteArray("[a]\r\nlonely\r\nalone=1\r\n");
    QTest::newRow("value with equals sign") << QByteArray("[a]\n") << QStringList{"a/k/A=B"}
                                            << QByteArray("[a]\r\nk=A=B\r\n");
    // Each new key goes to the end of its own section, whichever was changed last: z lands after x
    // although [c] was added in between. "C/Y/6" replaces the value of y in place and keeps the
    // lower-case spelling.
    QTest::newRow("keys added to several sections in turn")
        << QByteArray("[a]\nk=1\n[b]\nj=1\n") << QStringList{"a/x/1", "c/y/2", "a/z/3", "b/w/4", "c/v/5", "C/Y/6"}
        << QByteArray("[a]\r\nk=1\r\nx=1\r\nz=3\r\n\r\n[b]\r\nj=1\r\nw=4\r\n\r\n[c]\r\ny=6\r\nv=5\r\n");
    QTest::newRow("value set twice") << QByteArray("[a]\nk=1\n") << QStringList{"a/k/2", "a/k/3"}
                                     << QByteArray("[a]\r\nk=3\r\n");
    QTest::newRow("comment after a header kept")
        << QByteArray("[a] ; donne refaite\nk=1\n") << QStringList{"a/k/2", "b/j/1"}
        << QByteArray("[a] ; donne refaite\r\nk=2\r\n\r\n[b]\r\nj=1\r\n");
    QTest::newRow("UTF-16 written back in UTF-8")
        << utf16(QStringLiteral("; caf\u00e9\r\n[a]\r\nk=\u00e9t\u00e9\r\n"), false) << QStringList{"a/j/1"}
        << QByteArray("; caf\xc3\xa9\r\n[a]\r\nk=\xc3\xa9t\xc3\xa9\r\nj=1\r\n");
    // Setting the value a key already has leaves "k = 1" with its blanks, while a real change
    // rewrites the line without them, as "j=3".
    QTest::newRow("unchanged value keeps its line as it stands")
        << QByteArray("[a]\nk = 1\nj = 2\n") << QStringList{"a/k/1", "a/j/3"}
        << QByteArray("[a]\r\nk = 1\r\nj=3\r\n");
}

void TestIniDocument::mergedRewrite()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, sets);
    QFETCH(QByteArray, expected);

    IniDocument doc = documentOf(text);
    for (const QString &s : sets) {
        const QStringList parts = s.split(u'/');
        // Everything after the second slash is the value, so it is joined again:
        // "general/sauvegarde//home/user/jeudi.vms" splits into six parts, and parts 2 to 5 give
        // back "/home/user/jeudi.vms".
        doc.setValue(parts[0].toUtf8(), parts[1].toUtf8(), parts.mid(2).join(u'/').toUtf8());
    }
    QCOMPARE(doc.toBytes(), expected);
    // Reading the result back and writing it again changes nothing.
    QCOMPARE(documentOf(expected).toBytes(), expected);
}

void TestIniDocument::roundTripThroughBuffer()
{
    IniDocument doc;
    doc.writeText("general", "1", QStringLiteral("Zoé"));
    doc.writeInteger("general", "parties", -2147483648LL);
    doc.writeFlag("1", "visible", false);
    doc.writeFlag("1", "simple", true);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // std::nullopt means success; on failure the optional holds the error text.
    QCOMPARE(doc.write(buffer), std::nullopt);
    // The buffer must be closed before it can be opened in another mode. Opening it again also
    // puts the position back to the start, where read() has to begin.
    buffer.close();
    QCOMPARE(buffer.data(), QByteArray("[general]\r\n1=Zo\xc3\xa9\r\nparties=-2147483648\r\n\r\n"
                                       "[1]\r\nvisible=0\r\nsimple=1\r\n"));

    buffer.open(QIODevice::ReadOnly);
    IniDocument back;
    QCOMPARE(back.read(buffer), std::nullopt);
    QCOMPARE(back.readText("GENERAL", "1"), QStringLiteral("Zoé"));
    QCOMPARE(back.readInteger("general", "parties", 0), int(-2147483648LL));
    // The defaults here and on the next line are the opposite of what was written, so a lost key
    // would fail the test.
    QCOMPARE(back.readFlag("1", "visible", true), false);
    QCOMPARE(back.readFlag("1", "simple", false), true);
    QCOMPARE(back.toBytes(), buffer.data());
}

void TestIniDocument::deviceFailures()
{
    // The long key makes the output over 1000 bytes, far beyond the limit of 100, so the write
    // must fail partway.
    IniDocument doc = documentOf(QByteArray("[a]\n") + QByteArray(1000, 'k') + "=1\n");

    FailingDevice writeTarget(100);
    writeTarget.open(QIODevice::WriteOnly);
    QCOMPARE(doc.write(writeTarget), std::optional<QString>(QStringLiteral("No space left on device")));

    FailingDevice readSource(100);
    // Unbuffered turns off QIODevice's own read-ahead, so the requests reach readData directly.
    // The first 100 bytes arrive without error, and read() must still report the failure that
    // follows them.
    readSource.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    IniDocument fromFailing;
    QCOMPARE(fromFailing.read(readSource), std::optional<QString>(QStringLiteral("Input/output error")));
}

// The device never reports an end, so the test can finish only because read() gives up at a size
// limit of its own. Without that limit this would hang or use up memory.
void TestIniDocument::endlessDevice()
{
    EndlessDevice endless;
    endless.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    IniDocument doc;
    QCOMPARE(doc.read(endless), std::optional<QString>(QStringLiteral("File too large")));
    QVERIFY(!doc.hasSection("general"));
}

// Creates main() with a QCoreApplication, so no display is needed. The include below brings in the
// meta-object code for the Q_OBJECT class, which is needed here because the class is defined in a
// .cpp and not in a header.
QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
