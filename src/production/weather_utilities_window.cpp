/*
 * Puts a user interface over the weather-station functions: a button press reads the board box at
 * that moment, turns its text into CP1252 bytes and calls the matching function. The two report
 * buttons print whatever lines come back, while the import opens a separate browse window. The
 * trend window keeps its own failure count in trends_ and closes itself by it. The windows built
 * here delete themselves on close, so a pointer to one must not be kept beyond that.
 */
#include "production/weather_utilities_window.h"

#include "app/app.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "output/printing_ui.h"
#include "platform/cp1252.h"
#include "production/lines_report.h"
#include "production/station_window_parts_ui.h"
#include "production/text_tool_window.h"
#include "production/weather_import.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A QPointer turns null when its window is deleted on close, so the next opening cannot meet a
// dangling pointer. trends_window() relies on the same.
QPointer<VnUtilWindow>& util_window() {
    static QPointer<VnUtilWindow> window;
    return window;
}
QPointer<VnTrendsWindow>& trends_window() {
    static QPointer<VnTrendsWindow> window;
    return window;
}

// No value means a check failed, and nothing is printed. A list that is present but empty still
// goes to the printer.
void print_lines(const char* layout, const std::optional<QByteArrayList>& lines) {
    if (!lines) return;
    LinesReport report(layout, {}, *lines);
    print_report(report);
}

// A browse of one table of the import's SQLite database; the connection goes with the window.
class ImportBrowse final : public QWidget {
  public:
    // The connection gets a fresh UUID in its name because addDatabase replaces an existing
    // connection of the same name, which would cut off another browse still open.
    ImportBrowse(const QString& path, const QString& table)
        : QWidget(nullptr, Qt::Window),
          name_("vn_browse_" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        setObjectName("vn_browse");
        setWindowTitle(table);
        setAttribute(Qt::WA_DeleteOnClose);
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(path);
        db.open();
        auto* model = new QSqlTableModel(this, db);
        model->setTable(table);
        model->select();
        make_view(model);
    }
    // The list form uses no database, so name_ stays empty; the destructor goes by that.
    explicit ImportBrowse(const QStringList& tables) : QWidget(nullptr, Qt::Window) {
        setObjectName("vn_browse");
        setWindowTitle("table_name");
        setAttribute(Qt::WA_DeleteOnClose);
        auto* model = new QStandardItemModel(int(tables.size()), 1, this);
        model->setHorizontalHeaderLabels({"table_name"});
        for (int row = 0; row < tables.size(); ++row)
            model->setItem(row, new QStandardItem(tables[row]));
        make_view(model);
    }
    // The order matters: Qt wants nothing to use a connection when it is removed. The view goes
    // first, then its model, then the connection. Left to QWidget's destructor, the children would
    // die only after this body, too late for removeDatabase.
    ~ImportBrowse() override {
        if (name_.isEmpty()) return;
        delete view_;
        delete findChild<QSqlTableModel*>();
        // The false keeps database() from reopening the file just to close it. The temporary
        // handle ends with this statement, so none is left for removeDatabase to find in use.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QTableView* view() const { return view_; }

  private:
    // Call it after setWindowTitle, since the view takes its accessible name from the title.
    void make_view(QAbstractItemModel* model) {
        auto* layout = new QVBoxLayout(this);
        view_ = new QTableView(this);
        view_->setModel(model);
        view_->setAccessibleName(windowTitle());
        layout->addWidget(view_);
        resize(640, 400);
    }
    QString name_;
    QTableView* view_ = nullptr;
};

} // namespace

VnUtilWindow::VnUtilWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("vnutil");
    setWindowTitle("Vindra Utilities");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    board_ = new QLineEdit(this);
    auto* label = new QLabel("Sensor Board Number", this);
    label->setBuddy(board_);
    row->addWidget(label);
    row->addWidget(board_);
    layout->addLayout(row);
    // Reads the box when called, not when the button is made, so each press sees the current
    // number.
    const auto board = [this] { return to_cp1252(board_->text()); };
    // Qt takes a single "&" in a button text as a shortcut mark, which matters for "Hum & Press".
    // Captions therefore pass through plain_caption here, and button() compares by shown_caption
    // instead of the raw text. The connection has the window as its context, so it ends with the
    // window that `board` points to.
    const auto add = [this, layout](const char* caption, std::function<void()> run) {
        auto* b = new QPushButton(plain_caption(caption), this);
        connect(b, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
        layout->addWidget(b);
    };
    add("Print Sensor Board Report", [board] { print_lines("vns", sensor_board_report(board())); });
    add("Print Logger Board Report",
        [board] { print_lines("vnmaster", logger_board_report(board())); });
    add("Invert Zizizez Offset for Vindra", [] { invert_zizizez_for_vindra(); });
    add("Invert Vindra Offset for Zizizez", [] { invert_vindra_for_zizizez(); });
    add("Copy Hum & Press Cal values to VN", [board] { copy_cal_to_vn(board()); });
    add("Import a Vindra Datafile", [] { run_vn_import(vn_import_options(), false); });
}

// Gives null when no button has the caption.
QPushButton* VnUtilWindow::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (shown_caption(b->text()) == caption) return b;
    return nullptr;
}

VnTrendsWindow::VnTrendsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("vntrends");
    setWindowTitle("Vindra Trends");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    read_ = new QPushButton("Realtime Read", this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setAccessibleName("Trends");
    layout->addWidget(read_);
    layout->addWidget(text_, 1);
    // A failed read gives no value and leaves the old text standing. The close test comes after
    // the read so that it counts this press: failures 1 and 2 in a row keep the window, the third
    // closes it.
    connect(read_, &QPushButton::clicked, this, [this] {
        if (const auto shown = trends_.read()) text_->setPlainText(text_box_lines(*shown));
        if (trends_.close_window()) close();
    });
    resize(420, 240);
}

// Returns the browse, or null when the import failed or left nothing to show. The browse has no
// parent and is freed by its own closing.
QWidget* run_vn_import(const VnImportOptions& options, bool list_tables) {
    VnImportRun run;
    if (!vn_import_datafile(options, run)) return nullptr;
    ImportBrowse* browse = nullptr;
    if (list_tables) {
        browse = new ImportBrowse(run.result.source_tables);
    } else if (!run.shown_table.isEmpty()) {
        browse = new ImportBrowse(run.result.database_path, run.shown_table);
    } else {
        // The import itself succeeded here, but it named no table to show.
        app().display().message_box("The Vindra data file has no table measurement", "ODBC",
                                    MessageIcon::Warning);
        return nullptr;
    }
    browse->show();
    return browse;
}

VnUtilWindow* open_vnutil() {
    return open_single_window(util_window());
}

VnTrendsWindow* open_vntrends() {
    return open_single_window(trends_window());
}

} // namespace zelk
