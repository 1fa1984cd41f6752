#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmora {

// A program to start and its arguments, each argument passed as it stands:
// no shell ever reads them.
struct BrowserCommand {
    QString program;
    QStringList arguments;
    bool operator==(const BrowserCommand &o) const { return program == o.program && arguments == o.arguments; }
};

// The user's default web browser: its program and an argument template in
// which "%s" marks where the address goes.
struct DefaultBrowser {
    QString path;
    QString params;
};

// The file name of the help page, beside the program.
QString helpPageName();

// The browser the desktop opens pages with.
DefaultBrowser defaultBrowser();

// The command that opens `address` with a default browser. The template is
// split into words; the first "%s" is replaced by the address within its
// word, so the address stays one argument whatever it holds; without any
// "%s", the address is put in front of the template's first word.
BrowserCommand defaultBrowserCommand(const DefaultBrowser &browser, const QString &address);

// The browser used for the help page beside the program: the value of the
// environment variable BROWSER, or the desktop's opener when it is empty.
QString browserSetting(const QString &environmentValue);
// The same, read from the environment now.
QString readBrowserSetting();

// The directory part of a program's path, with its final separator; empty
// when the path has none.
QString programDirectory(const QString &programPath);

// The command that opens the help page of `directory` with `browser`; the
// page's path is a single argument.
BrowserCommand helpPageCommand(const QString &browser, const QString &directory);

// Starts the command as a separate process without waiting for it. When it
// cannot be started, an error box gives the system's reason; returns whether
// it started.
bool startBrowser(QWidget *parent, const BrowserCommand &command);

// Opens `address` in the default browser (help page, web site, rules page).
void OUVRIRURL(QWidget *parent, const QString &address);

// Opens the web site and the rules page named in the settings file.
void openWebSite(QWidget *parent);
void openRulesPage(QWidget *parent);

// Opens the help page of the program's own directory with `browser`.
void openHelpBesideProgram(QWidget *parent, const QString &browser);

}  // namespace velmora
