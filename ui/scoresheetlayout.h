#pragma once

#include "core/scoresheet.h"
#include "core/statistics.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace velmora {

class Game;

// Everything the printed score sheet shows: the deals' lines and the game's
// statistics, with the name of the game's file for its title.
struct SheetSource {
    QString gameName;
    ScoreSheet sheet;
    StatisticsTable statistics;
};

// The sheet of `game`, saved as `gamePath` (empty when never saved).
SheetSource sheetSource(const Game &game, const QString &gamePath);

// Portrait up to five players; six or seven players' columns need the width
// of a landscape page.
QPageLayout::Orientation sheetOrientation(int seats);
// The page the sheet asks for on `paper`: its orientation and margins.
QPageLayout sheetPageLayout(int seats, QPageSize::PageSizeId paper = QPageSize::A4);

// Draws the whole sheet on `device`, one page after another: the title, the
// deals' table with its carried sums, the total, the bilans, the ranking and
// the check of the bilans, then the graph of the running totals and the
// statistics table. The device's page layout is used as it stands. Returns
// the number of pages drawn, 0 when the device could not be drawn on.
int paintScoreSheet(QPagedPaintDevice &device, const SheetSource &source);

// Writes the sheet as a PDF file at `path` on `paper`, replacing an existing
// file only once the new one is complete. Returns the message to show when
// the file cannot be written.
std::optional<QString> writeScoreSheetPdf(const QString &path, const SheetSource &source,
                                          QPageSize::PageSizeId paper = QPageSize::A4);

// The face the sheet is drawn in: one the program already depends on, so
// that the PDF embeds it.
QString sheetFontFamily();

}  // namespace velmora
