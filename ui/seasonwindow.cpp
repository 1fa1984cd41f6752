/*
 * Shows the standings of the games saved in a folder as a sortable table and a graph, with filters
 * by date and number of players and a CSV export. A reading takes two background steps: readAgain
 * lists the folder's files, filesListed starts reading them through the current filter, and
 * seasonRead stores the outcome and refreshes the table, the graph and the list of unread files.
 * Both steps report to the window's own thread through future watchers, so the shared members are
 * changed there only. A generation number, raised at each readAgain, lets results and timers of a
 * replaced reading be recognised and dropped. The table, the graph and the export all draw on
 * rows_, and the curves are kept in the same order.
 */
#include "seasonwindow.h"

#include "accessiblenames.h"
#include "dialogseam.h"
#include "seasongraph.h"
#include "uitext.h"
#include "windowfit.h"

#include "core/arith.h"
#include "storage/savefile.h"
#include "storage/storageerror.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <iostream>
#include <limits>
#include <utility>

using velmora::Msg;
using velmora::msg;

namespace {

// How long a reading runs before its progress bar shows.
constexpr int kProgressDelayMs = 500;

// The values are the table's column indexes, so their order must match that of
// seasonColumnTitles(). ColumnCount has to stay last, as it gives the number of columns.
enum Column { Rank, Name, Games, Deals, Total, Mean, Wins, Taken, TakenWon, Share, Called, Cote, Sigma, ColumnCount };

// Names in the order of the user's language: "Émile" beside "Eve", not
// after "Zoé".
const QCollator &nameOrder()
{
    // Built once, on first use, with the default locale of that moment; sorting calls it for each
    // comparison of names.
    static const QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// A cell that sorts by its value: numbers as numbers, names in the user's
// language; a cell without a value comes below every number.
class SeasonItem : public QTableWidgetItem {
public:
    SeasonItem(const QString &text, const QVariant &key) : QTableWidgetItem(text)
    {
        // The sorting key is kept apart from the text shown, so formatting or rounding a figure
        // does not change its place.
        setData(Qt::UserRole, key);
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (key.typeId() != QMetaType::QString)
            setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant a = data(Qt::UserRole);
        const QVariant b = other.data(Qt::UserRole);
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            const int order = nameOrder().compare(a.toString(), b.toString());
            // Names that the collator finds equal, such as two that differ only in case, are then
            // compared character by character, so that only identical names count as equal and the
            // order does not depend on the starting one.
            return order != 0 ? order < 0 : a.toString() < b.toString();
        }
        return a.toDouble() < b.toDouble();
    }
};

QTableWidgetItem *number(std::int64_t n) { return new SeasonItem(QString::number(n), double(n)); }

QTableWidgetItem *optionalNumber(const QString &text, std::optional<double> value)
{
    // The lowest double rather than 0: an average can be negative, and a player without one would
    // otherwise be placed above it.
    return new SeasonItem(text, value.value_or(std::numeric_limits<double>::lowest()));
}

// The season's graph: one curve per player in the order of the standings,
// his points or his rating game after game, in colours drawn from the
// window's own lightness.
class SeasonGraph : public QWidget {
public:
    // Holds no data of its own: each painting asks the window for its rows and curves, so update()
    // is enough after a change. The window is also its parent, which is why a plain pointer
    // serves.
    explicit SeasonGraph(TFormSaison *owner) : QWidget(owner), owner_(owner)
    {
        setMinimumHeight(160);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        std::vector<std::vector<double>> curves;
        int decimals = 1;
        if (owner_->graphShowsRating()) {
            curves = owner_->ratingCurves();
        } else {
            decimals = 0;
            // Points are whole numbers and are shown without decimals; they are converted to
            // double because the drawing takes a single type for both kinds of curve.
            for (const auto &points : owner_->curves())
                curves.emplace_back(points.begin(), points.end());
        }
        QStringList names;
        // Names and curves match by index: seasonRead asks for the curves with the keys of these
        // same rows, in this order.
        for (const velmora::SeasonRow &r : owner_->rows())
            names << QString::fromStdString(r.name);
        const QFontMetrics fm = p.fontMetrics();
        // The measure refers to the local font metrics, so it must not be kept beyond this
        // painting.
        const velmora::TextMeasure measure{[&fm](const QString &t) { return fm.horizontalAdvance(t); }, fm.height()};
        // The colours are worked out at each painting, so a change of the palette is followed at
        // the next one.
        const QColor background = palette().color(QPalette::Window);
        velmora::paintGraph(p, velmora::seasonGraphDrawing(size(), curves, names,
                                                           velmora::distinctColours(static_cast<int>(curves.size()),
                                                                                    background),
                                                           measure, palette().color(QPalette::WindowText), decimals));
    }

private:
    const TFormSaison *owner_;
};

}  // namespace

// Builds the window without reading anything: the first reading starts with showFromMainWindow().
// The signals are connected once the controls have their first values, so that setting those does
// not start a reading.
TFormSaison::TFormSaison(const QString &folder, QWidget *parent) : QWidget(parent, Qt::Window), folder_(folder)
{
    setObjectName(QStringLiteral("FormSaison"));
    setWindowTitle(msg(Msg::rssaisontitre));
    resize(900, 660);
    velmora::keepOnScreen(*this);

    auto *chooser = new QPushButton(msg(Msg::rssaisondossier), this);
    chooser->setObjectName(QStringLiteral("BoutonDossier"));
    folderLabel_ = new QLabel(this);
    folderLabel_->setObjectName(QStringLiteral("DossierSaison"));
    folderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *exporter = new QPushButton(msg(Msg::rssaisonexporter), this);
    exporter->setObjectName(QStringLiteral("BoutonExporter"));

    fromCheck_ = new QCheckBox(msg(Msg::rssaisondu), this);
    toCheck_ = new QCheckBox(msg(Msg::rssaisonau), this);
    const QDate today = QDate::currentDate();
    fromDate_ = new QDateEdit(QDate(today.year(), 1, 1), this);
    toDate_ = new QDateEdit(today, this);
    for (QDateEdit *edit : {fromDate_, toDate_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Greyed until its box is ticked, as filter() ignores the date until then.
        edit->setEnabled(false);
    }
    seats_ = new QComboBox(this);
    // The item's data is what filter() passes on as the number of seats; 0 stands for all the
    // tables.
    seats_->addItem(msg(Msg::rssaisontoutes), 0);
    for (int n = 3; n <= velmora::kMaxSeats; ++n)
        seats_->addItem(msg(Msg::rssaisonjoueurs, {QString::number(n)}), n);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("TableSaison"));
    table_->setHorizontalHeaderLabels(velmora::seasonColumnTitles());
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    // A first click on a title sorts best first: the figures highest
    // first, the rank and the uncertainty lowest first, names from A.
    for (int c = 0; c < ColumnCount; ++c) {
        const bool lowFirst = c == Rank || c == Name || c == Sigma;
        table_->horizontalHeaderItem(c)->setData(Qt::InitialSortOrderRole,
                                                 lowFirst ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // By rating, highest first, until a column title is clicked.
    table_->horizontalHeader()->setSortIndicator(Cote, Qt::DescendingOrder);

    graph_ = new SeasonGraph(this);
    graph_->setAccessibleName(msg(Msg::rssaisongraphe));
    graphChoice_ = new QComboBox(this);
    graphChoice_->setObjectName(QStringLiteral("ChoixGraphe"));
    // The order matters: graphShowsRating() takes index 1 for the rating.
    graphChoice_->addItem(msg(Msg::rssaisongraphetotal));
    graphChoice_->addItem(msg(Msg::rssaisongraphecote));
    graphChoice_->setAccessibleName(msg(Msg::rssaisongraphe));
    auto *graphLabel = new QLabel(msg(Msg::rssaisongraphe), this);
    graphLabel->setBuddy(graphChoice_);
    unreadTitle_ = new QLabel(msg(Msg::rssaisonnonlus), this);
    unread_ = new QListWidget(this);
    unread_->setObjectName(QStringLiteral("FichiersNonLus"));
    unread_->setMaximumHeight(90);
    unreadTitle_->hide();
    unread_->hide();
    status_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    cancel_ = new QPushButton(msg(Msg::rsannuler), this);
    // The progress bar itself replaces %p with the percentage.
    progress_->setFormat(msg(Msg::rssaisonlecture) + QStringLiteral(" %p%"));
    progress_->hide();
    cancel_->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(chooser);
    top->addWidget(folderLabel_, 1);
    top->addWidget(exporter);
    auto *filters = new QHBoxLayout;
    filters->addWidget(fromCheck_);
    filters->addWidget(fromDate_);
    filters->addWidget(toCheck_);
    filters->addWidget(toDate_);
    filters->addSpacing(12);
    filters->addWidget(seats_);
    filters->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    bottom->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(table_, 3);
    layout->addWidget(unreadTitle_);
    layout->addWidget(unread_);
    auto *graphRow = new QHBoxLayout;
    graphRow->addWidget(graphLabel);
    graphRow->addWidget(graphChoice_);
    graphRow->addStretch(1);
    layout->addLayout(graphRow);
    layout->addWidget(graph_, 2);
    layout->addLayout(bottom);

    connect(chooser, &QPushButton::clicked, this, &TFormSaison::DossierClick);
    connect(exporter, &QPushButton::clicked, this, &TFormSaison::ExporterClick);
    connect(fromCheck_, &QCheckBox::toggled, fromDate_, &QWidget::setEnabled);
    connect(toCheck_, &QCheckBox::toggled, toDate_, &QWidget::setEnabled);
    for (QCheckBox *check : {fromCheck_, toCheck_})
        connect(check, &QCheckBox::toggled, this, &TFormSaison::readAgain);
    // A date counts only while its box is ticked.
    connect(fromDate_, &QDateEdit::dateChanged, this, [this] {
        if (fromCheck_->isChecked())
            readAgain();
    });
    connect(toDate_, &QDateEdit::dateChanged, this, [this] {
        if (toCheck_->isChecked())
            readAgain();
    });
    // Connected after the items were added: the first addItem moves the current index from -1 to
    // 0, which would have started a reading.
    connect(seats_, &QComboBox::currentIndexChanged, this, &TFormSaison::readAgain);
    // Both sets of curves are kept from the last reading, so changing the choice needs a repaint
    // only.
    connect(graphChoice_, &QComboBox::currentIndexChanged, graph_, qOverload<>(&QWidget::update));
    // Either step may be the one running, so both are cancelled. The generation stays the same,
    // which lets filesListed or seasonRead report the cancellation instead of ignoring it.
    connect(cancel_, &QPushButton::clicked, this, [this] { reading_.cancel(); listing_.cancel(); });
    connect(&listing_, &QFutureWatcher<velmora::SeasonFiles>::finished, this, &TFormSaison::filesListed);
    connect(&reading_, &QFutureWatcher<velmora::SeasonResult>::finished, this, &TFormSaison::seasonRead);
    connect(&reading_, &QFutureWatcher<velmora::SeasonResult>::progressRangeChanged, progress_,
            &QProgressBar::setRange);
    connect(&reading_, &QFutureWatcher<velmora::SeasonResult>::progressValueChanged, progress_,
            &QProgressBar::setValue);
    setFolder(folder);
    velmora::nameControls(*this);
}

TFormSaison::~TFormSaison()
{
    // The workers touch nothing of the window, but no reading outlives it.
    reading_.cancel();
    reading_.waitForFinished();
    listing_.waitForFinished();
}

void TFormSaison::showFromMainWindow()
{
    show();
    raise();
    activateWindow();
    // Read anew at each showing, so that games saved or removed since the last one are taken into
    // account.
    readAgain();
}

// Changes the folder and its label only; the caller starts the reading when one is wanted.
void TFormSaison::setFolder(const QString &folder)
{
    folder_ = folder;
    folderLabel_->setText(QDir::toNativeSeparators(QDir(folder).absolutePath()));
}

bool TFormSaison::graphShowsRating() const { return graphChoice_->currentIndex() == 1; }

bool TFormSaison::isReading() const { return listing_.isRunning() || reading_.isRunning(); }

velmora::SeasonFilter TFormSaison::filter() const
{
    // An unticked box leaves its day as the new SeasonFilter has it. The controls are read here,
    // so this must run in the window's thread; the workers receive the finished filter.
    velmora::SeasonFilter f;
    if (fromCheck_->isChecked())
        f.fromDay = velmora::seasonDayOf(fromDate_->date());
    if (toCheck_->isChecked())
        f.toDay = velmora::seasonDayOf(toDate_->date());
    f.seats = seats_->currentData().toInt();
    return f;
}

// Can be called at any time, even during a reading: the new one takes the place of the old. The
// folder is listed again each time, since its files may have changed.
void TFormSaison::readAgain()
{
    // Raised before the cancellation, so that the finished signal of the cancelled reading finds a
    // newer number in seasonRead and is not shown as a cancellation by the user.
    const int generation = ++generation_;
    reading_.cancel();
    // The worker gets its own copy of the folder's path and does not touch the window. The watcher
    // lets go of the listing it followed before, so filesListed hears of the newest one.
    listing_.setFuture(QtConcurrent::run([paths = QStringList{folder_}] { return velmora::seasonFiles(paths); }));
    // The timer remembers which reading it was set for. With readings started at 0 and 300 ms, the
    // timer at 500 ms finds an older number and does nothing, and the one at 800 ms shows the bar
    // if the second reading is still running. Short readings thus never flash a bar.
    QTimer::singleShot(kProgressDelayMs, this, [this, generation] { showProgressIfStillReading(generation); });
}

void TFormSaison::filesListed()
{
    // Tested before result() is called, as a cancelled listing may have none.
    if (listing_.isCanceled()) {
        stopProgress();
        status_->setText(msg(Msg::rssaisonannulee));
        return;
    }
    velmora::SeasonFiles files = listing_.result();
    // Kept until seasonRead, which shows these errors together with those of the reading itself.
    missing_ = std::move(files.errors);
    // The filter is taken now, not when the listing began, so it holds the controls' present
    // state.
    reading_.setFuture(velmora::readSeason(files.games, filter(), true));
    // A reading started again meanwhile replaces this one.
    readingGeneration_ = generation_;
}

void TFormSaison::seasonRead()
{
    if (readingGeneration_ != generation_)
        return;  // a newer reading is on its way
    // Only after the test above: a replaced reading must not hide the bar of the one that follows
    // it.
    stopProgress();
    // A cancelled reading leaves rows_, the curves and the table as they were, so the window goes
    // on showing the last complete result.
    if (reading_.isCanceled()) {
        status_->setText(msg(Msg::rssaisonannulee));
        return;
    }
    const velmora::SeasonResult result = reading_.result();
    rows_ = result.tally.rows();
    std::vector<std::string> keys;
    // The keys fix the order of both sets of curves, so that curve i belongs to rows_[i]. The
    // graph relies on this to pair names with curves.
    for (const velmora::SeasonRow &r : rows_)
        keys.push_back(r.key);
    curves_.clear();
    for (const auto &curve : result.tally.curves(keys)) {
        std::vector<std::int32_t> points;
        points.reserve(curve.size());
        // The tally counts in 64 bits and curves_ holds 32, hence the passage through clamp32.
        for (const std::int64_t v : curve)
            points.push_back(velmora::clamp32(v));
        curves_.push_back(std::move(points));
    }
    ratingCurves_ = result.tally.ratingCurves(keys);

    unread_->clear();
    const QDir base(folder_);
    for (const std::vector<velmora::SeasonFileError> *errors :
         {&std::as_const(missing_), &result.errors, &result.duplicates}) {
        for (const velmora::SeasonFileError &e : *errors) {
            // Both values go into a single arg() call, so a file name that itself contains %1 or
            // %2 is left as it is.
            unread_->addItem(QStringLiteral("%1 : %2").arg(QDir::toNativeSeparators(base.relativeFilePath(e.path)),
                                                          e.reason));
            // Named on standard error too, where a log keeps it.
            std::cerr << "velmora: \"" << QFile::encodeName(e.path).toStdString() << "\": " << e.reason.toStdString()
                      << '\n';
        }
    }
    unreadTitle_->setVisible(unread_->count() > 0);
    unread_->setVisible(unread_->count() > 0);
    const int games = result.tally.gameCount();
    status_->setText(games > 0 ? msg(Msg::rssaisonparties, {QString::number(games)}) : msg(Msg::rssaisonaucune));
    fillTable();
    graph_->update();
    // Emitted last, when the rows, the table and the status text already agree; a cancelled or
    // replaced reading does not emit it.
    emit seasonShown();
}

void TFormSaison::showProgressIfStillReading(int generation)
{
    // Skips a timer whose reading was replaced or has already ended.
    if (generation != generation_ || !isReading())
        return;
    progress_->show();
    cancel_->show();
}

void TFormSaison::stopProgress()
{
    progress_->hide();
    cancel_->hide();
}

// Fills the table in the order of the standings, then sorts it; the column and direction the user
// chose survive the refill.
void TFormSaison::fillTable()
{
    const int sortColumn = table_->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table_->horizontalHeader()->sortIndicatorOrder();
    // Sorting must be off while filling: otherwise a row could move as soon as its sorted cell is
    // set, and the next setItem(i, ...) would write into another player's row.
    table_->setSortingEnabled(false);
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const velmora::SeasonRow &r = rows_[static_cast<std::size_t>(i)];
        auto *rank = number(r.rank);
        // Sorting moves this item with its row, so ExporterClick can find the player in rows_
        // wherever the row ends up.
        rank->setData(Qt::UserRole + 1, i);  // the row of the standings
        // The table takes ownership of the item and deletes the one it replaces, so a refill needs
        // no clearing first.
        table_->setItem(i, Rank, rank);
        table_->setItem(i, Name, new SeasonItem(QString::fromStdString(r.name), QString::fromStdString(r.name)));
        table_->setItem(i, Games, number(r.games));
        table_->setItem(i, Deals, number(r.deals));
        table_->setItem(i, Total, number(r.total));
        const QString mean = QString::fromStdString(velmora::meanPerDealText(r.total, r.deals));
        // No deals means no average, which also avoids dividing by zero. A total of 250 over 20
        // deals sorts as 12.5, whatever the text shows.
        table_->setItem(i, Mean, optionalNumber(mean, r.deals > 0 ? std::optional<double>(double(r.total) / double(r.deals))
                                                                  : std::nullopt));
        table_->setItem(i, Wins, number(r.wins));
        table_->setItem(i, Taken, number(r.taken));
        table_->setItem(i, TakenWon, number(r.takenWon));
        const std::optional<std::int32_t> share = velmora::takenWonPercent(r.taken, r.takenWon);
        // Without a percentage the cell stays blank and sorts below a share of 0.
        table_->setItem(i, Share, optionalNumber(share ? QString::number(*share) : QString(),
                                                 share ? std::optional<double>(*share) : std::nullopt));
        table_->setItem(i, Called, number(r.called));
        // Text and key come from the same conservative value, but the key is the number itself, so
        // ratings that look alike in the table still sort correctly.
        table_->setItem(i, Cote, new SeasonItem(QString::fromStdString(velmora::ratingText(r.rating.conservative())),
                                                r.rating.conservative()));
        table_->setItem(i, Sigma, new SeasonItem(QString::fromStdString(velmora::ratingText(r.rating.sigma)),
                                                 r.rating.sigma));
    }
    // In the order chosen last, the rows of equal values in rank order.
    table_->sortByColumn(sortColumn, order);
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
}

void TFormSaison::DossierClick()
{
    const QString chosen = velmora::dialogs().folderName(this, msg(Msg::rssaisondossierparties), folder_);
    // An empty name means the dialog was cancelled: the folder and the results shown stay as they
    // are.
    if (chosen.isEmpty())
        return;
    setFolder(chosen);
    readAgain();
}

void TFormSaison::ExporterClick()
{
    velmora::FileDialogOptions options;
    options.title = msg(Msg::rssaisonexportertitre);
    options.initialName = QStringLiteral("saison.csv");
    options.defaultSuffix = QStringLiteral("csv");
    options.filters = {msg(Msg::rssaisonfichierscsv)};
    const QString path = velmora::dialogs().saveFileName(this, options);
    if (path.isEmpty())
        return;
    // The rows in the order the table shows them.
    std::vector<velmora::SeasonRow> shown;
    // Goes through the table from top to bottom and uses the index stored in the rank cell to
    // fetch the full row, so the file gets the real figures and not the cells' texts.
    for (int i = 0; i < table_->rowCount(); ++i) {
        const QTableWidgetItem *rank = table_->item(i, Rank);
        // A missing cell gives -1, which the range test below leaves out.
        const int at = rank ? rank->data(Qt::UserRole + 1).toInt() : -1;
        if (at >= 0 && at < static_cast<int>(rows_.size()))
            shown.push_back(rows_[static_cast<std::size_t>(at)]);
    }
    // A value here is the error to report; success is silent.
    if (const auto error = velmora::replaceFile(path, velmora::seasonCsv(shown)))
        velmora::dialogs().tell(this, velmora::DialogSeam::Icon::Error, msg(Msg::rserreur),
                                velmora::fileError(Msg::rsenregistrementimpossible, path, *error).message);
}
