#include "gamekeys.h"

#include "gamehistory.h"
#include "mainwindow.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

bool isUndoOrRedo(const QKeyEvent *key)
{
    const QKeyCombination pressed = key->keyCombination();
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           pressed == QKeyCombination(Qt::CTRL | Qt::Key_Z) ||
           pressed == QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) ||
           pressed == QKeyCombination(Qt::CTRL | Qt::Key_Y);
}

// A long name reads from its beginning once nobody types in it.
void showBeginning(QLineEdit *field)
{
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

// Typing confirmed is the field's text: undoing in the field no longer
// reaches back into it, and the game's keys are the game's again.
void confirmTyping(QLineEdit *field)
{
    if (!field->isModified())
        return;
    const int cursor = field->cursorPosition();
    field->setText(field->text());
    field->setCursorPosition(cursor);
}

} // namespace

GameKeys::GameKeys(TForm1 &window, GameHistory &history) : QObject(&window)
{
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
        QLineEdit *name = window.nameField(seat);
        fields_.push_back(name);
        name->installEventFilter(this);
        // A name the program writes (a game loaded) shows its beginning;
        // typing leaves the cursor where it types.
        connect(name, &QLineEdit::textChanged, this, [name] {
            if (!name->isModified())
                showBeginning(name);
        });
    }
    fields_.push_back(window.Edit13);
    window.Edit13->installEventFilter(this);
    // Return on "Ajouter un score" adds the next deal.
    window.BitBtn4->setAutoDefault(true);
    connect(&history, &GameHistory::changed, window.BitBtn4, [&window] { window.BitBtn4->setFocus(); });
}

QLineEdit *GameKeys::typingField(QObject *watched) const
{
    // A field being destroyed is no line edit any more: nothing to do.
    auto *field = qobject_cast<QLineEdit *>(watched);
    return field && std::find(fields_.begin(), fields_.end(), field) != fields_.end() ? field : nullptr;
}

bool GameKeys::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *field = typingField(watched);
    if (!field)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Not claimed by the field, the keys reach the game's "Annuler" and
        // "Rétablir".
        if (!field->isModified() && isUndoOrRedo(static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            confirmTyping(field);
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            confirmTyping(field);
            showBeginning(field);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
