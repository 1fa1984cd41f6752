#include "gamerecovery.h"

#include "dialogseam.h"
#include "mainwindow.h"

#include "core/game.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

#include <algorithm>

GameRecovery::GameRecovery(velmora::Game &game, TForm1 &window) : QObject(&window), game_(game), window_(window) {}

void GameRecovery::gameChanged()
{
    if (!game_.VMCHANGE) {
        discard();
        return;
    }
    // The table as the window shows it now is part of the game kept.
    velmora::Game shown = game_;
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
        shown.JOUEUR[static_cast<std::size_t>(seat)].NOMS = window_.nameField(seat)->text().toStdString();
    shown.MORTS = static_cast<std::uint8_t>(std::max(window_.deadSelector->checkedId(), 0));
    const auto error = velmora::writeRecoveryFile(shown, window_.NEWSAVE);
    if (!error) {
        failureShown_ = false;
        return;
    }
    // Said once, not after every deal, until a write succeeds again.
    if (!failureShown_)
        velmora::dialogs().tell(&window_, velmora::DialogSeam::Icon::Error, window_.windowTitle(), error->message);
    failureShown_ = true;
}

void GameRecovery::discard() { velmora::removeRecoveryFile(); }

std::optional<velmora::RecoveryInfo> GameRecovery::offerAtStart()
{
    const std::optional<velmora::RecoveryInfo> left = velmora::readRecoveryFile();
    if (!left)
        return std::nullopt;
    if (velmora::dialogs().ask(&window_, QStringLiteral("reprise"),
                               QStringLiteral("La partie en cours n'a pas été enregistrée (%1 donnes). La reprendre ?")
                                   .arg(left->deals)))
        return left;
    velmora::setRecoveryFileAside();
    return std::nullopt;
}
