#include "core/game.h"
#include "ui/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    velmora::Game game;
    TForm1 Form1(game);
    Form1.show();
    return app.exec();
}
