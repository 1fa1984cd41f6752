#pragma once

#include "ui/dialogseam.h"
#include "ui/namepicker.h"
#include "ui/scoredialog.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <deque>
#include <functional>

// One answer queued for a question: true for Yes, false for No, or an
// Answer (Cancel, for a question that offers it).
struct ScriptedAnswer {
    ScriptedAnswer(bool yes) : answer(yes ? velmora::DialogSeam::Answer::Yes : velmora::DialogSeam::Answer::No) {}
    ScriptedAnswer(velmora::DialogSeam::Answer a) : answer(a) {}
    velmora::DialogSeam::Answer answer;
};

// A dialog seam for tests: it answers from queues instead of showing
// anything, and writes every exchange into `log`, in order:
//   "ask: <title> | <text>", "tell: <title> | <text>",
//   "save: <proposed name>", "open: <proposed name>", "folder: <start>",
//   "picker: <question> [<offered names>]", "modal: <object name>".
// A call with nothing queued for it is also listed in `unexpected`, as is a
// Cancel queued for a question that offers only Yes and No. Questions of
// both kinds take their answers from the one queue, in order.
class ScriptedDialogs : public velmora::DialogSeam {
public:
    using Step = std::function<void(QDialog &)>;

    std::deque<ScriptedAnswer> answers;
    // For each question asked, in order: whether it offered Cancel.
    QList<bool> offeredCancel;
    std::deque<QString> savePaths;
    std::deque<QString> openPaths;
    std::deque<QString> folderPaths;
    std::deque<Step> modalSteps;

    QStringList log;
    QStringList unexpected;
    QList<Icon> icons;
    QList<velmora::FileDialogOptions> fileDialogs;

    ScriptedDialogs() { velmora::setDialogs(this); }
    ~ScriptedDialogs() override { velmora::setDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    bool ask(QWidget *, const QString &title, const QString &text) override
    {
        const Answer answer = next(title, text, false, Answer::No);
        if (answer == Answer::Cancel)
            unexpected << log.last();
        return answer == Answer::Yes;
    }

    // With nothing queued, the question is cancelled: nothing changes.
    Answer askOrCancel(QWidget *, const QString &title, const QString &text) override
    {
        return next(title, text, true, Answer::Cancel);
    }

    void tell(QWidget *, Icon icon, const QString &title, const QString &text) override
    {
        log << QStringLiteral("tell: %1 | %2").arg(title, text);
        icons << icon;
    }

    QString saveFileName(QWidget *, const velmora::FileDialogOptions &options) override
    {
        return fileName(QStringLiteral("save: "), savePaths, options);
    }

    QString openFileName(QWidget *, const velmora::FileDialogOptions &options) override
    {
        return fileName(QStringLiteral("open: "), openPaths, options);
    }

    QString folderName(QWidget *, const QString &, const QString &start) override
    {
        log << QStringLiteral("folder: ") + start;
        if (folderPaths.empty()) {
            unexpected << log.last();
            return QString();
        }
        const QString path = folderPaths.front();
        folderPaths.pop_front();
        return path;
    }

    // Shows the dialog as exec() would, lets the next step play the user's
    // part, and returns the dialog's result; a dialog the step leaves open is
    // closed as cancelled.
    int runModal(QDialog &dialog) override
    {
        if (auto *picker = qobject_cast<TFormQui *>(&dialog)) {
            QStringList offered;
            for (int i = 0; i < picker->ListBox1->count(); ++i)
                offered << picker->ListBox1->item(i)->text();
            log << QStringLiteral("picker: %1 [%2]").arg(picker->Label1->text(), offered.join(QStringLiteral(", ")));
        } else {
            log << QStringLiteral("modal: ") + dialog.objectName();
        }
        if (modalSteps.empty()) {
            unexpected << log.last();
            return QDialog::Rejected;
        }
        const Step step = modalSteps.front();
        modalSteps.pop_front();
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        step(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }

    // Log lines of one kind ("ask", "tell", "picker", ...), without the kind.
    QStringList entries(const QString &kind) const
    {
        QStringList out;
        const QString prefix = kind + QStringLiteral(": ");
        for (const QString &line : log) {
            if (line.startsWith(prefix))
                out << line.mid(prefix.size());
        }
        return out;
    }

private:
    Answer next(const QString &title, const QString &text, bool cancel, Answer unscripted)
    {
        log << QStringLiteral("ask: %1 | %2").arg(title, text);
        offeredCancel << cancel;
        if (answers.empty()) {
            unexpected << log.last();
            return unscripted;
        }
        const Answer answer = answers.front().answer;
        answers.pop_front();
        return answer;
    }

    QString fileName(const QString &kind, std::deque<QString> &queue, const velmora::FileDialogOptions &options)
    {
        log << kind + options.initialName;
        fileDialogs << options;
        if (queue.empty()) {
            unexpected << log.last();
            return QString();
        }
        const QString path = queue.front();
        queue.pop_front();
        return path;
    }
};

// Steps that play the user's part in the name picker.
namespace pickerSteps {

inline TFormQui &picker(QDialog &d)
{
    auto *p = qobject_cast<TFormQui *>(&d);
    if (!p)
        qFatal("the step expected the name picker, got %s", qPrintable(d.objectName()));
    return *p;
}

// Chooses the line bearing `name` and presses Ok.
inline ScriptedDialogs::Step choose(const QString &name)
{
    return [name](QDialog &d) {
        TFormQui &p = picker(d);
        const QList<QListWidgetItem *> lines = p.ListBox1->findItems(name, Qt::MatchExactly);
        if (lines.isEmpty()) {
            QStringList all;
            for (int i = 0; i < p.ListBox1->count(); ++i)
                all << p.ListBox1->item(i)->text();
            qFatal("no line %s offered (%s: %s)", qPrintable(name), qPrintable(p.Label1->text()), qPrintable(all.join(",")));
        }
        p.ListBox1->setCurrentItem(lines.first());
        QTest::mouseClick(p.OKBtn, Qt::LeftButton);
    };
}

// Presses Ok keeping whatever line is selected.
inline ScriptedDialogs::Step confirm()
{
    return [](QDialog &d) { QTest::mouseClick(picker(d).OKBtn, Qt::LeftButton); };
}

// Presses Ok with no line selected.
inline ScriptedDialogs::Step confirmNothing()
{
    return [](QDialog &d) {
        TFormQui &p = picker(d);
        p.ListBox1->clearSelection();
        QTest::mouseClick(p.OKBtn, Qt::LeftButton);
    };
}

inline ScriptedDialogs::Step cancel()
{
    return [](QDialog &d) { QTest::mouseClick(picker(d).CancelBtn, Qt::LeftButton); };
}

}  // namespace pickerSteps

// A step for the score entry dialog: `fill` sets the entries, then the step
// presses "CALCULER" and "Ok" (which runs the role questions queued after it).
inline ScriptedDialogs::Step enterDeal(std::function<void(Tformcalc &)> fill)
{
    return [fill](QDialog &d) {
        auto *dialog = qobject_cast<Tformcalc *>(&d);
        if (!dialog)
            qFatal("the step expected the score entry dialog, got %s", qPrintable(d.objectName()));
        if (fill)
            fill(*dialog);
        QTest::mouseClick(dialog->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    };
}
