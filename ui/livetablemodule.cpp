// The live table's module: the program loads it the first time the table is
// asked for, and takes its window and server from here.
#include "livetablewindow.h"

extern "C" Q_DECL_EXPORT LiveTable *velmoraMakeLiveTable(const velmora::Game &game)
{
    return new LiveTableWindow(game);
}
