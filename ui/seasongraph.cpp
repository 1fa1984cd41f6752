/*
 * Turns the season's curves into a flat list of line and text marks in pixel coordinates; nothing
 * is painted here, and text sizes come only through the TextMeasure passed in. Curves, names and
 * colours are matched by index, so the caller must give all three in the same player order. The
 * layout runs from the outside in: the legend's height, the width of the value texts and the room
 * for the end names fix the plot rectangle, and the two scales built on that rectangle then place
 * axes, numbers, curves and names.
 */
#include "seasongraph.h"

#include "colourcontrast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Both are in pixels: the length of a colour sample in the legend, and the gap counted after each
// name when the number of columns is worked out.
constexpr int kSample = 16;
constexpr int kLegendGap = 12;

// The text cut to `room` pixels, an ellipsis marking the cut.
QString fitted(const QString &text, int room, const TextMeasure &measure)
{
    if (measure.width(text) <= room)
        return text;
    QString cut = text;
    // The ellipsis is measured together with the remaining text, so the result fits with its mark
    // included.
    while (!cut.isEmpty() && measure.width(cut + QChar(0x2026)) > room)
        cut.chop(1);
    // Empty when not even one character fits beside the ellipsis; the callers then add no mark at
    // all.
    return cut.isEmpty() ? QString() : cut + QChar(0x2026);
}

} // namespace

std::vector<QColor> distinctColours(int count, const QColor &background)
{
    std::vector<QColor> colours;
    // Lightness runs from 0 to 255 in Qt's HSL, so 128 splits dark backgrounds from light ones.
    const bool darkBackground = background.toHsl().lightness() < 128;
    for (int i = 0; i < std::max(count, 0); ++i) {
        // The golden angle keeps any number of hues apart; the lightness
        // alternates in three steps so neighbouring hues differ in it too.
        const int hue = static_cast<int>(std::fmod(i * 137.508, 360.0));
        const int step = i % 3;
        // Gives 150, 172, 194 in turn on a dark background and 95, 75, 55 on a light one.
        int lightness = darkBackground ? 150 + 22 * step : 95 - 20 * step;
        QColor c = QColor::fromHsl(hue, 210, lightness);
        // Yellows and greens are light by nature: moved away from the
        // background until they read against it.
        while (contrastRatio(c, background) < kMarkContrast && lightness > 0 && lightness < 255) {
            // Steps of 8 away from the background, for example 95, 87, 79 on a light one. The
            // clamp lands exactly on 0 or 255, which is what ends the loop if the contrast is
            // still not reached there.
            lightness = std::clamp(lightness + (darkBackground ? 8 : -8), 0, 255);
            c = QColor::fromHsl(hue, 210, lightness);
        }
        colours.push_back(c);
    }
    return colours;
}

QRect markRect(const GraphMark &mark, const TextMeasure &measure)
{
    // At least one pixel each way, so that even an empty text gives a valid rectangle.
    return QRect(mark.from, QSize(std::max(measure.width(mark.text), 1), std::max(measure.height, 1)));
}

GraphDrawing seasonGraphDrawing(QSize area, const std::vector<std::vector<double>> &curves, const QStringList &names,
                                const std::vector<QColor> &colours, const TextMeasure &measure, const QColor &ink,
                                int decimals)
{
    GraphDrawing d;
    const int players = static_cast<int>(curves.size());
    const int lineHeight = std::max(measure.height, 1);
    // Fewer names or colours than curves are accepted: the missing name is empty and the missing
    // colour is the ink.
    const auto nameOf = [&names](int i) { return i < names.size() ? names.at(i) : QString(); };
    const auto colourOf = [&colours, &ink](int i) {
        return i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)] : ink;
    };
    const auto text = [&d](QPoint at, const QString &t, const QColor &c) {
        d.marks.push_back({GraphMark::Kind::Text, at, at, t, c});
    };
    const auto line = [&d](QPoint from, QPoint to, const QColor &c) {
        d.marks.push_back({GraphMark::Kind::Line, from, to, QString(), c});
    };
    // A widget not laid out yet may have no size; from here on width and height are at least 1.
    const int width = std::max(area.width(), 1);
    const int height = std::max(area.height(), 1);

    // The legend in columns of equal width, as many rows as the width needs
    // but never more than half the height: the names are cut to their
    // column when there are many.
    int widestName = 0;
    for (int i = 0; i < players; ++i)
        widestName = std::max(widestName, measure.width(nameOf(i)));
    // With a width of 600, a height of 200, lines of 16 and a widest name of 68, a column needs 16
    // + 4 + 68 + 12 = 100, so 6 fit, and 100 / 18 allows 5 rows. Forty players would need 7 rows,
    // so the columns become (40 + 4) / 5 = 8, each 75 wide, and the names are cut to 75 - 16 - 4 -
    // 6 = 49.
    const int maxRows = std::max((height / 2) / (lineHeight + 2), 1);
    int columns = std::max(width / (kSample + 4 + widestName + kLegendGap), 1);
    if (players > 0 && (players + columns - 1) / columns > maxRows)
        columns = (players + maxRows - 1) / maxRows;
    const int columnWidth = std::max(width / std::max(columns, 1), 1);
    const int nameRoom = std::min(widestName, columnWidth - kSample - 4 - 6);
    int legendRows = 0;
    for (int i = 0; i < players; ++i) {
        const int row = i / columns;
        legendRows = row + 1;
        const QPoint at(1 + (i % columns) * columnWidth, 1 + row * (lineHeight + 2));
        const int middle = at.y() + lineHeight / 2;
        const int sample = std::min(kSample, columnWidth - 3);
        line(QPoint(at.x(), middle), QPoint(at.x() + sample, middle), colourOf(i));
        // A second line one pixel lower makes the sample thicker than the curve it stands for.
        line(QPoint(at.x(), middle + 1), QPoint(at.x() + sample, middle + 1), colourOf(i));
        const QString name = nameRoom > 0 ? fitted(nameOf(i), nameRoom, measure) : QString();
        if (!name.isEmpty())
            text(QPoint(at.x() + kSample + 4, at.y()), name, colourOf(i));
    }
    const int legendHeight = legendRows > 0 ? legendRows * (lineHeight + 2) + 4 : 0;

    // Both start at 0, so the range includes 0 even when all the values have one sign, and the
    // horizontal axis stays inside the plot. Values that are not finite are kept out, as one of
    // them would ruin the scale.
    double high = 0, low = 0;
    int games = 0;
    for (const auto &values : curves) {
        games = std::max(games, static_cast<int>(values.size()));
        for (const double v : values) {
            if (std::isfinite(v)) {
                high = std::max(high, v);
                low = std::min(low, v);
            }
        }
    }
    const QString highText = QString::number(high, 'f', decimals);
    const QString lowText = QString::number(low, 'f', decimals);
    const int valuesWidth =
        std::max({measure.width(highText), measure.width(lowText), measure.width(QStringLiteral("0"))}) + 4;
    // The names at the ends of the curves take at most a third of the width.
    const int labelsWidth = players > 0 ? std::min(widestName + 8, width / 3) : 0;
    const int numbersHeight = lineHeight + 4;
    // At least 2 pixels each way, so that the scales below have a span of at least 1.
    d.plot = QRect(valuesWidth, legendHeight, std::max(width - valuesWidth - labelsWidth, 2),
                   std::max(height - legendHeight - numbersHeight, 2));
    const QRect &plot = d.plot;

    const double range = high - low;
    const auto yOf = [&](double v) {
        if (!(range > 0))
            return plot.top() + plot.height() / 2;
        // Rows count downwards, so high falls on the top row and low on the bottom one. With
        // values from -10 to 30 on a plot 201 high whose bottom is 200, 0 lands at 200 - 10 / 40 *
        // 200 = 150. A range of zero is answered above with the middle, before this division.
        const double y = plot.bottom() - (std::clamp(v, low, high) - low) / range * (plot.height() - 1);
        return static_cast<int>(std::lround(y));
    };
    const auto xOf = [&](int game) {
        // Game 0 is the start, on the vertical axis.
        return games > 0 ? plot.left() + static_cast<int>(std::lround(double(game) * (plot.width() - 1) / games))
                         : plot.left();
    };
    const int zero = yOf(0.0);
    line(QPoint(plot.left(), plot.top()), QPoint(plot.left(), plot.bottom()), ink);
    line(QPoint(plot.left(), zero), QPoint(plot.right(), zero), ink);
    const int valuesLeft = 1;
    std::vector<int> valueTops;
    if (range > 0) {
        text(QPoint(valuesLeft, plot.top()), highText, ink);
        text(QPoint(valuesLeft, plot.bottom() - lineHeight + 1), lowText, ink);
        valueTops = {plot.top(), plot.bottom() - lineHeight + 1};
    }
    // The 0 only where it covers neither extreme.
    const int zeroTop = std::clamp(zero - lineHeight / 2, plot.top(), plot.bottom() - lineHeight + 1);
    // Less than one line between the tops means overlap. When no value is negative the lowest text
    // is itself a zero, and this test keeps a second one from being drawn over it.
    if (std::none_of(valueTops.begin(), valueTops.end(), [&](int top) { return std::abs(top - zeroTop) < lineHeight; }))
        text(QPoint(valuesLeft, zeroTop), QStringLiteral("0"), ink);
    // Without a game or a range there is nothing to scale: the drawing ends with the legend, the
    // axes and the 0.
    if (games == 0 || !(range > 0))
        return d;

    // The game numbers, as many as leave room between them.
    const int numberWidth = measure.width(QString::number(games)) + 8;
    int step = 1;
    // The step grows 1, 2, 5, 10, 25, 50, 125 and so on until two numbers stand at least the
    // widest number plus 8 pixels apart. At 3 pixels a game and a needed width of 29, 5 gives 15
    // and 10 gives 30, so every tenth game is numbered.
    while (step < games && double(step) * (plot.width() - 1) / games < numberWidth)
        step = step == 1 ? 2 : step % 10 == 2 || step % 10 == 0 ? step * 5 / 2 : step * 2;
    for (int g = step; g <= games; g += step) {
        const QString number = QString::number(g);
        // Centred under its game, then pulled back from the right edge where half the number would
        // stick out.
        const int left = std::clamp(xOf(g) - measure.width(number) / 2, plot.left(), width - measure.width(number));
        text(QPoint(left, plot.bottom() + 3), number, ink);
    }

    std::vector<int> ends(static_cast<std::size_t>(players));
    for (int i = 0; i < players; ++i) {
        const auto &values = curves[static_cast<std::size_t>(i)];
        // Each curve leaves from zero at game 0; values[g - 1] is the value after game g. A
        // shorter curve simply stops earlier.
        QPoint from(xOf(0), zero);
        for (int g = 1; g <= static_cast<int>(values.size()); ++g) {
            const QPoint to(xOf(g), yOf(values[static_cast<std::size_t>(g - 1)]));
            line(from, to, colourOf(i));
            from = to;
        }
        ends[static_cast<std::size_t>(i)] = from.y() - lineHeight / 2;
    }

    // The names at the ends of the curves: the curves that end highest
    // first take the room; a name that would cover another is left out.
    std::vector<int> order(static_cast<std::size_t>(players));
    for (int i = 0; i < players; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Stable, so players ending at the same height keep the order they were given in.
    std::stable_sort(order.begin(), order.end(), [&ends](int a, int b) {
        return ends[static_cast<std::size_t>(a)] < ends[static_cast<std::size_t>(b)];
    });
    const int labelRows = std::max(plot.height() / lineHeight, 0);
    const int labelLeft = plot.right() + 5;
    if (labelLeft < width) {
        int next = plot.top();
        const int bottom = plot.bottom() + 1;
        int shown = 0;
        for (const int i : order) {
            if (shown >= labelRows)
                break;
            // Ends at 40, 45 and 90 with lines of 16 give tops 40, 56 and 90: a name is pushed
            // down only as far as the one above it requires.
            const int top = std::max(ends[static_cast<std::size_t>(i)], next);
            // Later names end at this height or lower, so none of them could fit either and the
            // loop can stop.
            if (top + lineHeight > bottom)
                break;
            const QString name = fitted(nameOf(i), width - labelLeft, measure);
            if (!name.isEmpty())
                text(QPoint(labelLeft, top), name, colourOf(i));
            next = top + lineHeight;
            ++shown;
        }
    }
    return d;
}

} // namespace velmora
