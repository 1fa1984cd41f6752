#pragma once

// A season of saved games for the benchmarks: a few evenings made once and
// played again, a minute later each time, tables of three to five with
// players drawn from a club of twelve, a week apart. Every file differs from
// every other, as the season counts a game whose bytes it read already once.
#include "benchgames.h"
#include "storage/datetimetext.h"
#include "storage/savedgame.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <cstdlib>
#include <vector>

namespace velmora::bench {

// Writes `games` games of `deals` deals into `folder`; gives their paths.
inline QStringList writeSeasonFolder(const QString &folder, int games, int deals)
{
    const char *club[] = {"Anne", "Bruno", "Claire", "Denis", "Eve", "Fanny",
                          "Gilles", "Hugo", "Inès", "Jules", "Karine", "Léo"};
    const DateTimeText dates(QLocale(QLocale::French, QLocale::France));
    std::vector<Game> evenings;
    for (int e = 0; e < 12; ++e) {
        const int nombre = 3 + e % 3;
        Game g = gameOf(deals, nombre);
        for (int n = 1; n <= nombre; ++n)
            g.JOUEUR[static_cast<std::size_t>(n)].NOMS = club[(e + n * 5) % 12];
        for (std::size_t k = 1; k < g.LESPARTIES.size(); ++k)
            g.LESPARTIES[k].QUAND += 7.0 * e;
        evenings.push_back(std::move(g));
    }
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < games; ++i) {
        const QString path = folder + QStringLiteral("/soiree%1.vms").arg(i, 4, 10, QLatin1Char('0'));
        Game g = evenings[static_cast<std::size_t>(i) % evenings.size()];
        const double later = (i / static_cast<int>(evenings.size())) / (24.0 * 60.0);
        for (std::size_t k = 1; k < g.LESPARTIES.size(); ++k)
            g.LESPARTIES[k].QUAND += later;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(savedGameText(g, dates)) < 0)
            std::abort();
        paths << path;
    }
    return paths;
}

}  // namespace velmora::bench
