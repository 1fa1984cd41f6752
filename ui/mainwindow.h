#pragma once

#include <QMainWindow>

namespace velmora {
class Game;
}

// The main window: the seats, the running totals and the deals grid.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(velmora::Game &game, QWidget *parent = nullptr);

private:
    velmora::Game &game_;
};
