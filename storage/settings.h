#pragma once

#include "storage/storageerror.h"

#include <QString>

#include <optional>

namespace velmora {

// The settings file, "Velmora.ini" in the working directory: the last saved
// game and the addresses of the web pages, all in section "general".

// "sauvegarde": the path of the game saved last; empty when the file or the
// key is missing or the file cannot be read.
QString readLastSavedGame(const QString &iniPath = QStringLiteral("Velmora.ini"));
// Records `gamePath` as "sauvegarde", keeping everything else the file holds.
// A path holding a control character (a line end) is refused: the file is
// left as it was and the error says why.
std::optional<StorageError> writeLastSavedGame(const QString &gamePath,
                                               const QString &iniPath = QStringLiteral("Velmora.ini"));

// "siteweb": the program's web site, "https://velmora.example.org/" unless set.
QString readWebSiteAddress(const QString &iniPath = QStringLiteral("Velmora.ini"));
// "regles": the page of the game's rules, "https://www.fftarot.fr/" unless set.
QString readRulesAddress(const QString &iniPath = QStringLiteral("Velmora.ini"));

// "apparence": the look of the windows, "auto" (the desktop's), "clair" or
// "sombre"; any other value, or none, reads as "auto".
enum class AppearanceChoice { Auto, Light, Dark };
AppearanceChoice readAppearance(const QString &iniPath = QStringLiteral("Velmora.ini"));
// Records the look as "apparence", keeping everything else the file holds.
std::optional<StorageError> writeAppearance(AppearanceChoice choice,
                                            const QString &iniPath = QStringLiteral("Velmora.ini"));

}  // namespace velmora
