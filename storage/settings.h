#pragma once

#include "storage/inidocument.h"
#include "storage/storageerror.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace velmora {

// The settings file "Velmora.ini": the last saved game and the addresses of
// the web pages in section "general", the recent games in section
// "recents". It lives in the user's configuration folder,
// $XDG_CONFIG_HOME/velmora (~/.config/velmora by default). Earlier versions
// kept it in the working directory: that file is still read for every key
// the new one lacks, and never written again.
struct SettingsPlace {
    // One file alone, read and written: no earlier file to fall back on.
    SettingsPlace(QString file_) : file(std::move(file_)) {}
    SettingsPlace(QString file_, QString formerFile_) : file(std::move(file_)), formerFile(std::move(formerFile_)) {}

    QString file;        // read first, and the only one written
    QString formerFile;  // read for the keys `file` lacks; empty for none
};

// The user's settings file, with the working directory's "Velmora.ini" of
// earlier versions behind it.
SettingsPlace settingsPlace();

// Both files as they stand, read once, for reading several keys.
class SettingsReading {
public:
    explicit SettingsReading(const SettingsPlace &place = settingsPlace());
    // The text of `key` in `section`: from the settings file, else from the
    // earlier one; `defaultValue` when neither has the key. A missing or
    // unreadable file reads as an empty one.
    QString text(QByteArrayView section, QByteArrayView key, const QString &defaultValue = QString()) const;

private:
    IniDocument current_;
    IniDocument former_;
};

// What `change` makes of the settings file, written back keeping everything
// else it holds; its folder is made first when missing. The earlier file is
// never written.
std::optional<StorageError> changeSettings(const std::function<void(IniDocument &)> &change,
                                           const SettingsPlace &place = settingsPlace());

// "sauvegarde": the path of the game saved last; empty when the file or the
// key is missing or the file cannot be read.
QString readLastSavedGame(const SettingsPlace &place = settingsPlace());
// Records `gamePath` as "sauvegarde", keeping everything else the file holds.
// A path holding a control character (a line end) is refused: the file is
// left as it was and the error says why.
std::optional<StorageError> writeLastSavedGame(const QString &gamePath, const SettingsPlace &place = settingsPlace());

// "siteweb": the program's web site, "https://velmora.example.org/" unless set.
QString readWebSiteAddress(const SettingsPlace &place = settingsPlace());
// "regles": the page of the game's rules, "https://www.fftarot.fr/" unless set.
QString readRulesAddress(const SettingsPlace &place = settingsPlace());

// True when `text` holds a control character (a line end, a tab): a value
// the settings file cannot keep, as its line would not read back.
bool holdsControlCharacter(const QString &text);

// "apparence": the look of the windows, "auto" (the desktop's), "clair" or
// "sombre"; any other value, or none, reads as "auto".
enum class AppearanceChoice { Auto, Light, Dark };
AppearanceChoice readAppearance(const SettingsPlace &place = settingsPlace());
// Records the look as "apparence", keeping everything else the file holds.
std::optional<StorageError> writeAppearance(AppearanceChoice choice, const SettingsPlace &place = settingsPlace());

}  // namespace velmora
