/*
 * Turns a saved game into comma-separated text. EXPORTDONNEES reads the file into an IniDocument,
 * csvOfGame writes the header and asks dealLine for each visible deal, and the result replaces the
 * output file. Values the document holds are preferred, and those it lacks are worked out from the
 * deal and the game's rules. The titles in csvOfGame and the fields in dealLine must stay in the
 * same order and number.
 */
#include "csvexport.h"

#include "core/game.h"
#include "core/arith.h"
#include "core/scoring.h"
#include "storage/datetimetext.h"
#include "storage/dealmoment.h"
#include "storage/inidocument.h"
#include "storage/savedgame.h"
#include "storage/savefile.h"

#include "storage/csvfields.h"

#include <QFileInfo>

#include <algorithm>

namespace velmora {
namespace {

using csv::addNumber;
using csv::addText;

// Several poignées, under the federation's rules: "simple + double
// (défense)", the attack's first.
QByteArray poigneesText(const TCALCUL &d)
{
    static const char *const kinds[] = {"simple", "double", "triple"};
    QByteArray text;
    // A count of n writes the kind n times. One simple and one double for the attack with one
    // simple for the defence give "simple + double + simple (défense)".
    const auto add = [&](const PoigneeCounts &counts, const char *side) {
        for (int k = 0; k < kPoigneeKinds; ++k) {
            for (int n = 0; n < counts[static_cast<std::size_t>(k)]; ++n) {
                if (!text.isEmpty())
                    text += " + ";
                text += kinds[k];
                text += side;
            }
        }
    };
    add(d.POIGNEES, "");
    add(d.POIGNEESDEFENSE, " (défense)");
    return text;
}

QByteArray poigneeText(const TCALCUL &d)
{
    // The counted form takes precedence; the three flags are read only when it is empty, the
    // highest kind first.
    if (const QByteArray several = poigneesText(d); !several.isEmpty())
        return several;
    if (d.TRIPLE)
        return QByteArrayLiteral("triple");
    if (d.DOUBLE)
        return QByteArrayLiteral("double");
    if (d.SIMPLE)
        return QByteArrayLiteral("simple");
    return {};
}

QByteArray chelemText(const TCALCUL &d)
{
    // The defence's slam is tested first, so it hides CHELEMOK when both are set.
    if (d.CHELEMDEFENSE)
        return d.ANNONCECHELEM ? QByteArrayLiteral("annoncé, réalisé par la défense")
                               : QByteArrayLiteral("réalisé par la défense");
    if (d.ANNONCECHELEM && d.CHELEMOK)
        return QByteArrayLiteral("annoncé et réalisé");
    if (d.CHELEMOK)
        return QByteArrayLiteral("réalisé");
    if (d.ANNONCECHELEM)
        return QByteArrayLiteral("annoncé");
    return {};
}

QByteArray dealLine(const IniDocument &doc, std::int32_t number, const TableSize &table, const Rules &rules,
                    const DateTimeText &dates)
{
    const QByteArray s = QByteArray::number(number);
    const TCALCUL d = readDeal(doc, number, dates);
    auto text = [&](const char *key) { return doc.textBytes(s, key).value_or(QByteArray()); };

    QByteArray line;
    addText(line, dealMomentText(d, dates).toUtf8());
    addText(line, text("preneur"));
    addNumber(line, doc.readInteger(s, "attaque", 0));
    addNumber(line, doc.readInteger(s, "defense", 0));
    addText(line, text("contrat"));
    addNumber(line, doc.readInteger(s, "nbbouts", 0));
    addText(line, text("petitaubout"));
    // The text stored under the key is used when there is one; the deal's own fields only fill in
    // for a missing key.
    addText(line, doc.textBytes(s, "poignee").value_or(poigneeText(d)));
    addText(line, doc.textBytes(s, "chelem").value_or(chelemText(d)));

    // Each player's share by the game's rules, misères included.
    const DealShares shares =
        dealShares(d, CALCULSCORE(d, table.nombre, rules).L, table.nombre, table.morts, rules);
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        // A share stored for the seat overrides the computed one. If it is stored but does not
        // parse as an integer, the field is 0, not the computed share.
        const std::optional<QByteArray> given = doc.value(s, QByteArray::number(seat));
        addNumber(line, given ? IniDocument::parseInteger(*given).value_or(0)
                              : clamp32(shares[static_cast<std::size_t>(seat)]));
    }
    return line;
}

}  // namespace

QByteArray csvOfGame(const IniDocument &doc, const DateTimeText &dates)
{
    QByteArray header;
    for (const char *title : {"heure", "preneur", "attaque", "défense", "contrat", "nombre de bouts",
                              "petit au bout", "poignée", "chelem"})
        addText(header, title);
    // Every line has kMaxSeats seat columns whatever the size of the table, so dealLine runs over
    // the same range.
    for (int seat = 1; seat <= kMaxSeats; ++seat)
        addText(header, readSeatName(doc, seat));

    QByteArray out = header + "\r\n";
    const TableSize table = readTableSize(doc);
    const Rules rules = readRules(doc);
    const std::int32_t count = readDealCount(doc);
    for (std::int32_t i = 1; i <= count; ++i) {
        // A deal without the key counts as visible. The number of a skipped deal is not given to
        // another.
        if (!doc.readFlag(QByteArray::number(i), "visible", true))
            continue;
        out += dealLine(doc, i, table, rules, dates);
        out += "\r\n";
    }
    return out;
}

std::optional<StorageError> EXPORTDONNEES(const QString &gamePath, const QString &outPath)
{
    IniDocument doc;
    // The game is read before the output is touched, so a failed read leaves an earlier export as
    // it was.
    if (auto error = doc.readFileIfPresent(gamePath))
        return error;
    if (const auto error = replaceFile(outPath, csvOfGame(doc, DateTimeText())))
        return fileError(Msg::rsenregistrementimpossible, outPath, *error);
    return std::nullopt;
}

}  // namespace velmora
