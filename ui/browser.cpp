/*
 * Builds the commands that open web addresses and the help page, and starts them. Addresses go
 * through defaultBrowserCommand with the desktop's opener, while the help page goes to whichever
 * browser the caller names. Both paths end in startBrowser, which reports a failure.
 */
#include "browser.h"

#include "dialogseam.h"

#include "core/messages.h"
#include "uitext.h"
#include "storage/settings.h"

#include <QCoreApplication>
#include <QProcess>

namespace velmora {
namespace {

// The desktop's own opener, which hands a page to the user's browser.
const QString kDesktopOpener = QStringLiteral("xdg-open");

}  // namespace

QString helpPageName() { return QStringLiteral("velmora.html"); }

DefaultBrowser defaultBrowser() { return {kDesktopOpener, QStringLiteral("%s")}; }

BrowserCommand defaultBrowserCommand(const DefaultBrowser &browser, const QString &address)
{
    // Split before the address goes in, so that spaces in it cannot make new words: "-n %s" with
    // the address "a b" gives the two arguments "-n" and "a b".
    BrowserCommand command{browser.path, QProcess::splitCommand(browser.params)};
    const QString mark = QStringLiteral("%s");
    for (QString &word : command.arguments) {
        const auto at = word.indexOf(mark);
        if (at >= 0) {
            word.replace(at, mark.size(), address);
            // Returns at the first mark; a later "%s" stays as it is.
            return command;
        }
    }
    if (command.arguments.isEmpty())
        command.arguments << address;
    else
        command.arguments.first().prepend(address);
    return command;
}

QString browserSetting(const QString &environmentValue)
{
    return environmentValue.isEmpty() ? kDesktopOpener : environmentValue;
}

QString readBrowserSetting() { return browserSetting(qEnvironmentVariable("BROWSER")); }

QString programDirectory(const QString &programPath)
{
    const auto cut = programPath.lastIndexOf(QLatin1Char('/'));
    // Keeping the slash lets helpPageCommand simply append the page's name: "/opt/v/prog" gives
    // "/opt/v/". Without a slash the page is looked for by its bare name.
    return cut < 0 ? QString() : programPath.left(cut + 1);
}

BrowserCommand helpPageCommand(const QString &browser, const QString &directory)
{
    return {browser, {directory + helpPageName()}};
}

bool startBrowser(QWidget *parent, const BrowserCommand &command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // A detached process outlives the local QProcess, which is destroyed on return.
    if (process.startDetached())
        return true;
    dialogs().tell(parent, DialogSeam::Icon::Error, msg(Msg::rserreur),
                   msg(Msg::rsnavigateur, {command.program, process.errorString()}));
    return false;
}

void OUVRIRURL(QWidget *parent, const QString &address)
{
    startBrowser(parent, defaultBrowserCommand(defaultBrowser(), address));
}

void openWebSite(QWidget *parent) { OUVRIRURL(parent, readWebSiteAddress()); }

void openRulesPage(QWidget *parent) { OUVRIRURL(parent, readRulesAddress()); }

void openHelpBesideProgram(QWidget *parent, const QString &browser)
{
    startBrowser(parent, helpPageCommand(browser, programDirectory(QCoreApplication::applicationFilePath())));
}

}  // namespace velmora
