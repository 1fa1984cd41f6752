#include "core/game.h"
#include "i18n/translate.h"
#include "ui/programwindows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The texts are settled before the toolkit starts and before any window
    // copies one into its captions.
    TRANSLATE();
    QApplication app(argc, argv);

    velmora::Game game;
    ProgramWindows windows(game, QApplication::arguments().mid(1));
    windows.Form1.show();
    return app.exec();
}
