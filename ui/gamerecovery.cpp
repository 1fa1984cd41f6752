#include "gamerecovery.h"

#include "dialogseam.h"
#include "palettecolours.h"
#include "uitext.h"

#include "core/game.h"
#include "core/messages.h"
#include "storage/savedgame.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>


using velmora::Msg;
using velmora::msg;

GameRecovery::GameRecovery(velmora::Game &game, QMainWindow &window, ShownGame shownGame, const QString &folder)
    : QObject(&window),
      game_(game),
      window_(window),
      shownGame_(std::move(shownGame)),
      store_(std::make_unique<velmora::RecoveryStore>(folder))
{
}

GameRecovery::~GameRecovery() = default;

void GameRecovery::gameChanged()
{
    if (!game_.VMCHANGE) {
        discard();
        return;
    }
    // The table as the window shows it now is part of the game kept.
    velmora::Game shown = game_;
    velmora::KnownGameFile gameFile;
    shownGame_(shown, gameFile);
    const auto error = store_->write(shown, gameFile);
    if (!error) {
        failureShown_ = false;
        showProblem(QString());
        return;
    }
    // The box once, until a write succeeds again; the line all along.
    if (!failureShown_)
        velmora::dialogs().tell(&window_, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                error->message + QLatin1Char('\n') + msg(Msg::rsplusprotegee));
    failureShown_ = true;
    showProblem(error->message);
}

void GameRecovery::discard()
{
    store_->remove();
    // Nothing left to protect; a folder that cannot be used still says so.
    failureShown_ = false;
    const auto &problem = store_->setUpProblem();
    showProblem(problem ? problem->message : QString());
}

void GameRecovery::undoInterruptedSaves()
{
    for (const QString &file : store_->undoInterruptedSaves())
        velmora::dialogs().tell(&window_, velmora::DialogSeam::Icon::Information, msg(Msg::rsreprise),
                                velmora::interruptedSaveMessage(file));
}

std::optional<GameRecovery::Recovered> GameRecovery::offerAtStart()
{
    // Files whose save was cut by a crash get their old contents back first.
    undoInterruptedSaves();
    // The store took its name while the window was being built: a folder
    // that cannot keep the game says so from the start.
    if (const auto &problem = store_->setUpProblem())
        showProblem(problem->message);
    const auto left = store_->nextLeftCopy();
    if (!left)
        return std::nullopt;
    const QString game = left->info.gameFile.isEmpty() ? msg(Msg::rsnouvellepartie)
                                                       : QDir::toNativeSeparators(left->info.gameFile);
    const QString question = msg(Msg::rsreprendrecopie, {game, QString::number(left->info.deals),
                                                              QLocale().toString(left->changed, QLocale::ShortFormat)});
    if (velmora::dialogs().ask(&window_, msg(Msg::rsreprise), question))
        return Recovered{store_->takeLeftCopy(), left->info};
    store_->setLeftCopyAside();
    return std::nullopt;
}

void GameRecovery::showProblem(const QString &problem)
{
    problem_ = problem;
    if (problem.isEmpty()) {
        if (problemLine_)
            window_.statusBar()->hide();
        return;
    }
    if (!problemLine_) {
        problemLine_ = new QLabel(window_.statusBar());
        problemLine_->setObjectName(QStringLiteral("protectionProblem"));
        velmora::showAsWarning(problemLine_);
        window_.statusBar()->addWidget(problemLine_, 1);
    }
    problemLine_->setText(msg(Msg::rsnonprotegee, {problem}));
    window_.statusBar()->show();
}
