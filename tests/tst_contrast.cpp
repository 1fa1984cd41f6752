// The contrast of two colours by the relative luminance of the web's
// accessibility guidelines, and the shades picked to meet a ratio.
#include "core/contrast.h"

#include <QtTest>

#include <algorithm>

using velmora::Rgb;

Q_DECLARE_METATYPE(velmora::Rgb)

namespace {

Rgb mixedTowards(Rgb from, Rgb to, double t)
{
    const auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void ratios_data();
    void ratios();
    void readableShades_data();
    void readableShades();
};

void TestContrast::ratios_data()
{
    QTest::addColumn<Rgb>("a");
    QTest::addColumn<Rgb>("b");
    QTest::addColumn<double>("ratio");
    // Figures of the guidelines' own examples and of any contrast checker.
    QTest::newRow("black on white") << Rgb{0, 0, 0} << Rgb{255, 255, 255} << 21.0;
    QTest::newRow("white on black, either order") << Rgb{255, 255, 255} << Rgb{0, 0, 0} << 21.0;
    QTest::newRow("the same grey") << Rgb{119, 119, 119} << Rgb{119, 119, 119} << 1.0;
    QTest::newRow("grey 777 on white") << Rgb{119, 119, 119} << Rgb{255, 255, 255} << 4.48;
    QTest::newRow("pure red on white") << Rgb{255, 0, 0} << Rgb{255, 255, 255} << 4.00;
    QTest::newRow("pure blue on white") << Rgb{0, 0, 255} << Rgb{255, 255, 255} << 8.59;
    QTest::newRow("pure blue on a dark grey") << Rgb{0, 0, 255} << Rgb{50, 52, 56} << 1.45;
    QTest::newRow("navy on black") << Rgb{0, 0, 102} << Rgb{0, 0, 0} << 1.19;
}

void TestContrast::ratios()
{
    QFETCH(Rgb, a);
    QFETCH(Rgb, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(velmora::contrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(velmora::contrastRatio(a, b))));
    QCOMPARE(velmora::relativeLuminance({0, 0, 0}), 0.0);
    QCOMPARE(velmora::relativeLuminance({255, 255, 255}), 1.0);
}

void TestContrast::readableShades_data()
{
    QTest::addColumn<Rgb>("wanted");
    QTest::addColumn<Rgb>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<Rgb>("expected"); // {-1, -1, -1}: a shade found by the rules below
    const Rgb found{-1, -1, -1};
    const Rgb white{255, 255, 255};
    const Rgb dark{50, 52, 56};
    QTest::newRow("blue already reads on white") << Rgb{0, 0, 255} << white << 4.5 << Rgb{0, 0, 255};
    QTest::newRow("red darkened on white") << Rgb{255, 0, 0} << white << 4.5 << Rgb{238, 0, 0};
    QTest::newRow("blue lightened on dark") << Rgb{0, 0, 255} << dark << 4.5 << found;
    QTest::newRow("red lightened on dark") << Rgb{255, 0, 0} << dark << 4.5 << found;
    QTest::newRow("navy on black") << Rgb{0, 0, 102} << Rgb{0, 0, 0} << 4.5 << found;
    QTest::newRow("yellow line on white") << Rgb{215, 125, 0} << white << 3.0 << found;
    QTest::newRow("black on a dark grey") << Rgb{0, 0, 0} << dark << 4.5 << found;
    QTest::newRow("white on a light grey") << Rgb{255, 255, 255} << Rgb{220, 220, 220} << 4.5 << found;
    // The grey that stands furthest from both ends: 4.58 to 1 at best.
    QTest::newRow("middle grey") << Rgb{120, 120, 120} << Rgb{118, 118, 118} << 4.5 << found;
    QTest::newRow("beyond reach") << Rgb{120, 120, 120} << Rgb{118, 118, 118} << 7.0 << Rgb{0, 0, 0};
}

// The shade reads at the ratio asked; it is the nearest that does (one step
// less towards black or white would not); and a hue keeps its leading
// channel: a blue stays a blue, a red a red.
void TestContrast::readableShades()
{
    QFETCH(Rgb, wanted);
    QFETCH(Rgb, background);
    QFETCH(double, ratio);
    QFETCH(Rgb, expected);
    const Rgb shade = velmora::readableOn(wanted, background, ratio);
    if (expected.r >= 0) {
        QCOMPARE(shade, expected);
        if (velmora::contrastRatio(expected, background) < ratio)
            return; // beyond reach: the best end there is
    }
    QVERIFY2(velmora::contrastRatio(shade, background) >= ratio,
             qPrintable(QStringLiteral("%1,%2,%3").arg(shade.r).arg(shade.g).arg(shade.b)));
    if (shade == wanted)
        return;
    const bool darker = velmora::relativeLuminance(shade) < velmora::relativeLuminance(wanted);
    const Rgb end = darker ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    // Shades between the wanted colour and the one picked do not read.
    for (double t : {0.0, 0.25, 0.5, 0.75, 0.97}) {
        const Rgb between = mixedTowards(wanted, shade, t);
        QVERIFY(velmora::contrastRatio(between, background) < ratio + 1e-9 || between == shade);
    }
    // On the line from the wanted colour to black or white.
    const auto channels = [](Rgb c) { return std::array<int, 3>{c.r, c.g, c.b}; };
    const auto w = channels(wanted);
    const auto s = channels(shade);
    const auto e = channels(end);
    for (std::size_t i = 0; i < 3; ++i)
        QVERIFY(std::min(w[i], e[i]) <= s[i] && s[i] <= std::max(w[i], e[i]));
    const auto lead = std::max_element(w.begin(), w.end()) - w.begin();
    if (w[static_cast<std::size_t>(lead)] > *std::min_element(w.begin(), w.end()))
        QCOMPARE(std::max_element(s.begin(), s.end()) - s.begin(), lead);
}

QTEST_APPLESS_MAIN(TestContrast)
#include "tst_contrast.moc"
