#include "gamerecovery.h"

#include "dialogseam.h"
#include "mainwindow.h"
#include "uitext.h"

#include "core/game.h"
#include "core/messages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStatusBar>

#include <algorithm>

using velmora::Msg;
using velmora::msg;

namespace {

QString filled(Msg m, const QStringList &args)
{
    std::vector<std::string> parts;
    for (const QString &a : args)
        parts.push_back(a.toStdString());
    return QString::fromStdString(velmora::fill(velmora::tr(m), parts));
}

}  // namespace

GameRecovery::GameRecovery(velmora::Game &game, TForm1 &window, const QString &folder)
    : QObject(&window), game_(game), window_(window), store_(std::make_unique<velmora::RecoveryStore>(folder))
{
    if (const auto &problem = store_->setUpProblem())
        showProblem(problem->message);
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
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
        shown.JOUEUR[static_cast<std::size_t>(seat)].NOMS = window_.nameField(seat)->text().toStdString();
    shown.MORTS = static_cast<std::uint8_t>(std::max(window_.deadSelector->checkedId(), 0));
    const auto error = store_->write(shown, window_.NEWSAVE);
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

std::optional<GameRecovery::Recovered> GameRecovery::offerAtStart()
{
    const auto left = store_->nextLeftCopy();
    if (!left)
        return std::nullopt;
    const QString game = left->info.gameFile.isEmpty() ? msg(Msg::rsnouvellepartie)
                                                       : QDir::toNativeSeparators(left->info.gameFile);
    const QString question = filled(Msg::rsreprendrecopie, {game, QString::number(left->info.deals),
                                                              QLocale().toString(left->changed, QLocale::ShortFormat)});
    if (velmora::dialogs().ask(&window_, QStringLiteral("reprise"), question))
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
        problemLine_->setStyleSheet(QStringLiteral("color: #b00000;"));
        window_.statusBar()->addWidget(problemLine_, 1);
    }
    problemLine_->setText(filled(Msg::rsnonprotegee, {problem}));
    window_.statusBar()->show();
}
