#pragma once

#include "core/season.h"
#include "storage/seasonreader.h"
#include "ui/graphdrawing.h"

#include <QFutureWatcher>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The season window: the standings of every saved game of a folder and its
// sub-folders, one row per player, with the graph of each player's points
// game after game. The games are read on the machine's cores while the
// window stays responsive; a reading that lasts shows a progress bar that
// can stop it.
class TFormSaison : public QWidget {
    Q_OBJECT
public:
    // `folder`: the games folder read first (the working directory).
    explicit TFormSaison(const QString &folder, QWidget *parent = nullptr);
    ~TFormSaison() override;

    // "Stats" > "Saison...": shows the window and reads its folder again, so
    // that the games saved since count.
    void showFromMainWindow();

    QString folder() const { return folder_; }
    void setFolder(const QString &folder);
    bool isReading() const;
    // The standings shown, in rank order.
    const std::vector<velmora::SeasonRow> &rows() const { return rows_; }
    // Each shown player's cumulative points game after game, in the order of
    // rows().
    const velmora::PlottedTotals &curves() const { return curves_; }
    // Each shown player's rating ("cote") after each game, in the same order.
    const std::vector<std::vector<double>> &ratingCurves() const { return ratingCurves_; }
    // Whether the graph shows the rating rather than the points.
    bool graphShowsRating() const;

    // The buttons "Dossier..." and "Exporter...".
    void DossierClick();
    void ExporterClick();

    QTableWidget *table() const { return table_; }
    QListWidget *unreadList() const { return unread_; }
    QLabel *statusLabel() const { return status_; }
    QProgressBar *progressBar() const { return progress_; }
    QPushButton *cancelButton() const { return cancel_; }
    QCheckBox *fromCheck() const { return fromCheck_; }
    QDateEdit *fromDate() const { return fromDate_; }
    QCheckBox *toCheck() const { return toCheck_; }
    QDateEdit *toDate() const { return toDate_; }
    QComboBox *seatsBox() const { return seats_; }
    QComboBox *graphChoice() const { return graphChoice_; }
    QWidget *graph() const { return graph_; }

signals:
    // The table shows the standings just read.
    void seasonShown();

public slots:
    // Reads the folder again with the filters as they stand.
    void readAgain();

private:
    velmora::SeasonFilter filter() const;
    void filesListed();
    void seasonRead();
    void showProgressIfStillReading(int generation);
    void stopProgress();
    void fillTable();

    QString folder_;
    int generation_ = 0;  // the reading under way; older ones are dropped
    int readingGeneration_ = 0;  // the reading the files are being read for
    QFutureWatcher<velmora::SeasonFiles> listing_;
    QFutureWatcher<velmora::SeasonResult> reading_;
    std::vector<velmora::SeasonFileError> missing_;  // from the listing

    std::vector<velmora::SeasonRow> rows_;
    velmora::PlottedTotals curves_;
    std::vector<std::vector<double>> ratingCurves_;

    QLabel *folderLabel_ = nullptr;
    QCheckBox *fromCheck_ = nullptr;
    QDateEdit *fromDate_ = nullptr;
    QCheckBox *toCheck_ = nullptr;
    QDateEdit *toDate_ = nullptr;
    QComboBox *seats_ = nullptr;
    QTableWidget *table_ = nullptr;
    QWidget *graph_ = nullptr;
    QComboBox *graphChoice_ = nullptr;
    QLabel *unreadTitle_ = nullptr;
    QListWidget *unread_ = nullptr;
    QLabel *status_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *cancel_ = nullptr;
};
