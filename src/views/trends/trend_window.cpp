/*
 * Shows averages of a dataset as a grid of tiles drawn for one chosen period. Opening checks that
 * `active` is there, fetches newer samples, reads the dataset's description and constructs the
 * window, whose constructor builds the controls and tiles and makes the first drawing. After that,
 * a click on an option runs through choose into drawtrend, which rebuilds the work table and
 * either redraws the tiles or collapses the window to its option strip. The chosen period and the
 * folder of the work table carry over from one drawing to the next.
 */
#include "views/trends/trend_window.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/window_placement_ui.h"
#include "platform/dbf/table.h"
#include "views/trends/trend_openers_ui.h"
#include "views/trends/trend_table.h"
#include "views/trends/trend_tile_widget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace zelk {

namespace {

constexpr int kHelpContext = 436;
constexpr int kStripHeight = 50; // the period options and the range texts
// Used when there is nothing to draw. The width also bounds the row of options, so they stay
// within reach while the tiles are hidden.
constexpr QSize kCollapsed(360, 60);
constexpr int kTilesPerRow = 3;
constexpr int kTallHeight = 470; // seven tiles or more: three rows, the rest by scrolling

// The window's size for n tiles.
QSize display_size(int n) {
    // No tiles at all is treated like one. Less the 50 pixel strip, the heights leave 140 pixels
    // for one row of tiles, 290 for two and 420 for three.
    if (n <= 1) return {350, 190};
    if (n == 2) return {500, 190};
    if (n == 3) return {750, 190};
    if (n <= 6) return {750, 340};
    return {750, kTallHeight};
}

// Sets the wait text and the status message together. Whichever way drawtrend ends, it gets here
// again with "Clear", so the "Please Wait" text does not outlast the drawing.
void report(const QByteArray& waitwindow, const QByteArray& text) {
    app().publics.waitwindowmesg = waitwindow;
    message_display(text);
}

} // namespace

// The argument is moved into dataset_, so the body must read dataset_ and not `dataset`.
ZelkTrend::ZelkTrend(TrendDataset dataset, const QString& folder, QWidget* parent)
    : QWidget(parent), dataset_(std::move(dataset)), folder_(folder) {
    setObjectName("zelk_trend");
    // Closing deletes the object, so a pointer from open_zelk_trend or find_zelk_trend must not be
    // kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(dataset_.caption));
    setProperty("help_context", kHelpContext);

    options_ = new QButtonGroup(this);
    // The four options side by side, each as wide as its caption needs, within the collapsed
    // window's width.
    int x = 6;
    for (TrendPeriod period : kTrendPeriods) {
        auto* b = new QRadioButton(QString::fromLatin1(trend_period_info(period).choice), this);
        // The cap is (360 - 12) / 4 = 87 pixels. Four options at that width start at 6, 95, 184
        // and 273, and the last ends exactly at 360.
        const int w = std::min(b->sizeHint().width(), (kCollapsed.width() - 12) / 4);
        b->setGeometry(x, 4, w, 20);
        // The period's number is the button's id, which idClicked hands back to choose. option()
        // also counts on the buttons being appended in the order of those numbers, starting at 1.
        options_->addButton(b, int(period));
        buttons_ << b;
        x += w + 2;
    }
    from_ = new QLabel(this);
    from_->setObjectName("range_from");
    from_->setGeometry(8, 27, 170, 18);
    to_ = new QLabel(this);
    to_->setObjectName("range_to");
    to_->setGeometry(180, 27, 170, 18);

    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setWidgetResizable(false);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it and,
    // through it, the tiles.
    sheet_ = new QWidget;
    area_->setWidget(sheet_);

    // The period the logging period suggests, one tile per column, then the first drawing.
    chosen_ = dataset_.preselected;
    // setChecked does not emit idClicked, so this draws nothing. The tiles must exist before the
    // drawtrend call below, which sizes the window by their number.
    option(chosen_)->setChecked(true);
    add_tiles();
    connect(options_, &QButtonGroup::idClicked, this, [this](int id) { choose(TrendPeriod(id)); });
    drawtrend();
}

ZelkTrend::~ZelkTrend() {
    // Covers a window that is destroyed without having been closed, where closeEvent never ran.
    close_trend_table();
}

QRadioButton* ZelkTrend::option(TrendPeriod period) const {
    // Period number 1 is at index 0. QList::value gives null for a number outside the list, which
    // choose checks for.
    return buttons_.value(int(period) - 1);
}

QString ZelkTrend::from_text() const {
    return from_->text();
}

QString ZelkTrend::to_text() const {
    return to_->text();
}

void ZelkTrend::choose(TrendPeriod period) {
    chosen_ = period;
    // Keeps the option in step when the call comes from code and not from a click. Checking it
    // emits no idClicked, so choose is not entered twice.
    if (QRadioButton* b = option(period); b && !b->isChecked()) b->setChecked(true);
    drawtrend();
}

void ZelkTrend::add_tiles() {
    for (size_t i = 0; i < dataset_.columns.size(); ++i) {
        const TrendColumn& c = dataset_.columns[i];
        auto* tile = new TrendTile(sheet_);
        TrendTileSetup s;
        // indexnumber is the tile's place in the window, counted from 1, while fieldnumber is
        // taken over from the column description.
        s.indexnumber = int(i) + 1;
        s.fieldnumber = c.fieldnumber;
        s.caption = trend_tile_caption(c);
        s.units = c.units.trimmed();
        s.decimalplace = c.decimalplace;
        s.colours = c.colours;
        tile->setup(s);
        tiles_ << tile;
    }
}

// Reads the window's width, so the window must have its final size first. Five tiles give (5 + 2)
// / 3 = 2 rows and 3 columns; a short last row starts at the left like the others.
void ZelkTrend::place_tiles() {
    const int n = int(tiles_.size());
    const int rows = (n + kTilesPerRow - 1) / kTilesPerRow;
    const int columns = std::min(n, kTilesPerRow);
    // Three rows fit the tallest window, so room for the scroll bar is set aside only from ten
    // tiles on.
    const int scrollbar = rows > 3 ? area_->verticalScrollBar()->sizeHint().width() : 0;
    const int room = width() - scrollbar;
    const int x0 = std::max(0, (room - columns * TrendTile::kWidth) / 2);
    sheet_->resize(std::max(room, columns * TrendTile::kWidth), rows * TrendTile::kHeight);
    for (int i = 0; i < n; ++i)
        tiles_[i]->move(x0 + (i % kTilesPerRow) * TrendTile::kWidth,
                        (i / kTilesPerRow) * TrendTile::kHeight);
}

void ZelkTrend::centre() {
    centre_on_screen(*this);
}

// The option buttons stay visible, so another period can be chosen from the collapsed window.
void ZelkTrend::hidedisplay() {
    collapsed_ = true;
    area_->hide();
    for (TrendTile* t : tiles_)
        t->hide();
    setFixedSize(kCollapsed);
    centre();
    report("Clear", "Finished Trends Display");
}

void ZelkTrend::showdisplay() {
    collapsed_ = false;
    // The size comes first because the scroll area's geometry and place_tiles are worked out from
    // width() and height().
    setFixedSize(display_size(int(tiles_.size())));
    area_->setGeometry(0, kStripHeight, width(), height() - kStripHeight);
    place_tiles();
    area_->show();
    for (TrendTile* t : tiles_)
        t->show();
}

void ZelkTrend::drawtrend() {
    report("Calculating Trend Data - Please Wait....", "Calculating Trend Data");
    Tables* tables = shared_tables();
    dbf::Table* active = tables ? tables->table("active") : nullptr;
    if (!active) {
        app().display().message_box("No Active Data Set", kTrendDisplayTitle, MessageIcon::Warning);
        hidedisplay();
        return;
    }
    const TrendSpan span = trend_span(*active, chosen_);
    // Asked before any table is built, so a period the data cannot show leaves the existing work
    // table alone.
    const QByteArray refusal = trend_period_refusal(chosen_, dataset_.period, span.data_span);
    if (!refusal.isEmpty()) {
        app().display().message_box(refusal, kTrendDisplayTitle, MessageIcon::Warning);
        hidedisplay();
        return;
    }
    showdisplay();
    TrendTable table = build_trends_table(chosen_, span.start, folder_);
    if (!table.ok) {
        // A folder that cannot take the work table (a program folder without write access):
        // the scratch folder serves from then on.
        QString temp = app().publics.folder_temp;
        if (temp.isEmpty()) temp = get_zelk_temp_folder_path();
        // Compared as directories, so a different spelling of the same path does not cause a
        // second attempt in the same place.
        if (QDir(temp) != QDir(folder_)) {
            TrendTable in_temp = build_trends_table(chosen_, span.start, temp);
            if (in_temp.ok) {
                // Kept only on success, so the next period goes straight to this folder. If both
                // attempts fail, the error of the first is the one shown.
                folder_ = temp;
                table = std::move(in_temp);
            }
        }
    }
    if (!table.ok) {
        app().display().message_box("The trend table could not be made: " +
                                        table.error.toLocal8Bit(),
                                    kTrendDisplayTitle, MessageIcon::Warning);
        hidedisplay();
        return;
    }
    // Reached only with a table made for chosen_, whether in the first folder or the scratch
    // folder.
    for (TrendTile* t : tiles_)
        t->drawtrend(chosen_);
    report("Clear", "Finished Trends Display");
    from_->setText(QString::fromLatin1(table.from_text));
    to_->setText(QString::fromLatin1(table.to_text));
    centre();
}

void ZelkTrend::closeEvent(QCloseEvent* event) {
    // WA_DeleteOnClose deletes the object later, from the event loop, so the table is released
    // here at once and not left to the destructor.
    close_trend_table();
    QWidget::closeEvent(event);
}

ZelkTrend* find_zelk_trend() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<ZelkTrend*>(w); open && w->isVisible()) return open;
    return nullptr;
}

ZelkTrend* open_zelk_trend() {
    if (ZelkTrend* open = find_zelk_trend()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    Tables* tables = shared_tables();
    if (!tables || !tables->table("active")) {
        app().display().message_box("No Active Data Set", {}, MessageIcon::None);
        return nullptr;
    }
    // The folder the opener made current holds `trend` for the window's whole life.
    const QString folder = QDir::currentPath();
    // Must come before the dataset is read, so that the description covers the new samples.
    fetch_newer_trend_samples();
    std::optional<TrendDataset> dataset = read_trend_dataset();
    if (!dataset) {
        app().display().message_box(app().publics.errormessage, {}, MessageIcon::None);
        return nullptr;
    }
    auto* window = new ZelkTrend(std::move(*dataset), folder);
    window->show();
    window->centre();
    window->raise();
    window->activateWindow();
    return window;
}

void close_zelk_trend() {
    if (ZelkTrend* open = find_zelk_trend()) open->close();
}

} // namespace zelk
