#pragma once

#include <QObject>

#include <vector>

class GameHistory;
class QLineEdit;
class TForm1;

// Where the main window's keys go at the table. Ctrl+Z, Ctrl+Shift+Z and
// Ctrl+Y undo and redo the game, also from a name field or the deals
// counter, unless that field holds typing not yet confirmed (Return or
// leaving the field confirms it): the keys then act on the typing, as in any
// text field. After a deal is stored, corrected or cancelled the focus is on
// "Ajouter un score", so that the next keys start the next deal instead of
// renaming a player. A name field not being edited shows the beginning of
// its name.
class GameKeys : public QObject {
    Q_OBJECT
public:
    GameKeys(TForm1 &window, GameHistory &history);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *typingField(QObject *watched) const;

    // The name fields and the deals counter, known from the start: the
    // window's members are not looked at again, as the filter still sees the
    // fields' last events while the window is being destroyed.
    std::vector<QLineEdit *> fields_;
};
