#include "namepicker.h"

#include "core/game.h"
#include "dialogseam.h"
#include "mnemonic.h"
#include "standardicon.h"
#include "uitext.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <initializer_list>

namespace {

QString seatName(const velmora::Game &game, int seat)
{
    return QString::fromStdString(game.JOUEUR[static_cast<std::size_t>(seat)].NOMS);
}

}  // namespace

TFormQui::TFormQui(velmora::Game &game, QWidget *parent)
    : QDialog(parent), game_(game)
{
    using velmora::Msg;
    setObjectName(QStringLiteral("FormQui"));
    setFixedSize(317, 214);
    setFont(velmora::dialogFont(11));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 300, 161);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(velmora::dialogFont(13));
    // Wide enough for the longest question without clipping it.
    Label1->setGeometry(40, 24, 237, 17);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(66, 48, 185, 112);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    ListBox1->addItem(QStringLiteral("..."));
    ListBox1->installEventFilter(this);

    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(80, 176, 77, 27);
    OKBtn->setIcon(velmora::standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setDefault(true);

    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(162, 176, 77, 27);
    CancelBtn->setIcon(velmora::standardIcon(QStyle::SP_DialogCancelButton));
    CancelBtn->setAutoDefault(false);

    setTabOrder(ListBox1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(OKBtn, &QPushButton::clicked, this, &TFormQui::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TFormQui::CancelBtnClick);

    setQuestion(velmora::msg(Msg::rsquitaitlepre));
    ListBox1->setAccessibleDescription(velmora::msg(Msg::rsselectionneznom));
    const QStringList captions = velmora::withMnemonics(
        {{velmora::msg(Msg::rsok), QStringLiteral("o")}, {velmora::msg(Msg::rsannuler), QStringLiteral("a")}});
    OKBtn->setText(captions.at(0));
    CancelBtn->setText(captions.at(1));
}

void TFormQui::setQuestion(const QString &question)
{
    Label1->setText(question);
    ListBox1->setAccessibleName(question);
    setWindowTitle(velmora::msg(velmora::Msg::rstitrequestion, {question}));
}

void TFormQui::fitToNames()
{
    // Laid out for names of ordinary length; a longer one is shown whole,
    // the list and the window growing around it as far as the screen allows.
    constexpr int kWidth = 317;
    constexpr int kListWidth = 185;
    const int needed = ListBox1->sizeHintForColumn(0) + 2 * ListBox1->frameWidth() +
                       ListBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBox1) + 4;
    int extra = std::max(0, needed - kListWidth);
    if (const QScreen *s = screen())
        extra = std::min(extra, std::max(0, s->availableGeometry().width() - kWidth - 40));
    setFixedSize(kWidth + extra, 214);
    Bevel1->setGeometry(8, 8, 300 + extra, 161);
    Label1->setGeometry(40 + extra / 2, 24, 237, 17);
    ListBox1->setGeometry(66, 48, kListWidth + extra, 112);
    OKBtn->setGeometry(80 + extra / 2, 176, 77, 27);
    CancelBtn->setGeometry(162 + extra / 2, 176, 77, 27);
}

void TFormQui::showEvent(QShowEvent *event)
{
    fitToNames();
    QDialog::showEvent(event);
    // A line already chosen (the taker again for the partner) stays chosen
    // and current; otherwise the first line is current but not chosen, so
    // that Down chooses it.
    const int chosen = selectedLine();
    // Each question starts a fresh search by typed letters: what was typed
    // for the question before must not run on into this one. An empty
    // search resets it, but may move the current line: it is set below.
    ListBox1->keyboardSearch(QString());
    if (chosen >= 0) {
        ListBox1->setCurrentRow(chosen, QItemSelectionModel::ClearAndSelect);
    } else if (ListBox1->count() > 0) {
        ListBox1->clearSelection();
        ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    ListBox1->setFocus(Qt::OtherFocusReason);
}

bool TFormQui::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress && selectedLine() < 0) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With nothing chosen yet, the first Up or Down chooses the current
        // line instead of moving past it.
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && ListBox1->count() > 0) {
            const int line = ListBox1->currentRow() >= 0 ? ListBox1->currentRow() : 0;
            ListBox1->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TFormQui::selectedLine() const
{
    const QList<QListWidgetItem *> chosen = ListBox1->selectedItems();
    return chosen.isEmpty() ? -1 : ListBox1->row(chosen.first());
}

int TFormQui::QUI(int position) const
{
    const QListWidgetItem *line = ListBox1->item(position);
    if (!line)
        return 0;
    int seat = 0;
    for (int n = 1; n <= velmora::kMaxSeats; ++n) {
        if (seatName(game_, n) == line->text())
            seat = n;
    }
    return seat;
}

void TFormQui::OKBtnClick()
{
    using velmora::Msg;
    if (selectedLine() < 0) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, velmora::msg(Msg::rserreur),
                                QLatin1Char('"') + velmora::msg(Msg::rsvousdevezrpo) + QLatin1Char('"'));
        done(NoAnswer);
        return;
    }
    done(QDialog::Accepted);
}

void TFormQui::CancelBtnClick() { done(QDialog::Rejected); }

namespace velmora {
namespace {

// Refills the picker with the named seats up to `lastSeat` other than those
// given.
void offerNames(const Game &game, TFormQui &picker, std::initializer_list<int> leftOut, int lastSeat)
{
    picker.ListBox1->clear();
    for (int n = 1; n <= lastSeat; ++n) {
        if (std::find(leftOut.begin(), leftOut.end(), n) != leftOut.end())
            continue;
        const QString name = seatName(game, n);
        if (!name.isEmpty())
            picker.ListBox1->addItem(name);
    }
}

enum class Answer { Given, Missing, Cancelled };

// Puts `question` with the line of `knownSeat` selected (the line selected
// before is kept when none is known); `seat` receives the seat chosen.
Answer ask(TFormQui &picker, Msg question, int knownSeat, std::uint8_t &seat)
{
    picker.setQuestion(msg(question));
    for (int line = 0; knownSeat != 0 && line < picker.ListBox1->count(); ++line) {
        if (picker.QUI(line) == knownSeat) {
            picker.ListBox1->setCurrentRow(line);
            break;
        }
    }
    const int result = dialogs().runModal(picker);
    if (result == QDialog::Accepted) {
        const int line = picker.selectedLine();
        seat = static_cast<std::uint8_t>(line >= 0 ? picker.QUI(line) : 0);
        return seat != 0 ? Answer::Given : Answer::Missing;
    }
    return result == TFormQui::NoAnswer ? Answer::Missing : Answer::Cancelled;
}

}  // namespace

bool askRoles(Game &game, TFormQui &picker, QWidget *messageParent, const KnownRoles &known)
{
    game.TPRENEUR = game.TAPPELE = game.TMORT1 = game.TMORT2 = 0;
    // Only the seats of the table play: a name typed beyond an empty seat
    // takes no part in the deal.
    const int seats = std::max(game.seatsInUse(), 3);
    const auto offer = [&](std::initializer_list<int> leftOut) { offerNames(game, picker, leftOut, seats); };
    // One role asked; a question left unanswered is refused with its
    // message, a question the user backs out of (Escape, "annuler") goes
    // back to the score entry dialog without a word. Either way no role is
    // kept.
    const auto role = [&](Msg question, int knownSeat, std::uint8_t &seat, Msg refusal) {
        const Answer answer = ask(picker, question, knownSeat, seat);
        if (answer == Answer::Given)
            return true;
        if (answer == Answer::Missing)
            dialogs().tell(messageParent, DialogSeam::Icon::Error, msg(Msg::rserreur), msg(refusal));
        game.TPRENEUR = game.TAPPELE = game.TMORT1 = game.TMORT2 = 0;
        return false;
    };
    const auto takerAndPartner = [&] {
        if (!role(Msg::rsquitaitlepre, known.taker, game.TPRENEUR, Msg::rsvousnavezpas3))
            return false;
        // The same list again, the taker's line still selected: choosing
        // him means he called himself.
        return game.NOMBRE != 5 || role(Msg::rsquitenezavec, known.partner, game.TAPPELE, Msg::rsvousnavezpas4);
    };
    const auto deadSeats = [&](int first, int second) {
        offer({first, second});
        if (game.MORTS >= 1 && !role(Msg::rsquijouaitlem, known.dead1, game.TMORT1, Msg::rsvousnavezpas5))
            return false;
        offer({game.TMORT1, first, second});
        return game.MORTS < 2 || role(Msg::rssecondmort, known.dead2, game.TMORT2, Msg::rsvousnavezpas6);
    };

    // At six and seven seats the table says first who sits out (the dealer
    // and the seat facing him), then the taker and his partner among those
    // who play. At three to five seats the taker comes first.
    if (seats >= 6) {
        if (!deadSeats(0, 0))
            return false;
        offer({game.TMORT1, game.TMORT2});
        return takerAndPartner();
    }
    offer({});
    return takerAndPartner() && deadSeats(game.TPRENEUR, game.TAPPELE);
}

int askDealer(Game &game, TFormQui &picker, int current)
{
    // Every named seat may deal.
    offerNames(game, picker, {}, kMaxSeats);
    std::uint8_t seat = 0;
    return ask(picker, Msg::rsquidonne, current, seat) == Answer::Given ? seat : 0;
}

}  // namespace velmora
