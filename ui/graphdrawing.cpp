#include "graphdrawing.h"

#include "colourcontrast.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <limits>

namespace velmora {
namespace {

int clampInt(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

PlottedTotals plottedTotals(const std::function<QString(int, int)> &cell, int seats, int deals, int gridRows)
{
    PlottedTotals totals(static_cast<std::size_t>(std::max(seats, 0)));
    // Rows the grid does not have are empty cells: they repeat the last
    // value, so only the rows that exist need reading.
    const int rows = std::min(deals, gridRows - 1);
    for (int n = 1; n <= seats; ++n) {
        auto &values = totals[static_cast<std::size_t>(n - 1)];
        std::int32_t value = 0;
        for (int m = 1; m <= rows; ++m) {
            const QString text = cell(n, m).trimmed();
            bool ok = false;
            const int read = text.toInt(&ok);
            if (ok)
                value = read;
            values.push_back(value);
        }
    }
    return totals;
}

std::int32_t plottedValue(const PlottedTotals &totals, int n, int m)
{
    if (n < 1 || static_cast<std::size_t>(n) > totals.size() || m < 1)
        return 0;
    const auto &values = totals[static_cast<std::size_t>(n - 1)];
    if (values.empty())
        return 0;
    return static_cast<std::size_t>(m) <= values.size() ? values[static_cast<std::size_t>(m - 1)] : values.back();
}

GraphScale graphScale(QSize area, int nbxy, std::int32_t maxpt, std::int32_t minpt, int maxTextWidth,
                      int minTextWidth)
{
    GraphScale s;
    s.MAXX = area.width() - 1;
    s.MAXY = area.height() - 1;
    s.NBXY = std::max(nbxy, 0);
    s.MAXPT = std::max(maxpt, 0);
    s.MINPT = std::min(minpt, 0);
    s.MINX = maxTextWidth;
    if (minTextWidth > s.MINX)
        s.MINX = minTextWidth;
    // Without deals to draw, the whole width stands for one deal.
    s.INCREMENT = s.NBXY > 0 ? (s.MAXX - s.MINX) / s.NBXY : s.MAXX - s.MINX;
    if (s.INCREMENT < 2)
        s.INCREMENT = 2;
    const std::int64_t range = std::int64_t{s.MAXPT} - s.MINPT;
    if (range > 0)
        s.Y0 = clampInt(s.MAXY - (-std::int64_t{s.MAXY} * s.MINPT) / range);
    else
        s.Y0 = s.MAXY / 2;
    return s;
}

QPoint graphVertex(const GraphScale &s, int n, int m, std::int32_t v)
{
    const std::int64_t range = std::int64_t{s.MAXPT} - s.MINPT;
    const std::int64_t x = std::int64_t{s.MINX} + std::int64_t{s.INCREMENT} * m + n;
    const std::int64_t y =
        range > 0 ? std::int64_t{s.MAXY} + n - ((std::int64_t{v} - s.MINPT) * s.MAXY) / range : s.Y0 + n;
    return QPoint(clampInt(x), clampInt(y));
}

int graphDealAt(const GraphScale &s, int x) { return clampInt((std::int64_t{x} - s.MINX) / s.INCREMENT + 1); }

QColor seatColour(int n)
{
    // Saturated colours of middle lightness: each stands out as well on a
    // white page as on a dark window, and no two share a hue.
    static const std::array<QColor, 7> colours = {QColor(40, 110, 220), QColor(220, 60, 40),  QColor(30, 145, 60),
                                                  QColor(160, 80, 200), QColor(215, 125, 0),  QColor(0, 150, 160),
                                                  QColor(210, 50, 140)};
    if (n < 1 || n > 7)
        return Qt::black;
    return colours[static_cast<std::size_t>(n - 1)];
}

namespace {

// The length of a colour sample in the legend, and the room between entries.
constexpr int kSample = 16;
constexpr int kLegendGap = 12;
constexpr int kMaxSeatShift = 7;

// The top edges of labels `height` high that want to stand at `wanted`,
// moved as little as they must so that none covers another, all within
// `top` to `bottom` when they fit there.
std::vector<int> spreadLabels(const std::vector<int> &wanted, int height, int top, int bottom)
{
    std::vector<std::size_t> order(wanted.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&wanted](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
    std::vector<int> placed(wanted.size());
    int next = top;
    for (const std::size_t i : order) {
        placed[i] = std::max(wanted[i], next);
        next = placed[i] + height;
    }
    // Pushed past the bottom: moved back up, each above the one below it.
    int limit = bottom - height;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        placed[*it] = std::max(std::min(placed[*it], limit), top);
        limit = placed[*it] - height;
    }
    return placed;
}

// Every how many deals a number is written under the axis: the first of 1,
// 2, 5, 10, 20, 50... whose numbers leave room between them.
int numberStep(int increment, int numberWidth)
{
    for (std::int64_t step = 1;; step *= 10) {
        for (const int factor : {1, 2, 5}) {
            const std::int64_t s = step * factor;
            if (s * increment >= numberWidth + 6 || s >= std::numeric_limits<int>::max() / 10)
                return static_cast<int>(s);
        }
    }
}

}  // namespace

GraphDrawing graphDrawing(QSize area, int nbxy, const PlottedTotals &totals, const QStringList &names,
                          const TextMeasure &measure, const QColor &ink, const QColor &paper)
{
    const auto lineColour = [&paper](int n) {
        return paper.isValid() ? readableOn(seatColour(n), paper, kMarkContrast) : seatColour(n);
    };
    const auto nameColour = [&paper](int n) {
        return paper.isValid() ? readableOn(seatColour(n), paper, kTextContrast) : seatColour(n);
    };
    std::int32_t maxpt = 0;
    std::int32_t minpt = 0;
    for (const auto &values : totals) {
        for (const std::int32_t v : values) {
            maxpt = std::max(maxpt, v);
            minpt = std::min(minpt, v);
        }
    }
    const int seats = static_cast<int>(totals.size());
    const auto nameOf = [&names](int n) { return n - 1 < names.size() ? names.at(n - 1) : QString(); };
    const int lineHeight = std::max(measure.height, 1);

    GraphDrawing d;
    const auto text = [&d](QPoint at, const QString &t, const QColor &c) {
        d.marks.push_back({GraphMark::Kind::Text, at, at, t, c});
    };
    const auto line = [&d](QPoint from, QPoint to, const QColor &c) {
        d.marks.push_back({GraphMark::Kind::Line, from, to, QString(), c});
    };

    // The legend along the top, in as many rows as the width needs.
    int legendRows = 0;
    int x = area.width();
    std::vector<QPoint> legendAt(static_cast<std::size_t>(seats));
    int widestName = 0;
    for (int n = 1; n <= seats; ++n) {
        const int nameWidth = measure.width(nameOf(n));
        widestName = std::max(widestName, nameWidth);
        const int entry = kSample + 4 + nameWidth + kLegendGap;
        if (x + entry > area.width() && x > 1) {
            ++legendRows;
            x = 1;
        }
        legendAt[static_cast<std::size_t>(n - 1)] = QPoint(x, 1 + (legendRows - 1) * (lineHeight + 2));
        x += entry;
    }
    const int legendHeight = legendRows > 0 ? legendRows * (lineHeight + 2) + 4 : 0;
    // The deal numbers stand below the lowest vertex, which lies up to seven
    // pixels under the plot (each seat's curve is shifted by its seat).
    const int numbersHeight = lineHeight + 4 + kMaxSeatShift;
    const int labelsWidth = seats > 0 ? widestName + 8 : 0;
    d.plot = QRect(0, legendHeight, std::max(area.width() - labelsWidth, 2),
                   std::max(area.height() - legendHeight - numbersHeight, 2));
    const QPoint origin = d.plot.topLeft();

    const QString maxText = QString::number(maxpt);
    const QString minText = QString::number(minpt);
    d.scale = graphScale(d.plot.size(), nbxy, maxpt, minpt, measure.width(maxText), measure.width(minText));
    const GraphScale &s = d.scale;

    for (int n = 1; n <= seats; ++n) {
        const QPoint at = legendAt[static_cast<std::size_t>(n - 1)];
        const int middle = at.y() + lineHeight / 2;
        line(QPoint(at.x(), middle), QPoint(at.x() + kSample, middle), lineColour(n));
        line(QPoint(at.x(), middle + 1), QPoint(at.x() + kSample, middle + 1), lineColour(n));
        text(QPoint(at.x() + kSample + 4, at.y()), nameOf(n), nameColour(n));
    }

    // With nothing to plot the extreme labels would only repeat the zero.
    if (s.hasCurves())
        text(origin + QPoint(1, 1), maxText, ink);
    text(origin + QPoint(1, s.Y0), QStringLiteral("0"), ink);
    if (s.hasCurves())
        text(origin + QPoint(1, s.MAXY - measure.height), minText, ink);
    line(origin + QPoint(s.MINX, 1), origin + QPoint(s.MINX, s.MAXY), ink);
    line(origin + QPoint(s.MINX, s.Y0), origin + QPoint(s.MAXX, s.Y0), ink);
    if (!s.hasCurves())
        return d;

    // The deal numbers under the plot, as many as leave room between them.
    const int numbersTop = d.plot.bottom() + 3 + kMaxSeatShift;
    const int step = numberStep(s.INCREMENT, measure.width(QString::number(s.NBXY)));
    for (std::int64_t m = step; m <= s.NBXY; m += step) {
        const QString number = QString::number(m);
        const std::int64_t centre = std::int64_t{s.MINX} + std::int64_t{s.INCREMENT} * m;
        const int left = clampInt(centre - measure.width(number) / 2);
        if (left + measure.width(number) > area.width() || centre > s.MAXX)
            break;
        line(QPoint(clampInt(centre), d.plot.bottom() - 1), QPoint(clampInt(centre), d.plot.bottom() + 1), ink);
        text(QPoint(left, numbersTop), number, ink);
    }

    std::vector<int> ends(static_cast<std::size_t>(seats));
    for (int n = 1; n <= seats; ++n) {
        const QColor colour = lineColour(n);
        QPoint from = origin + QPoint(s.MINX, s.Y0);
        QPoint last = from;
        for (int m = 1; m <= s.NBXY; ++m) {
            const QPoint vertex = origin + graphVertex(s, n, m, plottedValue(totals, n, m));
            line(from, vertex, colour);
            from = vertex;
            // Every later vertex lies further right, outside the drawing.
            if (vertex.x() > s.MAXX)
                break;
            last = vertex;
        }
        ends[static_cast<std::size_t>(n - 1)] = last.y() - lineHeight / 2;
    }
    // Each name at the end of its curve, beside the plot.
    const std::vector<int> tops = spreadLabels(ends, lineHeight, d.plot.top(), d.plot.bottom() + 1);
    for (int n = 1; n <= seats; ++n)
        text(QPoint(d.plot.right() + 5, tops[static_cast<std::size_t>(n - 1)]), nameOf(n), nameColour(n));
    return d;
}

void paintGraph(QPainter &p, const GraphDrawing &drawing)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const GraphMark &mark : drawing.marks) {
        p.setPen(QPen(mark.colour, 1));
        if (mark.kind == GraphMark::Kind::Line)
            p.drawLine(mark.from, mark.to);
        else
            p.drawText(QPoint(mark.from.x(), mark.from.y() + p.fontMetrics().ascent()), mark.text);
    }
}

}  // namespace velmora
