/*
 * Has the season's graph laid out as a list of marks and checks their geometry, without painting
 * anything. Each row of the table gives the number of players and games, a background, a frame and
 * the decimals. The test checks one colour per player, builds curves that crowd together and
 * passes both to seasonGraphDrawing, then goes through the marks once. Text sizes come from
 * kMeasure, so the fonts installed have no influence.
 */
#include "ui/seasongraph.h"

#include <QtTest>

#include <cmath>

// The season's graph for any number of players: colours told apart that
// read on the window's background, every mark inside the frame, no label
// over another.

namespace {

// Turns an sRGB value into linear light, which luminance needs for its weighted sum: 255 gives 1,
// and 10 (0.039) falls on the straight part near black and gives 0.003.
double channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white, in either order of the
// arguments.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A monospaced font of 7 by 14 pixels.
const velmora::TextMeasure kMeasure{[](const QString &t) { return 7 * int(t.size()); }, 14};

} // namespace

class TestSeasonGraph : public QObject {
    Q_OBJECT
private slots:
    void drawing_data();
    void drawing();
};

void TestSeasonGraph::drawing_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("games");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("decimals");

    for (const QColor &bg : {QColor(255, 255, 255), QColor(239, 239, 239), QColor(30, 30, 30), QColor(53, 53, 53)}) {
        const QByteArray shade = bg.lightness() < 128 ? "dark" : "light";
        QTest::newRow(shade + " 3 players") << 3 << 10 << bg << QSize(700, 260) << 0;
        QTest::newRow(shade + " 8 players, rating") << 8 << 40 << bg << QSize(700, 260) << 1;
        QTest::newRow(shade + " 12 players, close curves") << 12 << 25 << bg << QSize(640, 200) << 0;
        // Thirty names of 14 pixels would need a height of 420 in one column; the frame has 220.
        QTest::newRow(shade + " 30 players, small frame") << 30 << 200 << bg << QSize(500, 220) << 1;
    }
}

void TestSeasonGraph::drawing()
{
    QFETCH(int, players);
    QFETCH(int, games);
    QFETCH(QColor, background);
    QFETCH(QSize, area);
    QFETCH(int, decimals);

    const std::vector<QColor> colours = velmora::distinctColours(players, background);
    QCOMPARE(int(colours.size()), players);
    for (int i = 0; i < players; ++i) {
        QVERIFY2(contrast(colours[std::size_t(i)], background) >= 3.0, qPrintable(colours[std::size_t(i)].name()));
        for (int j = 0; j < i; ++j)
            QVERIFY2(colours[std::size_t(i)] != colours[std::size_t(j)], qPrintable(QString("%1 %2").arg(i).arg(j)));
    }
    // The first twelve are told apart at a glance: far apart in colour.
    for (int i = 0; i < std::min(players, 12); ++i) {
        for (int j = 0; j < i; ++j) {
            const QColor a = colours[std::size_t(i)], b = colours[std::size_t(j)];
            const double distance = std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
            QVERIFY2(distance > 40, qPrintable(QString("%1 %2: %3 %4").arg(i).arg(j).arg(a.name(), b.name())));
        }
    }

    // Curves that end close together, some far above and below zero.
    std::vector<std::vector<double>> curves(static_cast<std::size_t>(players));
    QStringList names;
    for (int i = 0; i < players; ++i) {
        names << QStringLiteral("Joueur %1 Anne-Charlotte").arg(i + 1);
        // After 40 games the first two stand at -36000 and 48000 and the others between 40 and 41,
        // less than a pixel apart on that scale, so their labels compete for one place.
        for (int g = 1; g <= games; ++g)
            curves[std::size_t(i)].push_back(i == 0 ? -900.0 * g : i == 1 ? 1200.0 * g : (i % 5) * 0.25 + g);
    }
    const velmora::GraphDrawing d =
        velmora::seasonGraphDrawing(area, curves, names, colours, kMeasure, QColor(0, 0, 0), decimals);
    // A QRect 700 wide contains x from 0 to 699, so a mark at 700 fails.
    const QRect frame(QPoint(0, 0), area);
    std::vector<QRect> texts;
    int curveLines = 0;
    for (const velmora::GraphMark &m : d.marks) {
        if (m.kind == velmora::GraphMark::Kind::Line) {
            QVERIFY2(
                frame.contains(m.from) && frame.contains(m.to),
                qPrintable(QString("line %1,%2 %3,%4").arg(m.from.x()).arg(m.from.y()).arg(m.to.x()).arg(m.to.y())));
            // Colour is the tie between a line and its player; this count relies on the colours
            // having been found distinct above.
            if (m.colour == colours.front())
                ++curveLines;
        } else {
            const QRect r = velmora::markRect(m, kMeasure);
            QVERIFY2(frame.contains(r), qPrintable(m.text));
            for (const QRect &other : texts)
                QVERIFY2(!other.intersects(r), qPrintable(m.text));
            texts.push_back(r);
        }
    }
    // The first player's curve: one line a game, two for his legend sample.
    QCOMPARE(curveLines, games + 2);
}

// No application object is created, so the layout has to work without fonts or a screen.
QTEST_APPLESS_MAIN(TestSeasonGraph)
#include "tst_seasongraph.moc"
