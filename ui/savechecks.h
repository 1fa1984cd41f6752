#pragma once

#include "dialogseam.h"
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

// The save dialog, shown again (on the name last tried) while the user
// declines to write over the file chosen; nothing when it is cancelled.
std::optional<SaveTarget> chooseSaveTarget(QWidget *parent, velmora::FileDialogOptions &dialog,
                                           const velmora::KnownGameFile &known);

// Before a game with changes not saved gives way to another game or the
// window closes: "sauvegarde ?", with Yes, No and Cancel.
velmora::DialogSeam::Answer askToSaveChanges(QWidget *parent);

// What became of a game offered to be saved: it held no change, it was let
// go (No), kept as it is (Cancel), the save dialog was cancelled after Yes,
// it was saved, or it could not be written.
enum class SaveOutcome { NotNeeded, Declined, Kept, Cancelled, Saved, Failed };

// Another game may take its place: it held no change, or was let go or saved.
inline bool mayGiveWay(SaveOutcome o)
{
    return o == SaveOutcome::NotNeeded || o == SaveOutcome::Declined || o == SaveOutcome::Saved;
}
// The window may close: all but Cancel and a failed save. A save dialog
// cancelled closes it all the same, the recovery copy kept for the next start.
inline bool mayClose(SaveOutcome o) { return o != SaveOutcome::Kept && o != SaveOutcome::Failed; }

// What the window says when the game was saved but the settings file,
// which names it as the last game, could not be written.
QString settingsNotWritten(const velmora::StorageError &error);
