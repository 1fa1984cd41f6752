#pragma once

#include "ui/graphdrawing.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <vector>

// The drawing of the season's graph: one curve per player, game after game,
// of his points or of his rating, for any number of players.
namespace velmora {

// `count` colours told apart for the curves of as many players, on a
// background of colour `background`: hues spread around the colour wheel,
// lightness taken from the background's (dark curves on a light window,
// light ones on a dark window), each with a contrast of at least 3:1
// against the background.
std::vector<QColor> distinctColours(int count, const QColor &background);

// What one painting of the season's graph draws: the legend (every player's
// colour and name) in rows along the top, the axes with the extreme values
// and 0, the game numbers under the plot, one curve per player, and the
// names at the ends of the curves, moved apart so that none covers another;
// a name that finds no room there is left to the legend. Every mark lies
// inside the area.
GraphDrawing seasonGraphDrawing(QSize area, const std::vector<std::vector<double>> &curves, const QStringList &names,
                                const std::vector<QColor> &colours, const TextMeasure &measure, const QColor &ink,
                                int decimals);

// The rectangle a text mark covers.
QRect markRect(const GraphMark &mark, const TextMeasure &measure);

} // namespace velmora
