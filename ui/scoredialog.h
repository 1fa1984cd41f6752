#pragma once

#include "core/game.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RuleEntries;
class TFormQui;

// The score entry dialog: one deal's card points, contract, oudlers and
// bonuses. "CALCULER" explains the deal's score; "Ok" asks the roles, stores
// the deal, applies it to the players and gets ready for the next deal.
class Tformcalc : public QDialog {
    Q_OBJECT
public:
    // `dealsCounter` is the main window's deals counter, which a stored deal
    // advances to its own number.
    Tformcalc(velmora::Game &game, QLineEdit &dealsCounter, QWidget *parent = nullptr);

    // Where the picker that asks the roles comes from: it may be made the
    // first time it is asked for.
    void setNamePicker(std::function<TFormQui *()> picker) { picker_ = std::move(picker); }

    // "aide": the main window's help command.
    std::function<void()> helpCommand;
    // F1 on the dialog itself asks for the help of a context number; no help
    // system answers such requests unless one is set here.
    std::function<void(int)> contextHelp;
    static constexpr int HelpContext = 1;

    // What "Ok" hands over: deal k as entered, with its roles, date and
    // deal score L, and the text the deals counter shows once it is stored.
    struct StoredDeal {
        enum class Kind { Add, Replace, Edit } kind = Kind::Add;
        int k = 0;
        velmora::TCALCUL record;
        std::int32_t L = 0;
        QString counter;
    };
    // Where "Ok" puts the deal (the main window keeps every change for
    // undoing it). Unset, the dialog stores and applies the deal itself.
    std::function<void(const StoredDeal &)> storeDeal;

    // Prepares the dialog to correct deal k: its number, every entry from
    // its record, the explanation and both results shown and "Ok" enabled.
    // "Ok" then asks the roles with the stored seats already selected and
    // replaces the record, keeping its date.
    void editDeal(int k);
    // The deal being corrected, if any.
    std::optional<int> editedDeal() const { return editedDeal_; }

    // The error shown for points that are not a whole number of 0 to 91.
    static QString pointsMessage();

    // The deal the dialog is about, its dealer and who sits it out, as its
    // heading names them.
    QString heading() const;

    // The deal the entries describe now (points as typed, 0 when not a whole
    // number); roles, number and date are left empty.
    velmora::TCALCUL entries() const;
    // Puts every entry back to its state for a new deal.
    void resetEntries();

    QLabel *Label7;
    QLineEdit *Edit2;
    // "Donne 8 — donneur : Claire — morts : Claire, Fanny"
    QLabel *LabelDonne;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QLabel *Label4;
    QToolButton *SpeedButton7;
    QToolButton *SpeedButton8;
    QToolButton *SpeedButton9;
    QToolButton *SpeedButton10;
    QToolButton *SpeedButton11;
    QToolButton *SpeedButton12;
    QLabel *Label3;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton6;
    QLabel *Label5;
    QToolButton *SpeedButton13;
    QToolButton *SpeedButton15;
    QToolButton *SpeedButton19;
    QToolButton *SpeedButton16;
    QToolButton *SpeedButton17;
    QToolButton *SpeedButton18;
    QToolButton *SpeedButton20;
    QToolButton *SpeedButton14;
    QFrame *Bevel1;
    QPushButton *BitBtn4;
    QLabel *Label8;
    QLineEdit *Edit3;
    QLabel *Label9;
    QLineEdit *Edit4;
    QPlainTextEdit *Memo1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;
    // What the game's rules add: poignées by side, the defence's chelem,
    // misères.
    RuleEntries *ruleEntries;

public slots:
    void BitBtn4Click();
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void done(int result) override;

private:
    void buildControls();
    void setCaptions();
    QToolButton *toggle(const char *name, int x, int y, int w, int h);
    bool checkContractAndOudlers();
    bool checkPoints();
    void setEntries(const velmora::TCALCUL &deal);
    void storeHere(const StoredDeal &stored);
    void showResults(const velmora::TCALCUL &deal);
    void showPendingResults();
    void FormActivate();
    void FormKeyDown(int key);
    void focusOkAfterCalculation();
    void followOkEnabled();
    // Shows the entries the game's rules call for, and sizes the dialog.
    void followRules();

    velmora::Game &game_;
    QLineEdit &dealsCounter_;
    std::function<TFormQui *()> picker_;
    std::optional<int> editedDeal_;
};
