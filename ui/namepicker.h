#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmora {
class Game;
}

// The name picker: a small modal dialog that lists the seats' names; the
// line chosen names the seat of one role of the deal being stored (taker,
// called partner, dead seats) or the dealer.
class TFormQui : public QDialog {
    Q_OBJECT
public:
    explicit TFormQui(velmora::Game &game, QWidget *parent = nullptr);

    // The seat whose name is the list line at `position`: the last seat
    // bearing exactly that name, 0 when none does.
    int QUI(int position) const;
    // The line chosen by the user, -1 when no line is selected.
    int selectedLine() const;

    // Puts `question` over the list; the window's title carries it too, and
    // a screen reader names the list by it.
    void setQuestion(const QString &question);

    // The picker's result when "Ok" was pressed with no line chosen; Ok with
    // a line chosen accepts, "annuler", Escape and closing reject.
    static constexpr int NoAnswer = 2;

    QFrame *Bevel1;
    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Widens the list, and the window around it, to the widest name.
    void fitToNames();
    velmora::Game &game_;
};

namespace velmora {

// The role questions asked before a deal is stored, among the seats of the
// table: at three to five seats the taker, the called partner at five
// active seats, then the dead seats; at six and seven seats the dead seats
// first, then the taker and the partner among the players of the deal. Each
// question runs the picker through the dialog seam; Ok with no answer is
// refused with the question's own message, a question cancelled (Escape,
// "annuler") returns without a word. True when every role needed was given;
// false leaves the four roles at 0 (the deal must then not be stored).
//
// When a deal is edited its stored roles are `known`: each question opens
// with that seat's line already selected, so confirming takes one key.
struct KnownRoles {
    int taker = 0;
    int partner = 0;
    int dead1 = 0;
    int dead2 = 0;
};
bool askRoles(Game &game, TFormQui &picker, QWidget *messageParent, const KnownRoles &known = {});

// "Qui donne ?": the picker offers every named seat with `current` selected.
// The seat chosen, or 0 when the user cancels or chooses nothing; the roles
// of the deal being entered are left as they were.
int askDealer(Game &game, TFormQui &picker, int current);

}  // namespace velmora
