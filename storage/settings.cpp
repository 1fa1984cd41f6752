#include "settings.h"

#include "storage/inidocument.h"
#include "storage/savedgame.h"

#include <QFileInfo>

#include <algorithm>

namespace velmora {
namespace {

// A missing or unreadable settings file reads as an empty one: the program
// then simply starts without remembered values.
QString readSetting(const QString &iniPath, const char *key, const QString &defaultValue)
{
    IniDocument doc;
    if (!QFileInfo::exists(iniPath) || doc.readFile(iniPath))
        return defaultValue;
    return doc.readText(kGeneralSection, key, defaultValue);
}

// The word the settings file keeps for each look.
const char *appearanceWord(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::Light: return "clair";
    case AppearanceChoice::Dark: return "sombre";
    case AppearanceChoice::Auto: break;
    }
    return "auto";
}

}  // namespace

QString readLastSavedGame(const QString &iniPath) { return readSetting(iniPath, "sauvegarde", QString()); }

QString readWebSiteAddress(const QString &iniPath)
{
    return readSetting(iniPath, "siteweb", QStringLiteral("https://velmora.example.org/"));
}

QString readRulesAddress(const QString &iniPath)
{
    return readSetting(iniPath, "regles", QStringLiteral("https://www.fftarot.fr/"));
}

std::optional<StorageError> writeLastSavedGame(const QString &gamePath, const QString &iniPath)
{
    // A line end would cut the key's line in two, and other control
    // characters are dropped at a line's ends: the path would not read back.
    // Refused, the file keeps what it held.
    const auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    if (std::any_of(gamePath.cbegin(), gamePath.cend(), control))
        return fileError(Msg::rsenregistrementimpossible, iniPath, msg(Msg::rscheminreglages));
    IniDocument doc;
    if (auto error = doc.readFileIfPresent(iniPath))
        return error;
    doc.writeText(kGeneralSection, "sauvegarde", gamePath);
    if (const auto error = doc.writeFile(iniPath))
        return fileError(Msg::rsenregistrementimpossible, iniPath, *error);
    return std::nullopt;
}

AppearanceChoice readAppearance(const QString &iniPath)
{
    const QString word = readSetting(iniPath, "apparence", QString()).trimmed().toLower();
    for (const AppearanceChoice choice : {AppearanceChoice::Light, AppearanceChoice::Dark}) {
        if (word == QLatin1String(appearanceWord(choice)))
            return choice;
    }
    return AppearanceChoice::Auto;
}

std::optional<StorageError> writeAppearance(AppearanceChoice choice, const QString &iniPath)
{
    IniDocument doc;
    if (auto error = doc.readFileIfPresent(iniPath))
        return error;
    doc.writeText(kGeneralSection, "apparence", QString::fromLatin1(appearanceWord(choice)));
    if (const auto error = doc.writeFile(iniPath))
        return fileError(Msg::rsenregistrementimpossible, iniPath, *error);
    return std::nullopt;
}

}  // namespace velmora
