/*
 * Checks the conversion between a day count, held as a double, and date-and-time text, both in the
 * form of a QLocale and in a fixed ISO form. Tables of rows pin down exact texts, accepted and
 * refused inputs, and the moment each accepted input stands for. Other tests take no expected text
 * and check instead that reading undoes writing, within one region and from one region to another.
 * Two tests also keep a reader alive across many texts and compare it with a fresh one, so that
 * nothing remembered from an earlier text can change a later result. Expected day counts come
 * mostly from one small helper built on QDate and QTime.
 */
#include "storage/datetimetext.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

using velmora::DateTimeText;

namespace {

// The day count of a local date and time, worked out independently of the
// code under test.
double quandOf(const QDate &date, const QTime &time)
{
    // Day 0 is 30 December 1899, so 5 March 2011 is day 40607 and 29 December 1899 is day -1.
    const qint64 days = QDate(1899, 12, 30).daysTo(date);
    // The time of day as a part of 86400 seconds: 20:41:07 is 74467 seconds, about 0.86189 of a
    // day.
    const double fraction = QTime(0, 0).secsTo(time) / 86400.0;
    // The whole part names the day and the fraction runs forward from its midnight, whatever the
    // sign. Before day 0 the fraction must therefore be subtracted: 29 December 1899 at 06:00 is
    // -1 - 0.25 = -1.25. Adding it would give -0.75, which has lost the day.
    return days < 0 ? days - fraction : days + fraction;
}

}  // namespace

// Qt Test runs each private slot as a test, and calls the slot of the same name ending in _data
// first to fill its table. The test then runs once per row, so a renamed test needs its _data slot
// renamed with it.
class TestDateTimeText : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void parse_data();
    void parse();
    void roundTrip_data();
    void roundTrip();
    void readingOneTextAfterAnother_data();
    void readingOneTextAfterAnother();
    void isoText_data();
    void isoText();
    void parseIso_data();
    void parseIso();
    void anyRegion_data();
    void anyRegion();
    void writtenInOneRegionReadInAnother_data();
    void writtenInOneRegionReadInAnother();
};

// Each row gives a region, a day count and the exact text expected, down to padding, separators
// and blanks.
void TestDateTimeText::format_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("quand");
    QTest::addColumn<QString>("text");

    const double evening = quandOf(QDate(2011, 3, 5), QTime(20, 41, 7));
    const double morning = quandOf(QDate(2011, 3, 5), QTime(9, 5, 3));
    QTest::newRow("French") << "fr_FR" << evening << "05/03/2011 20:41:07";
    QTest::newRow("French morning keeps the leading zero") << "fr_FR" << morning << "05/03/2011 09:05:03";
    // A time of exactly midnight is left out of the regional text. One second later the whole time
    // appears, as the next row shows, so a date alone has to be read back as midnight.
    QTest::newRow("French midnight: the date alone") << "fr_FR" << quandOf(QDate(2011, 3, 5), QTime(0, 0)) << "05/03/2011";
    QTest::newRow("French one second past midnight") << "fr_FR" << quandOf(QDate(2011, 3, 5), QTime(0, 0, 1))
                                                    << "05/03/2011 00:00:01";
    QTest::newRow("zero date-time") << "fr_FR" << 0.0 << "30/12/1899";
    // Day -1 with a quarter of a day counted forward from its midnight, not six hours back from
    // day 0.
    QTest::newRow("day before the first day, six in the morning") << "fr_FR" << -1.25 << "29/12/1899 06:00:00";
    // 1e-10 of a day is under 9 microseconds, so the nearest second is midnight of day 40607.
    // Rounding has to carry into the date: cutting the number at its whole part first would leave
    // day 40606. As the rounded time is midnight, the time is then left out too.
    QTest::newRow("a hair before midnight rounds to the next day") << "fr_FR" << 40607.0 - 1e-10 << "05/03/2011";
    QTest::newRow("year below 1000 on four digits") << "fr_FR" << quandOf(QDate(999, 1, 2), QTime(0, 0)) << "02/01/0999";
    // A value that no date can stand for is written as day 0 instead of failing; the row below
    // holds the same for a count that is far too large.
    QTest::newRow("not a number") << "fr_FR" << std::numeric_limits<double>::quiet_NaN() << "30/12/1899";
    QTest::newRow("beyond year 9999") << "fr_FR" << 1e12 << "30/12/1899";
    QTest::newRow("US: four-digit year, 24-hour time") << "en_US" << evening << "3/5/2011 20:41:07";
    QTest::newRow("US morning: no leading zero") << "en_US" << morning << "3/5/2011 9:05:03";
    QTest::newRow("German two-digit year mended") << "de_DE" << evening << "05.03.2011 20:41:07";
    QTest::newRow("Finnish time separator") << "fi_FI" << morning << "5.3.2011 9.05.03";
    QTest::newRow("Swedish") << "sv_SE" << evening << "2011-03-05 20:41:07";
    QTest::newRow("Korean") << "ko_KR" << evening << "2011. 3. 5. 20:41:07";
    // The escapes are UTF-8 bytes, which Qt Test turns into a QString. A hex escape takes in every
    // hex digit that follows it, so the second one ends here because a full stop comes next.
    QTest::newRow("Bulgarian quoted literal") << "bg_BG" << evening << "5.03.2011 \xd0\xb3. 20:41:07";
    QTest::newRow("Canadian French hour letter") << "fr_CA" << evening << "2011-03-05 20h41h07";
    QTest::newRow("C locale month name") << "C" << evening << "5 Mar 2011 20:41:07";
}

void TestDateTimeText::format()
{
    QFETCH(QString, locale);
    QFETCH(double, quand);
    QFETCH(QString, text);
    QCOMPARE(DateTimeText(QLocale(locale)).format(quand), text);
}

// In the rows marked false the last column only fills the place of a value and is not compared.
void TestDateTimeText::parse_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("quand");

    const double evening = quandOf(QDate(2011, 3, 5), QTime(20, 41, 7));
    const double day = quandOf(QDate(2011, 3, 5), QTime(0, 0));
    QTest::newRow("French") << "fr_FR" << "05/03/2011 20:41:07" << true << evening;
    QTest::newRow("French date alone") << "fr_FR" << "05/03/2011" << true << day;
    QTest::newRow("French without padding or seconds") << "fr_FR" << "5/3/2011 20:41" << true
                                                       << quandOf(QDate(2011, 3, 5), QTime(20, 41));
    QTest::newRow("French blanks around and between") << "fr_FR" << "  05/03/2011    20:41:07 " << true << evening;
    // The year 11 is read as 2011, although format() writes four digits: a two-digit year is
    // accepted on reading only.
    QTest::newRow("French two-digit year, the region's own form") << "fr_FR" << "05/03/11 20:41:07" << true << evening;
    QTest::newRow("zero date-time") << "fr_FR" << "30/12/1899" << true << 0.0;
    QTest::newRow("before the first day") << "fr_FR" << "29/12/1899 06:00:00" << true << -1.25;
    QTest::newRow("no 31 February") << "fr_FR" << "31/02/2011" << false << 0.0;
    QTest::newRow("hour 24") << "fr_FR" << "05/03/2011 24:00:00" << false << 0.0;
    QTest::newRow("minute 60") << "fr_FR" << "05/03/2011 20:60" << false << 0.0;
    // The separator has to be the region's own. Finnish text uses the full stop between hours and
    // minutes, French text does not.
    QTest::newRow("another time separator") << "fr_FR" << "05/03/2011 20.41.07" << false << 0.0;
    QTest::newRow("time glued to the date") << "fr_FR" << "05/03/201120:41" << false << 0.0;
    QTest::newRow("something after the time") << "fr_FR" << "05/03/2011 20:41:07 PM" << false << 0.0;
    // Seconds may be missing, as in "20:41" above, but an hour without minutes makes the whole
    // text invalid, not just its time.
    QTest::newRow("hour alone") << "fr_FR" << "05/03/2011 20" << false << 0.0;
    QTest::newRow("year 0") << "fr_FR" << "05/03/0000" << false << 0.0;
    QTest::newRow("empty") << "fr_FR" << "" << false << 0.0;
    QTest::newRow("words") << "fr_FR" << "hier soir" << false << 0.0;
    // A raw day count is not taken for a date, even though its number is close to the evening used
    // above.
    QTest::newRow("floating-point day count") << "fr_FR" << "40607.86" << false << 0.0;
    // parse() knows one region only, so the first number is the month here and the result is 3
    // May. parseAnyRegion() reads this same text as 5 March; see its rows below.
    QTest::newRow("French date under US settings: day and month exchanged")
        << "en_US" << "05/03/2011 20:41:07" << true << quandOf(QDate(2011, 5, 3), QTime(20, 41, 7));
    QTest::newRow("French date under US settings: no month 13") << "en_US" << "13/03/2011" << false << 0.0;
    QTest::newRow("US own form with two-digit year") << "en_US" << "3/5/11" << true << day;
    QTest::newRow("German own form") << "de_DE" << "05.03.11 20:41:07" << true << evening;
    QTest::newRow("C month name in any case") << "C" << "5 MAR 2011" << true << day;
    QTest::newRow("C unknown month") << "C" << "5 Foo 2011" << false << 0.0;
    QTest::newRow("C whole month name, the longest name read") << "C" << "5 March 2011" << true << day;
    // A name has to be the short or the whole form of a month: "Mar" and "March" are read, "Ma" is
    // not.
    QTest::newRow("C month name cut short") << "C" << "5 Ma 2011" << false << 0.0;
    QTest::newRow("C no month after the day") << "C" << "5 " << false << 0.0;
}

void TestDateTimeText::parse()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, quand);
    const std::optional<double> v = DateTimeText(QLocale(locale)).parse(text);
    // A failed QCOMPARE leaves the function, so the value is not dereferenced below when the
    // reader wrongly refused a text.
    QCOMPARE(v.has_value(), valid);
    if (valid)
        QCOMPARE(*v, quand);
    // A saved game's text is read from its bytes.
    QCOMPARE(DateTimeText(QLocale(locale)).parseUtf8(text.toUtf8()), v);
}

void TestDateTimeText::roundTrip_data()
{
    QTest::addColumn<QString>("locale");
    // No expected texts here: these regions only have to read back what they write themselves,
    // whatever order, separators or digits they use.
    for (const char *name : {"fr_FR", "en_US", "de_DE", "fi_FI", "ko_KR", "sv_SE", "fr_CA", "ja_JP", "bg_BG", "C", "ar_EG"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDateTimeText::roundTrip()
{
    QFETCH(QString, locale);
    const DateTimeText dt{QLocale(locale)};
    // The values cover day 0, a midnight written as a date alone, times just before midnight, a
    // day before day 0 with a time, and the first and last years that can be written. The year
    // 1850 would come back in another century if only two digits of it were written.
    const double values[] = {0.0, 40607.0, quandOf(QDate(2011, 3, 5), QTime(20, 41, 7)),
                             quandOf(QDate(2026, 12, 31), QTime(23, 59, 59)), quandOf(QDate(1850, 7, 14), QTime(12, 0, 1)),
                             quandOf(QDate(1, 1, 1), QTime(0, 0, 0)), quandOf(QDate(9999, 12, 31), QTime(23, 59, 59))};
    for (const double q : values) {
        const QString text = dt.format(q);
        const std::optional<double> back = dt.parse(text);
        QVERIFY2(back.has_value(), qPrintable(text));
        // QCOMPARE on two doubles allows a relative difference of about 1e-12. Even in the year
        // 9999 that is roughly a quarter of a second, so an error of one second still fails.
        QCOMPARE(*back, q);
    }
}

void TestDateTimeText::readingOneTextAfterAnother_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *name : {"fr_FR", "en_US", "de_DE", "fr_CA", "fi_FI", "ko_KR", "ja_JP", "bg_BG", "C", "ar_EG"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A reader remembers the date it read last, to read the other deals of one
// evening quickly: whatever came before, each text reads as it does alone,
// from UTF-8 as from UTF-16.
void TestDateTimeText::readingOneTextAfterAnother()
{
    QFETCH(QString, locale);
    const QLocale region(locale);
    // This one object reads the whole list below and so carries its memory from text to text. The
    // texts themselves are made by other objects, which leaves it with nothing remembered at the
    // start.
    const DateTimeText reader{region};
    const QByteArray evening = DateTimeText(region).format(quandOf(QDate(2011, 3, 5), QTime(20, 41, 7))).toUtf8();
    const QByteArray date = DateTimeText(region).format(quandOf(QDate(2011, 3, 5), QTime(0, 0))).toUtf8();
    const QByteArray other = DateTimeText(region).format(quandOf(QDate(2011, 3, 6), QTime(9, 5, 3))).toUtf8();
    // Midnight is written as the date alone, so that text is the start of the evening's text and
    // its length marks where the time begins. In French the date takes 10 bytes and this is "
    // 20:41:07", with its leading blank.
    const QByteArray time = evening.mid(date.size());
    // The order matters: each text meets what the one before it left behind. First comes the same
    // text twice, then the same date with other times and blanks, then near misses, another date
    // and a return to the first. In French, date + "1" + time gives "05/03/20111 20:41:07", which
    // begins with the remembered date but is not that date, so comparing the beginning alone is
    // not enough. Texts that fail stand between good ones, to show that a failure leaves no trace
    // either.
    const std::vector<QByteArray> texts = {
        evening, evening, date + " 21:00", date + "  7:5:3", date + time.toUpper(), date + time.toLower(),
        date, date + " ", " " + evening + " \t", date + "\t" + time.trimmed(), date + "\xC2\xA0" + time.trimmed(),
        date + time + "x", date + "1" + time, date.left(date.size() - 1) + time, date + " \xEF\xBC\x92" + time.mid(2),
        date + " 24:00:00", date + " 23:60", other, evening, other + "\xC2\xA0", date + " 20", date + time + time,
        "hier soir", evening, date.toUpper() + time, "\xFF" + evening, date + "\xC2\xA0", "\xC2\xA0" + other,
        "\xEF\xBC\x90" + evening.mid(1), other.left(other.size() - 1) + "\xEF\xBC\x93", date + "\xE3\x80\x80" + time.trimmed()};
    for (const QByteArray &text : texts) {
        // The list states no expected values: a new object, which has read nothing before, gives
        // the reference, be it a moment or a refusal.
        const std::optional<double> alone = DateTimeText(region).parse(QString::fromUtf8(text));
        // Optionals are compared with their own ==, so two refusals are equal and two values must
        // match exactly. The QString call below then runs right after the same text was read from
        // bytes, which also tests the two ways of reading against each other.
        QCOMPARE(reader.parseUtf8(text), alone);
        QCOMPARE(reader.parse(QString::fromUtf8(text)), alone);
    }
}

// Unlike the regional text, the ISO text keeps its time at midnight and has the same width in
// every row: four digits for the year, two for each other field.
void TestDateTimeText::isoText_data()
{
    QTest::addColumn<double>("quand");
    QTest::addColumn<QString>("text");
    QTest::newRow("evening") << quandOf(QDate(2011, 3, 5), QTime(20, 41, 7)) << "2011-03-05T20:41:07";
    QTest::newRow("morning") << quandOf(QDate(2011, 3, 5), QTime(9, 5, 3)) << "2011-03-05T09:05:03";
    QTest::newRow("midnight keeps its time") << quandOf(QDate(2011, 3, 5), QTime(0, 0)) << "2011-03-05T00:00:00";
    QTest::newRow("milliseconds dropped as in the regional text")
        << quandOf(QDate(2011, 3, 5), QTime(20, 41, 7, 900)) << "2011-03-05T20:41:07";
    QTest::newRow("a hair before midnight rounds to the next day") << 40607.0 - 1e-10 << "2011-03-05T00:00:00";
    QTest::newRow("zero date-time") << 0.0 << "1899-12-30T00:00:00";
    QTest::newRow("day before the first day, six in the morning") << -1.25 << "1899-12-29T06:00:00";
    QTest::newRow("year below 1000 on four digits") << quandOf(QDate(999, 1, 2), QTime(0, 0)) << "0999-01-02T00:00:00";
    QTest::newRow("last second of year 9999") << quandOf(QDate(9999, 12, 31), QTime(23, 59, 59))
                                              << "9999-12-31T23:59:59";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "1899-12-30T00:00:00";
    QTest::newRow("beyond year 9999") << 1e12 << "1899-12-30T00:00:00";
}

void TestDateTimeText::isoText()
{
    QFETCH(double, quand);
    QFETCH(QString, text);
    // Starting from a string that is not empty shows that the function adds to the end and keeps
    // what is there.
    std::string out = "quandiso=";
    velmora::appendIsoDateTime(out, quand);
    QCOMPARE(QString::fromStdString(out), "quandiso=" + text);
    // Read back, it is the same moment to the second.
    const std::optional<double> back = velmora::parseIsoDateTime(text.toLatin1());
    // Whatever was written has to be readable, including the day 0 text that stands in for a value
    // without a date.
    QVERIFY(back.has_value());
    std::string again;
    // The texts are compared, not the day counts, because some rows do not come back as the same
    // number: 1e12 is written as day 0 and read back as 0.0, and 40607 - 1e-10 comes back as
    // 40607. The second text must still equal the first.
    velmora::appendIsoDateTime(again, *back);
    QCOMPARE(QString::fromStdString(again), text);
}

// The reader is a little looser than the writer: blanks around the text, a blank or a small t
// between date and time, and missing seconds or a missing time are accepted. Field widths and
// ranges are not relaxed, and nothing but blanks may follow the time.
void TestDateTimeText::parseIso_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("quand");

    const double evening = quandOf(QDate(2011, 3, 5), QTime(20, 41, 7));
    QTest::newRow("as written") << QByteArray("2011-03-05T20:41:07") << true << evening;
    QTest::newRow("blanks around") << QByteArray(" \t2011-03-05T20:41:07 ") << true << evening;
    QTest::newRow("a blank for the T") << QByteArray("2011-03-05 20:41:07") << true << evening;
    QTest::newRow("lower-case t") << QByteArray("2011-03-05t20:41:07") << true << evening;
    QTest::newRow("without seconds") << QByteArray("2011-03-05T20:41") << true
                                     << quandOf(QDate(2011, 3, 5), QTime(20, 41));
    QTest::newRow("date alone") << QByteArray("2011-03-05") << true << quandOf(QDate(2011, 3, 5), QTime(0, 0));
    QTest::newRow("before the first day") << QByteArray("1899-12-29T06:00:00") << true << -1.25;
    QTest::newRow("first day of year 1") << QByteArray("0001-01-01T00:00:00") << true
                                         << quandOf(QDate(1, 1, 1), QTime(0, 0));
    QTest::newRow("year 0") << QByteArray("0000-01-01T00:00:00") << false << 0.0;
    QTest::newRow("no 29 February in 2011") << QByteArray("2011-02-29T00:00:00") << false << 0.0;
    QTest::newRow("month 13") << QByteArray("2011-13-05T20:41:07") << false << 0.0;
    QTest::newRow("hour 24") << QByteArray("2011-03-05T24:00:00") << false << 0.0;
    QTest::newRow("second 60") << QByteArray("2011-03-05T20:41:60") << false << 0.0;
    QTest::newRow("single-digit month") << QByteArray("2011-3-05T20:41:07") << false << 0.0;
    QTest::newRow("a time zone") << QByteArray("2011-03-05T20:41:07Z") << false << 0.0;
    QTest::newRow("milliseconds") << QByteArray("2011-03-05T20:41:07.500") << false << 0.0;
    QTest::newRow("hour alone") << QByteArray("2011-03-05T20") << false << 0.0;
    QTest::newRow("regional text") << QByteArray("05/03/2011 20:41:07") << false << 0.0;
    // The year is four characters wide here, but one of them is a sign. A general number
    // conversion would take "+011" for 11, so each character has to be checked as a digit.
    QTest::newRow("a sign") << QByteArray("+011-03-05T20:41:07") << false << 0.0;
    QTest::newRow("empty") << QByteArray() << false << 0.0;
}

void TestDateTimeText::parseIso()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(double, quand);
    const std::optional<double> v = velmora::parseIsoDateTime(text);
    QCOMPARE(v.has_value(), valid);
    if (valid)
        QCOMPARE(*v, quand);
}

// The same text can mean different days under different settings, so the rows come in groups:
// texts in another region's form, texts that fit the current region as well, loose forms, dates
// alone, and texts to refuse.
void TestDateTimeText::anyRegion_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("quand");

    const double evening = quandOf(QDate(2011, 3, 5), QTime(20, 41, 7));
    const double morning = quandOf(QDate(2011, 3, 5), QTime(9, 5, 3));
    const double day = quandOf(QDate(2011, 3, 5), QTime(0, 0));
    QTest::newRow("French under French settings") << "fr_FR" << QByteArray("05/03/2011 20:41:07") << true << evening;
    // US text has no leading zeros, so "05/03" with a time is not what this region writes. It is
    // French text and means 5 March, not 3 May.
    QTest::newRow("French under US settings: no exchange")
        << "en_US" << QByteArray("05/03/2011 20:41:07") << true << evening;
    QTest::newRow("French morning under US settings") << "en_US" << QByteArray("05/03/2011 09:05:03") << true
                                                      << morning;
    QTest::newRow("French under C settings") << "C" << QByteArray("05/03/2011 20:41:07") << true << evening;
    QTest::newRow("French date alone under C settings") << "C" << QByteArray("05/03/2011") << true << day;
    QTest::newRow("French under Persian settings") << "fa_IR" << QByteArray("05/03/2011 20:41:07") << true << evening;
    // The mirror case: French text pads day and month, so the unpadded "3/5" with a time is read
    // in the US order, as 5 March.
    QTest::newRow("US under French settings") << "fr_FR" << QByteArray("3/5/2011 9:05:03") << true << morning;
    QTest::newRow("US under C settings") << "C" << QByteArray("3/5/2011 20:41:07") << true << evening;
    QTest::newRow("C under French settings") << "fr_FR" << QByteArray("5 Mar 2011 20:41:07") << true << evening;
    QTest::newRow("C under US settings") << "en_US" << QByteArray("5 Mar 2011") << true << day;
    QTest::newRow("Belgian French under US settings") << "en_US" << QByteArray("5/03/2011 20:41:07") << true
                                                      << evening;
    QTest::newRow("German under US settings") << "en_US" << QByteArray("05.03.2011 20:41:07") << true << evening;
    QTest::newRow("Canadian French under French settings") << "fr_FR" << QByteArray("2011-03-05 20h41h07") << true
                                                           << evening;
    QTest::newRow("ISO 8601 under US settings") << "en_US" << QByteArray("2011-03-05T20:41:07") << true << evening;
    // A text that this region writes as it stands is read as this region
    // means it, even when another region writes the same text.
    QTest::newRow("two-digit day and month: US reading under US settings")
        << "en_US" << QByteArray("12/11/2011 20:41:07") << true << quandOf(QDate(2011, 12, 11), QTime(20, 41, 7));
    QTest::newRow("two-digit day and month: French reading under French settings")
        << "fr_FR" << QByteArray("12/11/2011 20:41:07") << true << quandOf(QDate(2011, 11, 12), QTime(20, 41, 7));
    // With a two-digit year and no seconds this is not the exact text of a region, so the current
    // region's own order is used.
    QTest::newRow("this region's form read loosely") << "fr_FR" << QByteArray("5/3/11 20:41") << true
                                                     << quandOf(QDate(2011, 3, 5), QTime(20, 41));
    QTest::newRow("US form with a two-digit year") << "en_US" << QByteArray("3/5/11") << true << day;
    // A date alone is what a person types: read as this region means it.
    QTest::newRow("date alone, unpadded, under French settings") << "fr_FR" << QByteArray("5/3/2011") << true << day;
    // Without a time the padding no longer points to French: this is 3 May, whereas the same date
    // followed by a time is 5 March. Under C settings the date alone is still read as French,
    // since the C form needs a month name.
    QTest::newRow("date alone, padded, under US settings")
        << "en_US" << QByteArray("05/03/2011") << true << quandOf(QDate(2011, 5, 3), QTime(0, 0));
    QTest::newRow("words") << "fr_FR" << QByteArray("hier soir") << false << 0.0;
    // Neither order gives a date: there is no 31 February and no month 31.
    QTest::newRow("no 31 February in any form") << "en_US" << QByteArray("31/02/2011 20:41:07") << false << 0.0;
    QTest::newRow("French hour 25") << "C" << QByteArray("05/03/2011 25:00:00") << false << 0.0;
    QTest::newRow("empty") << "fr_FR" << QByteArray() << false << 0.0;
}

void TestDateTimeText::anyRegion()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(double, quand);
    const std::optional<double> v = DateTimeText(QLocale(locale)).parseAnyRegion(text);
    QCOMPARE(v.has_value(), valid);
    if (valid)
        QCOMPARE(*v, quand);
    // A reader that read the other rows' texts before reads it the same.
    static std::map<QString, std::unique_ptr<DateTimeText>> shared;
    // The map is static because each row is a separate call of this function. It keeps one reader
    // per region, created at the first row that needs it, so later rows of that region meet a
    // reader with a past. A row run by itself compares two new readers.
    auto &reader = shared[locale];
    if (!reader)
        reader = std::make_unique<DateTimeText>(QLocale(locale));
    QCOMPARE(reader->parseAnyRegion(text), v);
}

void TestDateTimeText::writtenInOneRegionReadInAnother_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reader");
    // Every writer is paired with every reader, 11 by 7, which makes 77 rows. Some pairs name the
    // same region twice, so the plain case is covered as well.
    for (const char *writer : {"fr_FR", "fr_BE", "fr_CH", "fr_CA", "en_US", "en_GB", "de_DE", "it_IT", "nl_NL",
                               "sv_SE", "C"}) {
        for (const char *reader : {"fr_FR", "fr_BE", "en_US", "C", "de_DE", "ja_JP", "ar_EG"})
            QTest::addRow("%s read under %s", writer, reader) << writer << reader;
    }
}

// What the program writes under the regional settings of its players is
// read back to the second anywhere: a morning and an evening of a single-
// digit day and month (which a region of the other order would read
// exchanged), a day above 12, a midnight where no other date is read.
void TestDateTimeText::writtenInOneRegionReadInAnother()
{
    QFETCH(QString, writer);
    QFETCH(QString, reader);
    const DateTimeText written{QLocale(writer)};
    const DateTimeText read{QLocale(reader)};
    // The midnight falls on the 13th because it is written without a time, and a date alone is
    // read in the reader's own order first. "13/03/2011" has no US reading, as there is no month
    // 13, so the French one is left. Midnight of 5 March would come back from US settings as 3
    // May.
    const double moments[] = {quandOf(QDate(2011, 3, 5), QTime(9, 5, 3)), quandOf(QDate(2011, 3, 5), QTime(20, 41, 7)),
                              quandOf(QDate(2011, 11, 25), QTime(23, 59, 59)), quandOf(QDate(2011, 3, 13), QTime(0, 0))};
    for (const double quand : moments) {
        const QByteArray text = written.format(quand).toUtf8();
        // Comparing optionals makes a refusal fail the test too, and uses exact equality: the day
        // count read must be the same double that quandOf() computed, with no tolerance.
        QCOMPARE(read.parseAnyRegion(text), std::optional<double>(quand));
    }
}

// This main creates a QCoreApplication, so the test runs without a display. The .moc file has to
// be included after it because the class with Q_OBJECT is declared in a source file, not in a
// header.
QTEST_GUILESS_MAIN(TestDateTimeText)
#include "tst_datetimetext.moc"
