#pragma once

#include "storage/filestamp.h"
#include "storage/savedgame.h"

#include <QString>

#include <optional>

class QWidget;

// The questions asked once a file is chosen to save the game into, before
// anything is written: whether to write over a file another program changed
// since the game was loaded from it or saved into it, and whether to replace
// a file that holds no game.
struct SaveTarget {
    QString path;
    velmora::SaveOver over = velmora::SaveOver::KeepOthers;
};

// Nothing when the user answers No to a question: the save dialog is then
// shown again to choose another name.
std::optional<SaveTarget> checkBeforeSaving(QWidget *parent, const QString &path, const velmora::KnownGameFile &known);

// What the window says when the game was saved but the settings file,
// which names it as the last game, could not be written.
QString settingsNotWritten(const velmora::StorageError &error);
