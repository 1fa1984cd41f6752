#include "mainwindow.h"

#include "core/game.h"
#include "core/messages.h"

TForm1::TForm1(velmora::Game &game, QWidget *parent)
    : QMainWindow(parent), game_(game)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromStdString(velmora::tr(velmora::Msg::rstitreform1)));
    resize(800, 600);
}
