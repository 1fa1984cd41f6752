#pragma once

#include "core/rules.h"

#include <QDialog>

class GameHistory;
class QAction;
class QComboBox;
class QLineEdit;
namespace velmora {
class Game;
}

// "Règles de la partie": the rule set (classique or FFT), the misère (not
// played, 10 or 20 points) and the poignées' values of the game.
class RulesDialog : public QDialog {
    Q_OBJECT
public:
    explicit RulesDialog(const velmora::Rules &rules, QWidget *parent = nullptr);

    // The rules as chosen; nothing while the poignées' values cannot be read.
    std::optional<velmora::Rules> rules() const;

    QComboBox *ruleSet;
    QComboBox *misere;
    QLineEdit *poignees;

public slots:
    void accept() override;
};

// "Partie" > "Règles de la partie...": chosen freely before the first deal;
// with deals played, a change is asked first, then kept as one step that
// can be undone and the whole game is scored again. `counter`: the main
// window's deals counter. Returns the menu entry, owned by `window`.
QAction *rulesEntry(velmora::Game &game, GameHistory &history, QLineEdit &counter, QWidget *window);
