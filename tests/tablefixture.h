#pragma once

// Playing a table through the main window: naming the seats and entering
// deals with the dialog seam playing the user's part.

#include "scripteddialogs.h"
#include "ui/mainwindow.h"
#include "ui/namepicker.h"
#include "ui/scoredialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// The windows that adding a deal goes through, created and tied together as
// at start-up.
struct TableWindows {
    velmora::Game game;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<Tformcalc> formcalc;
    std::unique_ptr<TFormQui> picker;

    explicit TableWindows(const QStringList &commandLine = {})
    {
        form = std::make_unique<TForm1>(game, commandLine);
        formcalc = std::make_unique<Tformcalc>(game, *form->Edit13);
        picker = std::make_unique<TFormQui>(game);
        form->setScoreDialog(formcalc.get());
        formcalc->setNamePicker([this] { return picker.get(); });
    }
    TForm1 &f() const { return *form; }
};

// A scratch working directory for one test: the program's files (settings,
// recovery file, export) land there, and the former one comes back after.
class ScratchFolder {
public:
    // The user's private folder of recovery copies and configuration folder
    // are ones of its own too.
    ScratchFolder()
        : previous_(QDir::currentPath()), previousState_(qgetenv("XDG_STATE_HOME")),
          previousConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        entered_ = dir_.isValid() && QDir::setCurrent(dir_.path()) &&
                   qputenv("XDG_STATE_HOME", QFile::encodeName(statePath())) &&
                   qputenv("XDG_CONFIG_HOME", QFile::encodeName(configPath()));
    }
    ~ScratchFolder()
    {
        QDir::setCurrent(previous_);
        qputenv("XDG_STATE_HOME", previousState_);
        qputenv("XDG_CONFIG_HOME", previousConfig_);
    }
    // Where the program keeps its recovery copies.
    QString statePath() const { return dir_.filePath(QStringLiteral("state")); }
    QString copiesPath() const { return dir_.filePath(QStringLiteral("state/velmora")); }
    // The user's configuration folder, and the settings file in it.
    QString configPath() const { return dir_.filePath(QStringLiteral("config")); }
    QString settingsPath() const { return dir_.filePath(QStringLiteral("config/velmora/Velmora.ini")); }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return entered_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QString previous_;
    QByteArray previousState_;
    QByteArray previousConfig_;
    QTemporaryDir dir_;
    bool entered_ = false;
};

inline void typeInto(QLineEdit *e, const QString &text) { QTest::keyClicks(e, text); }

inline void erase(QLineEdit *e)
{
    e->setCursorPosition(e->text().size());
    while (!e->text().isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
}

inline void editingDone(QLineEdit *e) { QTest::keyClick(e, Qt::Key_Return); }

inline void nameSeats(TForm1 &f, const QStringList &names)
{
    for (int n = 1; n <= names.size(); ++n) {
        typeInto(f.nameField(n), names[n - 1]);
        editingDone(f.nameField(n));
    }
}

// The entries of a deal: the card points, the contract and the oudlers, all
// counted for the taker.
inline std::function<void(Tformcalc &)> deal(const QString &points, int contract = 2, int bouts = 2)
{
    return [=](Tformcalc &d) {
        d.Edit1->setText(points);
        QTest::mouseClick(QList<QToolButton *>{d.SpeedButton7, d.SpeedButton8, d.SpeedButton9, d.SpeedButton10}[bouts],
                          Qt::LeftButton);
        QTest::mouseClick(contract == 1   ? d.SpeedButton3
                          : contract == 2 ? d.SpeedButton4
                          : contract == 4 ? d.SpeedButton5
                                          : d.SpeedButton6,
                          Qt::LeftButton);
    };
}

// One token per picker showing: a name, or "=" for Ok on the line selected.
inline void queueDeal(ScriptedDialogs &seam, std::function<void(Tformcalc &)> fill, const QStringList &answers)
{
    seam.modalSteps.push_back(enterDeal(std::move(fill)));
    for (const QString &a : answers)
        seam.modalSteps.push_back(a == QStringLiteral("=") ? pickerSteps::confirm() : pickerSteps::choose(a));
}

