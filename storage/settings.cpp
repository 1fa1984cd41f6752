#include "settings.h"

#include "storage/savedgame.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace velmora {
namespace {

// A missing or unreadable settings file reads as an empty one: the program
// then simply starts without remembered values.
void readIfPresent(IniDocument &doc, const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || doc.readFile(path))
        doc = IniDocument();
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

SettingsPlace settingsPlace()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return SettingsPlace(config + QStringLiteral("/velmora/Velmora.ini"), QStringLiteral("Velmora.ini"));
}

SettingsReading::SettingsReading(const SettingsPlace &place)
{
    readIfPresent(current_, place.file);
    // The same file twice (the program started in its configuration folder)
    // is read once.
    if (QFileInfo(place.formerFile).absoluteFilePath() != QFileInfo(place.file).absoluteFilePath())
        readIfPresent(former_, place.formerFile);
}

QString SettingsReading::text(QByteArrayView section, QByteArrayView key, const QString &defaultValue) const
{
    if (current_.value(section, key))
        return current_.readText(section, key, defaultValue);
    return former_.readText(section, key, defaultValue);
}

std::optional<StorageError> changeSettings(const std::function<void(IniDocument &)> &change,
                                           const SettingsPlace &place)
{
    IniDocument doc;
    if (auto error = doc.readFileIfPresent(place.file))
        return error;
    change(doc);
    const QString folder = QFileInfo(place.file).absolutePath();
    if (!QDir().mkpath(folder))
        return fileError(Msg::rsenregistrementimpossible, place.file, msg(Msg::rsdossierreglages, {folder}));
    if (const auto error = doc.writeFile(place.file))
        return fileError(Msg::rsenregistrementimpossible, place.file, *error);
    return std::nullopt;
}

bool holdsControlCharacter(const QString &text)
{
    const auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    return std::any_of(text.cbegin(), text.cend(), control);
}

QString readLastSavedGame(const SettingsPlace &place)
{
    return SettingsReading(place).text(kGeneralSection, "sauvegarde");
}

QString readWebSiteAddress(const SettingsPlace &place)
{
    return SettingsReading(place).text(kGeneralSection, "siteweb", QStringLiteral("https://velmora.example.org/"));
}

QString readRulesAddress(const SettingsPlace &place)
{
    return SettingsReading(place).text(kGeneralSection, "regles", QStringLiteral("https://www.fftarot.fr/"));
}

std::optional<StorageError> writeLastSavedGame(const QString &gamePath, const SettingsPlace &place)
{
    // A line end would cut the key's line in two, and other control
    // characters are dropped at a line's ends: the path would not read back.
    // Refused, the file keeps what it held.
    if (holdsControlCharacter(gamePath))
        return fileError(Msg::rsenregistrementimpossible, place.file, msg(Msg::rscheminreglages));
    return changeSettings([&](IniDocument &doc) { doc.writeText(kGeneralSection, "sauvegarde", gamePath); }, place);
}

AppearanceChoice readAppearance(const SettingsPlace &place)
{
    const QString word = SettingsReading(place).text(kGeneralSection, "apparence").trimmed().toLower();
    for (const AppearanceChoice choice : {AppearanceChoice::Light, AppearanceChoice::Dark}) {
        if (word == QLatin1String(appearanceWord(choice)))
            return choice;
    }
    return AppearanceChoice::Auto;
}

std::optional<StorageError> writeAppearance(AppearanceChoice choice, const SettingsPlace &place)
{
    return changeSettings(
        [choice](IniDocument &doc) {
            doc.writeText(kGeneralSection, "apparence", QString::fromLatin1(appearanceWord(choice)));
        },
        place);
}

}  // namespace velmora
