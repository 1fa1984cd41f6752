/*
 * Checks the message table: its ids, its default texts, the current text that may stand in for a
 * default, and the filling of %s placeholders. The current texts are shared by the whole process,
 * so a test that changes one could spoil the next unless they are reset in between. Each
 * data-driven test gets its rows from the function of the same name ending in _data.
 */
#include "core/messages.h"

#include <QtTest>

#include <set>

using velmora::Msg;

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one.
    void cleanup() { velmora::resetMessages(); }
    void tableIsComplete();
    void defaultTexts_data();
    void defaultTexts();
    void currentTextFollowsTranslation();
    void filling_data();
    void filling();
};

void TestMessages::tableIsComplete()
{
    // The first 87 messages keep their places; texts added since follow them.
    QVERIFY(velmora::kMessageCount >= std::size_t(87));
    // insert() returns false in second for an id already there, so a repeated id fails the test.
    std::set<std::string> ids;
    for (std::size_t i = 0; i < velmora::kMessageCount; ++i) {
        const std::string id = velmora::messageDef(i).id;
        QVERIFY2(id.rfind("rs", 0) == 0, id.c_str());
        QVERIFY(ids.insert(id).second);
        QCOMPARE(velmora::currentText(i), std::string(velmora::messageDef(i).defaultText));
    }
    // Index 86 is the 87th message, so pinning both ends shows up an entry inserted or removed
    // between them.
    QCOMPARE(velmora::messageDef(0).id, "rsfermer");
    QCOMPARE(velmora::messageDef(86).id, "rspartienulle");
}

void TestMessages::defaultTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("title") << int(Msg::rstitreform1) << QByteArray("Velmora 2");
    QTest::newRow("deal number, blank then degree sign") << int(Msg::rspartienr) << QByteArray("Donne n \xc2\xb0");
    QTest::newRow("trailing blank") << int(Msg::rslepreneurava)
                                    << QByteArray("Le preneur avait %s bouts. Il devait donc faire ");
    QTest::newRow("two placeholders") << int(Msg::rslepetitaubou)
                                      << QByteArray("Le %spetit au bout%s compte pour le camp qui l'a men\xc3\xa9 au dernier pli.");
    QTest::newRow("lower-case start") << int(Msg::rsvousnavezpas) << QByteArray("vous n'avez pas choisi le contrat");
    QTest::newRow("first of the twins") << int(Msg::rsdtailduscore) << QByteArray("D\xc3\xa9tail du score");
    QTest::newRow("second of the twins") << int(Msg::rsdetailduscore) << QByteArray("D\xc3\xa9tail du score");
    // The literal is split because a hex escape takes in every hex digit after it: "\xa9" followed
    // directly by e would be read as one escape.
    QTest::newRow("cancelled deal") << int(Msg::rspartienulle) << QByteArray("ATTENTION, partie annul\xc3\xa9" "e");
    QTest::newRow("question") << int(Msg::rsquitaitlepre) << QByteArray("Qui \xc3\xa9tait le preneur ?");
    QTest::newRow("the dealer, a placeholder") << int(Msg::rsdonneur) << QByteArray("Donneur : %s");
    QTest::newRow("who deals") << int(Msg::rsquidonne) << QByteArray("Qui donne ?");
}

void TestMessages::defaultTexts()
{
    QFETCH(int, id);
    QFETCH(QByteArray, utf8);
    QCOMPARE(QByteArray::fromStdString(velmora::tr(Msg(id))), utf8);
}

void TestMessages::currentTextFollowsTranslation()
{
    velmora::setCurrentText(std::size_t(Msg::rsfermer), "close");
    QCOMPARE(velmora::tr(Msg::rsfermer), std::string("close"));
    // A translation changes the current text only; the default stays as the source for the reset.
    QCOMPARE(velmora::messageDef(Msg::rsfermer).defaultText, "fermer");
    velmora::resetMessages();
    QCOMPARE(velmora::tr(Msg::rsfermer), std::string("fermer"));
}

void TestMessages::filling_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("result");
    QTest::newRow("one") << "= %s points." << QStringList{"2.5"} << "= 2.5 points.";
    QTest::newRow("two, left to right") << "a%sb%sc" << QStringList{"1", "2"} << "a1b2c";
    // Filling is a single pass. Putting in "%s" and then searching again from the start would give
    // "x-%s".
    QTest::newRow("argument holding %s is not refilled") << "%s-%s" << QStringList{"%s", "x"} << "%s-x";
    QTest::newRow("missing argument keeps the placeholder") << "%s and %s" << QStringList{"a"} << "a and %s";
    QTest::newRow("surplus argument") << "none" << QStringList{"a"} << "none";
    // A percent sign counts only when an s follows it.
    QTest::newRow("lone percent") << "100% %" << QStringList{"a"} << "100% %";
}

void TestMessages::filling()
{
    QFETCH(QString, tmpl);
    QFETCH(QStringList, args);
    QFETCH(QString, result);
    std::vector<std::string> a;
    for (const QString &s : args)
        a.push_back(s.toStdString());
    QCOMPARE(QString::fromStdString(velmora::fill(tmpl.toStdString(), a)), result);
}

QTEST_APPLESS_MAIN(TestMessages)
#include "tst_messages.moc"
