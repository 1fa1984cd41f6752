#pragma once

#include "core/scoreboard.h"

#include <QByteArray>
#include <QString>

#include <string_view>

// The live table's view of the game as JSON: the document served as
// etat.json and sent to every viewer after each change. The keys are French
// words like the saved game's; seats are numbered 1 to 7 as in the program,
// seat n being noms[n - 1]:
//   noms     the names of the seats shown
//   totaux   their running totals
//   donneur  the seat that deals next, null while the table is not set
//   morts    the seats that sit the next deal out
//   donnes   every deal, first to last: numero, and either "annulee": true
//            or preneur (a seat), contrat (1 prise, 2 garde, 4 garde sans
//            le chien, 6 garde contre le chien), totaux (each seat's running
//            total after the deal, null for a seat beyond the table) and
//            morts (the seats that sat it out)
namespace velmora::live {

QByteArray stateJson(const Scoreboard &board);

// Appends `text` (UTF-8; a byte sequence that is not is replaced) as a JSON
// string. Besides what JSON needs, "<", ">", "&" and the two line separators
// JSON allows but JavaScript did not are written as \u escapes, so that the
// string is also safe inside an HTML page.
void appendJsonString(QByteArray &out, std::string_view text);
void appendJsonString(QByteArray &out, const QString &text);

} // namespace velmora::live
