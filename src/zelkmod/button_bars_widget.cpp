/*
 * Builds the two bars of picture buttons and the header status panel, and turns their events into
 * calls on the viewer's logic. A press may pass a may_ check first; windows then open through
 * open_module_window, which finds them by name among the App's openers. The logger bar hands its
 * dl_process to update_download or download_all. The status panel is filled by refresh, which also
 * keeps the stored user, location and project texts. The edit handlers put those texts back when
 * may_edit_header refuses, so refresh has to run after another record is chosen.
 */
#include "zelkmod/button_bars_widget.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "datasets/split_header.h"
#include "datasets/zelk7ds_file.h"
#include "output/picture_button_widget.h"
#include "platform/cp1252.h"
#include "zelkmod/button_bars.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/zelk2_module.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace zelk {

namespace {

// The caption doubles as the object name, so changing a caption also changes the name the button
// is found by. The parent owns the button.
lbutt* picture_button(const char* caption, const char* picture, QWidget* parent) {
    auto* b = new lbutt(parent);
    b->setText(caption);
    b->setObjectName(caption);
    // The folder and the file name are joined with nothing between them, so folder_exe has to end
    // with its separator.
    b->set_picture(app().publics.folder_exe + picture);
    b->setMinimumHeight(44);
    return b;
}

// The layout installs itself on the bar, and the order of the list is the order of the buttons
// from left to right.
void fill_bar(QWidget* bar, std::initializer_list<lbutt*> buttons) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (lbutt* b : buttons)
        row->addWidget(b);
}

void values_pressed(QWidget* parent) {
    open_module_window("valuesview", parent);
}

void export_pressed(QWidget* parent) {
    open_module_window("export", parent);
}

// The main program's dataset reader takes the file only where the main registry is open; the
// viewer keeps its own registry and says so rather than report the file as damaged.
bool open_in_registry(const QString& file) {
    // An open submaster table is the sign that the main registry is there. Without shared tables
    // or without submaster the file is not touched, and the user is told where to open it.
    Tables* t = shared_tables();
    if (t && t->table("submaster")) return open_dataset(file);
    app().display().message_box("Dataset files are opened into the Zelk7 dataset registry:\r" +
                                    to_cp1252(file) + "\rOpen it in Zelk7.",
                                "Can't Open File", MessageIcon::Information);
    return false;
}

// The label serves as the object name too. Read-only is the default; a box made editable still has
// its changes checked against the access level when the user edits it.
QLineEdit* fact_box(QFormLayout* form, const char* label, QWidget* parent, bool editable = false) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(label);
    box->setReadOnly(!editable);
    form->addRow(label, box);
    return box;
}

} // namespace

// An unregistered name ends in the notice and opens nothing. The parent travels as a QObject
// pointer inside the QVariant, so an opener has to read it back as that type.
void open_module_window(const char* name, QWidget* parent) {
    if (!openers().has(name)) {
        still_under_development();
        return;
    }
    openers().run(name, {QVariant::fromValue<QObject*>(parent)});
}

// may_graph has to run before the window opens, since it also rebuilds the channel map when there
// are enough samples.
void graph_pressed(QWidget* parent) {
    if (may_graph()) open_module_window("drawgraph", parent);
}

void reports_pressed(QWidget* parent) {
    if (may_report()) open_module_window("report", parent);
}

// --- loggerbuttons -----------------------------------------------------------------------------

loggerbuttons::loggerbuttons(dl_process& process, QWidget* parent)
    : QWidget(parent), process_(process) {
    setObjectName("loggerbuttons");
    newdata = picture_button("New / Update Data", "new.bmp", this);
    realtime = picture_button("Realtime", "display.bmp", this);
    values = picture_button("Values", "values.bmp", this);
    statistics = picture_button("Statistics", "stats.bmp", this);
    graph = picture_button("Graph", "graph.bmp", this);
    reports = picture_button("Reports", "report.bmp", this);
    exporting = picture_button("Export", "export.bmp", this);
    fill_bar(this, {newdata, realtime, values, statistics, graph, reports, exporting});
    // The clicked signal comes from the left button only, so right presses are caught in
    // eventFilter. newdata has no clicked connection at all: both of its actions start from the
    // filter, at the press and not at the release.
    newdata->installEventFilter(this);
    values->installEventFilter(this);
    connect(realtime, &QPushButton::clicked, this,
            [this] { open_module_window("zelk2_realtime", window()); });
    connect(values, &QPushButton::clicked, this, [this] { values_pressed(window()); });
    connect(statistics, &QPushButton::clicked, this, [] { still_under_development(); });
    connect(graph, &QPushButton::clicked, this, [this] { graph_pressed(window()); });
    connect(reports, &QPushButton::clicked, this, [this] { reports_pressed(window()); });
    connect(exporting, &QPushButton::clicked, this, [this] { export_pressed(window()); });
}

// Acts on the press and then passes the event on unconsumed, so the button still draws itself
// pressed and a left click on Values still reaches its clicked connection.
bool loggerbuttons::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The left button starts an update, the right one a download of all data.
        if (watched == newdata && m->button() == Qt::LeftButton) update_download(process_);
        if (watched == newdata && m->button() == Qt::RightButton) download_all(process_);
        // Only the right button is handled here; taking the left one as well would open the view
        // twice, once at the press and once from clicked.
        if (watched == values && m->button() == Qt::RightButton) values_pressed(window());
    }
    return QWidget::eventFilter(watched, e);
}

// --- databuttons -------------------------------------------------------------------------------

databuttons::databuttons(QWidget* parent) : QWidget(parent) {
    setObjectName("databuttons");
    open = picture_button("Open", "open.bmp", this);
    import = picture_button("Import", "save.bmp", this);
    values = picture_button("Values", "values.bmp", this);
    statistics = picture_button("Statistics", "stats.bmp", this);
    graph = picture_button("Graph", "graph.bmp", this);
    reports = picture_button("Reports", "report.bmp", this);
    exporting = picture_button("Export", "export.bmp", this);
    fill_bar(this, {open, import, values, statistics, graph, reports, exporting});
    connect(open, &QPushButton::clicked, this, &databuttons::open_pressed);
    connect(import, &QPushButton::clicked, this, [] { still_under_development(); });
    // Unlike the logger bar, this one asks may_view_values first, which refuses a work table
    // without rows.
    connect(values, &QPushButton::clicked, this, [this] {
        if (may_view_values()) values_pressed(window());
    });
    connect(statistics, &QPushButton::clicked, this, [] { still_under_development(); });
    connect(graph, &QPushButton::clicked, this, [this] { graph_pressed(window()); });
    connect(reports, &QPushButton::clicked, this, [this] { reports_pressed(window()); });
    connect(exporting, &QPushButton::clicked, this, [this] { export_pressed(window()); });
}

// Supplies the two halves open_dataset_file needs: a modal dialog that picks the file and the
// reader that takes it. A cancelled dialog gives an empty string, which stands for no file chosen.
void databuttons::open_pressed() {
    open_dataset_file(
        [this](const QString& folder) {
            QFileDialog dialog(window(), "Select Zelk2 Dataset File to Open", folder,
                               "Zelk2DS (*.Zelk2DS)");
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setLabelText(QFileDialog::Accept, "Open");
            dialog.setLabelText(QFileDialog::FileName, "Open File");
            return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                       ? dialog.selectedFiles().front()
                       : QString();
        },
        open_in_registry);
}

// --- logger_status -----------------------------------------------------------------------------

logger_status::logger_status(QWidget* parent) : QFrame(parent) {
    setObjectName("logger_status");
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto* grid = new QGridLayout(this);
    auto* left = new QFormLayout;
    left->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Both names refer to the same form, so all the boxes stand in one column in the order of the
    // calls below.
    auto* right = left;
    type = fact_box(left, "Type", this);
    firmware = fact_box(left, "Firmware", this);
    serial = fact_box(left, "Serial Number", this);
    trips = fact_box(left, "Trips", this);
    log_status = fact_box(left, "Log Status", this);
    // Wide enough for the longest state the viewer names.
    int widest = 0;
    // Measures the text of each state from -1 to 4 in the box's own font and keeps the widest. A
    // widest text of 120 pixels gives a minimum width of 136, the extra 16 leaving room around the
    // text.
    for (qint64 state = -1; state <= 4; ++state)
        widest = std::max(widest, log_status->fontMetrics().horizontalAdvance(
                                      from_cp1252(logstatus_to_text(state))));
    log_status->setMinimumWidth(widest + 16);
    period = fact_box(left, "Period h:m:s", this);
    total_samples = fact_box(left, "Total Samples", this);
    comment = fact_box(right, "Log/Loc Comment", this, true);
    location = fact_box(right, "Location", this, true);
    project = fact_box(right, "Project", this, true);
    last_started = fact_box(right, "Last Started", this);
    log_time = fact_box(right, "Log Time", this);
    start = fact_box(right, "Start", this);
    stop = fact_box(right, "Stop", this);
    last_sync = fact_box(right, "Last Time Sync", this);
    write_user = new QPushButton("Write New User ID to Logger", this);
    write_location = new QPushButton("Write New Location to Logger", this);
    write_project = new QPushButton("Write New Project to Logger", this);
    grid->addLayout(left, 0, 0, 1, 2);
    // The empty third row takes the spare height, which keeps the form and the write buttons
    // together at the top.
    grid->setRowStretch(2, 1);
    auto* writes = new QHBoxLayout;
    for (QPushButton* b : {write_user, write_location, write_project}) {
        // A write button stays hidden until its box is edited or, for the location, clicked with
        // the right to edit.
        b->hide();
        writes->addWidget(b);
    }
    grid->addLayout(writes, 1, 0, 1, 2);
    for (QLineEdit* box : {comment, location, project})
        box->installEventFilter(this);

    // Shared by the comment and project boxes. Without the right to edit, the stored text replaces
    // what was typed; setText does not emit textEdited, so this cannot call itself again. With the
    // right, the typed text stays and the write button appears.
    const auto typed = [this](QLineEdit* box, const QByteArray& stored, QPushButton* write) {
        if (!may_edit_header()) {
            box->setText(from_cp1252(stored));
            return;
        }
        write->show();
    };
    // The lambda holds its own copy of typed, because the local one ends with the constructor. The
    // stored text is read through this at each edit, so it is the one from the latest refresh.
    connect(comment, &QLineEdit::textEdited, this,
            [=, this] { typed(comment, stored_user_, write_user); });
    connect(project, &QLineEdit::textEdited, this,
            [=, this] { typed(project, stored_project_, write_project); });
    // The box labelled as the comment is what gets written as the user ID, converted to the cp1252
    // bytes the write call takes.
    connect(write_user, &QPushButton::clicked, this, [this] {
        write_new_user(to_cp1252(comment->text()));
        write_user->hide();
    });
    connect(write_location, &QPushButton::clicked, this, [this] {
        write_new_location(to_cp1252(location->text()));
        write_location->hide();
    });
    connect(write_project, &QPushButton::clicked, this, [this] {
        write_new_project(to_cp1252(project->text()));
        write_project->hide();
    });
}

// Adds two mouse shortcuts to the editable boxes: a double click on the comment or project writes
// its text at once, without the write button, and a press on the location offers its write button.
// Events go on to the box afterwards, so the cursor is still placed as usual.
bool logger_status::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == comment) write_new_user(to_cp1252(comment->text()));
        if (watched == project) write_new_project(to_cp1252(project->text()));
    }
    if (watched == location && e->type() == QEvent::MouseButtonPress) {
        // A click, not typing, decides for the location box.
        if (!may_edit_header())
            location->setText(from_cp1252(stored_location_));
        else
            write_location->show();
    }
    return QFrame::eventFilter(watched, e);
}

// Reads the facts once and fills the boxes from that one set. Filling them with setText does not
// count as an edit, so no write button appears because of a refresh.
void logger_status::refresh() {
    const StatusFacts f = status_facts();
    const auto set = [](QLineEdit* box, const QByteArray& text) {
        box->setText(from_cp1252(text));
        // Setting the text leaves the cursor at its end, which would scroll a long text so that
        // its beginning is out of view.
        box->setCursorPosition(0);
    };
    set(type, f.type);
    set(firmware, f.firmware);
    set(serial, f.serial);
    set(trips, f.trips);
    set(log_status, f.log_status);
    set(period, f.period);
    set(total_samples, f.total_samples);
    set(comment, f.comment);
    set(location, f.location);
    set(project, f.project);
    set(last_started, f.last_started);
    set(log_time, f.log_time);
    set(start, f.start);
    set(stop, f.stop);
    set(last_sync, f.last_sync);
    // Kept as the raw bytes of the record; these are what a refused edit is set back to.
    stored_user_ = f.comment;
    stored_location_ = f.location;
    stored_project_ = f.project;
}

} // namespace zelk
