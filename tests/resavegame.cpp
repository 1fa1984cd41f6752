// Loads the saved game FROM and saves it into TO as the program does, under
// the regional settings of its environment: the tests start it with LC_ALL
// set to another region each time.
#include "storage/savedgame.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <variant>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: velmora_resavegame FROM TO\n", stderr);
        return 2;
    }
    velmora::Game game;
    const auto loaded = velmora::CHARGE(game, args[1]);
    if (const auto *error = std::get_if<velmora::StorageError>(&loaded)) {
        std::fprintf(stderr, "%s\n", qPrintable(error->why()));
        return 1;
    }
    if (const auto error = velmora::SAUVE(game, args[2])) {
        std::fprintf(stderr, "%s\n", qPrintable(error->why()));
        return 1;
    }
    return 0;
}
