#pragma once

#include <QApplication>
#include <QWidget>
#include <QtTest>

// Keys as the keyboard sends them: to the focused control of the active
// window, where shortcuts and mnemonics are looked up as well.
namespace keyboard {

inline QWidget *target()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
}

// One key stroke; false when no window has the keyboard.
inline bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *w = target();
    if (!w)
        return false;
    QTest::keyClick(w, key, modifiers);
    return true;
}

// Alt and a letter: a mnemonic.
inline bool alt(Qt::Key key) { return press(key, Qt::AltModifier); }

// Typed text, one stroke per character.
inline bool type(const QString &text)
{
    QWidget *w = target();
    if (!w)
        return false;
    QTest::keyClicks(w, text);
    return true;
}

}  // namespace keyboard
