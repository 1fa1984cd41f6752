/*
 * Lets the user edit a copy of the game's rules and hands the result to the history. The dialog
 * never touches the game: rules() builds a fresh value from the controls, and accept() keeps the
 * dialog open until that works. The menu action runs the dialog, drops a choice that changes
 * nothing, asks first if deals exist, and only then records the old and new rules together.
 */
#include "rulesdialog.h"

#include "core/game.h"
#include "dialogseam.h"
#include "gamehistory.h"
#include "uitext.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

using velmora::Msg;
using velmora::msg;

RulesDialog::RulesDialog(const velmora::Rules &rules, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RulesDialog"));
    setWindowTitle(msg(Msg::rsreglestitre));
    auto *form = new QFormLayout(this);

    // rules() tells the sets apart by position, with index 1 as FFT, so the order of these two
    // items matters.
    ruleSet = new QComboBox(this);
    ruleSet->addItem(QString::fromUtf8(velmora::ruleSetName(velmora::RuleSet::Classique)));
    ruleSet->addItem(msg(Msg::rsreglesfft));
    ruleSet->setCurrentIndex(rules.set == velmora::RuleSet::FFT ? 1 : 0);
    ruleSet->setAccessibleName(msg(Msg::rsjeuderegles));
    form->addRow(msg(Msg::rsjeuderegles), ruleSet);

    misere = new QComboBox(this);
    // Each item carries its points as data, 0 when misère is not played; rules() reads the data
    // and never the text.
    misere->addItem(msg(Msg::rsmiseresans), 0);
    for (const int points : {10, 20})
        misere->addItem(msg(Msg::rsmiserepoints, {QString::number(points)}), points);
    // A value read from a file that the list does not offer stays chosen.
    if (misere->findData(rules.misere) < 0)
        misere->addItem(msg(Msg::rsmiserepoints, {QString::number(rules.misere)}), rules.misere);
    // The lookup finds an item by now: a value of 15 would have been added at index 3, after 0, 10
    // and 20.
    misere->setCurrentIndex(misere->findData(rules.misere));
    misere->setAccessibleName(msg(Msg::rsmiserechoix));
    form->addRow(msg(Msg::rsmiserechoix), misere);

    poignees = new QLineEdit(QString::fromStdString(velmora::poigneeValuesText(rules.poignees)), this);
    poignees->setAccessibleName(msg(Msg::rsvaleurspoignees));
    form->addRow(msg(Msg::rsvaleurspoignees), poignees);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(msg(Msg::rsok));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(msg(Msg::rsannuler));
    connect(buttons, &QDialogButtonBox::accepted, this, &RulesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RulesDialog::reject);
    form->addRow(buttons);
}

std::optional<velmora::Rules> RulesDialog::rules() const
{
    const auto values = velmora::poigneeValuesOf(poignees->text().toStdString());
    if (!values)
        return std::nullopt;
    velmora::Rules r;
    r.set = ruleSet->currentIndex() == 1 ? velmora::RuleSet::FFT : velmora::RuleSet::Classique;
    r.misere = misere->currentData().toInt();
    r.poignees = *values;
    return r;
}

void RulesDialog::accept()
{
    // Returning without calling QDialog::accept() leaves the dialog open with what was typed, so
    // the user can correct the text.
    if (!rules()) {
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                msg(Msg::rsvaleurspoigneesfausses));
        poignees->setFocus();
        return;
    }
    QDialog::accept();
}

// The action keeps references to `game`, `history` and `counter`, so all three must outlive it.
// `window` is both its parent and the context of the connection, which ends with the window.
QAction *rulesEntry(velmora::Game &game, GameHistory &history, QLineEdit &counter, QWidget *window)
{
    auto *action = new QAction(msg(Msg::rsreglesmenu), window);
    QObject::connect(action, &QAction::triggered, window, [&game, &history, &counter, window] {
        RulesDialog dialog(game.REGLES, window);
        if (velmora::dialogs().runModal(dialog) != QDialog::Accepted)
            return;
        const std::optional<velmora::Rules> chosen = dialog.rules();
        // Accepting unchanged rules ends here, so it asks nothing and adds no step to undo.
        if (!chosen || *chosen == game.REGLES)
            return;
        // Deals are numbered from 1 and entry 0 is not one of them, so a size of 1 still means
        // that no deal was played.
        const bool played = game.LESPARTIES.size() > 1;
        if (played && !velmora::dialogs().ask(window, msg(Msg::rsreglestitre), msg(Msg::rschangerregles)))
            return;
        history.recordRules(game.REGLES, *chosen, counter.text());
    });
    return action;
}
