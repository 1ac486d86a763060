/*
 * Lays out the Join dialog and turns clicks and edits into calls on a join list whose rows live
 * outside the window. The add, delete and move handlers change that list first and then call
 * reload_list, which rebuilds the table from join_rows(), so the table is only a view. Each cell
 * carries its row's recno, which is how a handler names the record to change. Picking a time base
 * enables the lower controls and shows the matching inputs; "Join" packs the widgets' values into
 * a JoinRequest for run_join. The dialog deletes itself on closing, and open_new_zelk_join keeps
 * at most one.
 */
#include "datasets/join/join_window.h"

#include "app/app.h"
#include "app/window_placement_ui.h"
#include "datasets/join/join_list.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

constexpr int kHelpContext = 191;

// The QPointer goes null by itself when the closed dialog is deleted, so open_new_zelk_join can
// test it without being told of the close. A plain pointer would dangle here.
QPointer<JoinWindow>& the_window() {
    static QPointer<JoinWindow> window;
    return window;
}

// Day-first order with a twelve-hour clock gives "dd/MM/yyyy hh.mm.ss AP". The setting is read
// when a picker is built, so changing it does not alter a window already open.
QString picker_format() {
    const DateTimeFormat& f = app().environment.date_time;
    const QString date = f.order == DateOrder::DayMonthYear ? "dd/MM/yyyy" : "MM/dd/yyyy";
    return date + (f.hours == ClockHours::Twelve ? " hh.mm.ss AP" : " HH.mm.ss");
}

// The margin and period pickers: hours 0 to 9, wrapping.
QTimeEdit* hour_picker(QWidget* parent, const char* name) {
    // Margin and period both start at 0:01:00, which request() turns into 60 seconds.
    auto* edit = new QTimeEdit(QTime(0, 1, 0), parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("H:mm:ss");
    edit->setWrapping(true);
    // setTime emits timeChanged again from inside this handler. The comparison ends that
    // recursion: the nested call does nothing once wrap_join_hour returns the hour it was given.
    // Minutes and seconds are carried over unchanged.
    QObject::connect(edit, &QTimeEdit::timeChanged, edit, [edit](const QTime& t) {
        const int hour = wrap_join_hour(t.hour());
        if (hour != t.hour()) edit->setTime(QTime(hour, t.minute(), t.second()));
    });
    return edit;
}

QDateTimeEdit* datetime_picker(QWidget* parent, const char* name, const QDateTime& value) {
    auto* edit = new QDateTimeEdit(value, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(picker_format());
    // Connected after the edit has its first value, so only later changes pass through
    // check_join_picker. Writing back only a differing value stops setDateTime from re-entering
    // this handler endlessly.
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [edit](const QDateTime& v) {
        const QDateTime kept = check_join_picker(v, app().clock().now());
        if (kept != v) edit->setDateTime(kept);
    });
    return edit;
}

QLabel* label_for(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Whole seconds since midnight, used here as a duration: 0:01:30 is 90000 ms and gives 90.
qint64 seconds_of(const QTime& t) {
    return t.msecsSinceStartOfDay() / 1000;
}

} // namespace

// The lists are filled before any signal is connected, so filling them runs no handler. The
// opening state is set at the end by direct calls.
JoinWindow::JoinWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("new_zelk_join");
    setWindowTitle("Join");
    setProperty("help_context", kHelpContext);
    // Closing destroys the dialog, which is what empties the pointer in the_window().
    setAttribute(Qt::WA_DeleteOnClose);

    auto* choice_box = new QGroupBox(this);
    timebase_one = new QRadioButton("Timebase from ONE Dataset", choice_box);
    timebase_all = new QRadioButton("Timebase from ALL selected Datasets", choice_box);
    timebase_specify = new QRadioButton("Specify Timebase", choice_box);
    auto* group = new QButtonGroup(this);
    // The button ids are the TimeBaseChoice values themselves, so the idClicked handler can cast
    // the id straight back.
    group->addButton(timebase_one, int(TimeBaseChoice::OneDataset));
    group->addButton(timebase_all, int(TimeBaseChoice::AllDatasets));
    group->addButton(timebase_specify, int(TimeBaseChoice::Specified));
    auto* choices = new QVBoxLayout(choice_box);
    choices->addWidget(timebase_one);
    choices->addWidget(timebase_all);
    choices->addWidget(timebase_specify);

    timebase_list = new QComboBox(this);
    timebase_list->setObjectName("timebase_list");
    timebase_label = label_for("Select the Time Base  Dataset ", timebase_list, this);
    timebase_text = new QLabel(this);
    timebase_text->setObjectName("timebase_text");

    // Whole seconds: a specified time base starts on the second the picker shows.
    QDateTime now = app().clock().now();
    // Building the time from hour, minute and second drops the milliseconds. A clock at
    // 14:20:35.480 gives a start of 13:20:35 and a finish of 15:20:35.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    start = datetime_picker(this, "start", now.addSecs(-3600));
    finish = datetime_picker(this, "finish", now.addSecs(3600));
    period = hour_picker(this, "period");
    start_label = label_for("Start of Join File ", start, this);
    finish_label = label_for("Finish of Join File ", finish, this);
    period_label = label_for("Period for Join File", period, this);

    dataset_list = new QListWidget(this);
    dataset_list->setObjectName("dataset_list");
    dataset_label = label_for("Select a Dataset ", dataset_list, this);
    channel_list = new QListWidget(this);
    channel_list->setObjectName("channel_list");
    channel_label = label_for("Select a Channel", channel_list, this);
    add_button = new QPushButton(">", this);
    add_button->setAccessibleName("Add to the Join");

    join_list = new QTableWidget(0, 3, this);
    join_list->setObjectName("join_list");
    join_list->setHorizontalHeaderLabels({"Dataset", "Original Channel Name", "New Channel Name"});
    join_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    join_list->setSelectionMode(QAbstractItemView::SingleSelection);
    join_list->horizontalHeader()->setStretchLastSection(true);
    list_caption = label_for("The Joined Dataset will include:", join_list, this);
    del_button = new QPushButton("Del", this);
    up_button = new QPushButton("^", this);
    up_button->setAccessibleName("Move Up");
    down_button = new QPushButton("v", this);
    down_button->setAccessibleName("Move Down");

    margin = hour_picker(this, "margin");
    margin_label = label_for("Syncronise Join to the nearest ", margin, this);
    margin_units = new QLabel("h:m:s", this);
    join_button = new QPushButton("Join", this);
    cancel_button = new QPushButton("Cancel", this);

    // The names are read once, so a dataset registered while the window is open is not listed
    // until it is opened again.
    for (const QByteArray& name : registry_dataset_names()) {
        timebase_list->addItem(from_cp1252(name));
        dataset_list->addItem(from_cp1252(name));
    }
    // A combo box selects its first entry when filled. Clearing that makes the user pick a
    // dataset, and the pick is what enables the lower controls through choose_timebase_dataset.
    timebase_list->setCurrentIndex(-1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(choice_box, 0, 0, 3, 1);
    layout->addWidget(timebase_label, 0, 1);
    layout->addWidget(timebase_list, 0, 2, 1, 2);
    layout->addWidget(timebase_text, 1, 1, 1, 3);
    auto* pickers = new QGridLayout;
    pickers->addWidget(start_label, 0, 0);
    pickers->addWidget(start, 0, 1);
    pickers->addWidget(finish_label, 1, 0);
    pickers->addWidget(finish, 1, 1);
    pickers->addWidget(period_label, 2, 0);
    pickers->addWidget(period, 2, 1);
    layout->addLayout(pickers, 2, 1, 1, 3);
    layout->addWidget(dataset_label, 3, 0);
    layout->addWidget(channel_label, 3, 1);
    layout->addWidget(list_caption, 3, 2, 1, 2);
    layout->addWidget(dataset_list, 4, 0);
    layout->addWidget(channel_list, 4, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(add_button);
    middle->addStretch(1);
    layout->addLayout(middle, 4, 2);
    layout->addWidget(join_list, 4, 3);
    auto* row_buttons = new QHBoxLayout;
    row_buttons->addStretch(1);
    row_buttons->addWidget(del_button);
    row_buttons->addWidget(up_button);
    row_buttons->addWidget(down_button);
    layout->addLayout(row_buttons, 5, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(margin_label);
    bottom->addWidget(margin);
    bottom->addWidget(margin_units);
    bottom->addStretch(1);
    bottom->addWidget(join_button);
    bottom->addWidget(cancel_button);
    layout->addLayout(bottom, 6, 0, 1, 4);
    layout->setColumnStretch(3, 1);

    // `activated` and `idClicked` fire for user actions only, so setting an index or checking a
    // button in code does not reach these handlers.
    connect(timebase_list, &QComboBox::activated, this, &JoinWindow::choose_timebase_dataset);
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { choose_timebase(TimeBaseChoice(id)); });
    connect(dataset_list, &QListWidget::currentRowChanged, this, [this] { choose_dataset(); });
    connect(add_button, &QPushButton::clicked, this, &JoinWindow::add_row);
    connect(del_button, &QPushButton::clicked, this, &JoinWindow::delete_row);
    connect(up_button, &QPushButton::clicked, this, [this] { move_row(-1); });
    connect(down_button, &QPushButton::clicked, this, [this] { move_row(1); });
    // cellChanged also fires when code fills a cell, so rename_row has to tell the two apart with
    // filling_.
    connect(join_list, &QTableWidget::cellChanged, this, &JoinWindow::rename_row);
    connect(join_button, &QPushButton::clicked, this, &JoinWindow::press_join);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);

    // setChecked emits no idClicked, so the state that goes with this choice is set by hand below.
    // The lower half starts disabled because no time base dataset has been picked yet.
    timebase_one->setChecked(true);
    show_timebase_list(true);
    show_pickers(false);
    set_column_choice(false);
    reload_list(0);
}

// The one-dataset choice leaves r.choice at its default. The other fields are filled whichever
// button is checked, so hidden pickers are read too, and r.choice tells which of them matter.
JoinRequest JoinWindow::request() const {
    JoinRequest r;
    if (timebase_all->isChecked()) r.choice = TimeBaseChoice::AllDatasets;
    if (timebase_specify->isChecked()) r.choice = TimeBaseChoice::Specified;
    if (timebase_list->currentIndex() >= 0)
        r.timebase_dataset = to_cp1252(timebase_list->currentText());
    r.margin_seconds = seconds_of(margin->time());
    r.start = start->dateTime();
    r.finish = finish->dateTime();
    r.period_seconds = seconds_of(period->time());
    return r;
}

// Rebuilds all rows from join_rows(). The table owns the new items and deletes those they replace,
// so no item pointer may be kept across a call.
void JoinWindow::reload_list(int row) {
    // setItem below emits cellChanged; without this flag each filled name would be written back
    // through rename_row.
    filling_ = true;
    const std::vector<JoinRow> rows = join_rows();
    join_list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const JoinRow& j = rows[size_t(r)];
        const QString texts[] = {from_cp1252(j.filename), from_cp1252(j.columnhead),
                                 from_cp1252(j.newcolhead)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // The record number stays right when a row's position changes, so the handlers use it
            // rather than the row index.
            item->setData(Qt::UserRole, j.recno);
            // Only the new channel name, column 2, can be edited.
            if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            join_list->setItem(r, c, item);
        }
    }
    // Callers may pass a row outside the list: of three rows, 3 becomes 2 and -1 becomes 0. An
    // empty list must skip this, since std::clamp needs its upper bound not below its lower one.
    if (!rows.empty()) join_list->selectRow(std::clamp(row, 0, int(rows.size()) - 1));
    filling_ = false;
}

void JoinWindow::choose_timebase_dataset(int index) {
    if (index < 0) return;
    timebase_text->setText(
        from_cp1252(timebase_dataset_text(to_cp1252(timebase_list->itemText(index)))));
    set_column_choice(true);
}

// This switch never disables the lower controls. The all-datasets and specified choices need no
// dataset picked first, so they enable them at once; the one-dataset case leaves them as they are.
void JoinWindow::choose_timebase(TimeBaseChoice choice) {
    switch (choice) {
    case TimeBaseChoice::OneDataset:
        show_timebase_list(true);
        show_pickers(false);
        break;
    case TimeBaseChoice::AllDatasets:
        set_column_choice(true);
        show_timebase_list(false);
        show_pickers(false);
        break;
    case TimeBaseChoice::Specified:
        set_column_choice(true);
        show_timebase_list(false);
        show_pickers(true);
        break;
    }
}

void JoinWindow::choose_dataset() {
    QListWidgetItem* item = dataset_list->currentItem();
    if (!item) return;
    const auto titles = join_channel_titles(to_cp1252(item->text()));
    if (!titles) return;
    channel_list->clear();
    for (const QByteArray& t : *titles)
        channel_list->addItem(from_cp1252(t));
    // Selecting the first channel lets ">" work straight after a dataset is chosen.
    if (channel_list->count() > 0) channel_list->setCurrentRow(0);
}

void JoinWindow::add_row() {
    QListWidgetItem* item = dataset_list->currentItem();
    // add_join_row is given a 1-based channel: list row 0 becomes 1, and no selection, -1, becomes
    // 0 and is turned away below.
    const int j = channel_list->currentRow() + 1;
    if (!item || j < 1) return;
    // The table still has its old row count here. With three rows this passes 3, the last index of
    // a list of four, so the highlight goes to the bottom row.
    if (add_join_row(to_cp1252(item->text()), j)) reload_list(join_list->rowCount());
}

void JoinWindow::delete_row() {
    const int row = join_list->currentRow();
    // currentRow is -1 when nothing is selected, as in an empty list.
    if (row < 0 || !join_list->item(row, 0)) return;
    delete_join_row(join_list->item(row, 0)->data(Qt::UserRole).toLongLong());
    reload_list(0);
}

void JoinWindow::move_row(int direction) {
    const int row = join_list->currentRow();
    if (row < 0 || !join_list->item(row, 0)) return;
    move_join_row(join_list->item(row, 0)->data(Qt::UserRole).toLongLong(), direction);
    reload_list(row);
}

void JoinWindow::rename_row(int row, int column) {
    // Lets through only a user's edit of the new name. The cell already shows the text, so no
    // reload follows.
    if (filling_ || column != 2 || !join_list->item(row, 2)) return;
    QTableWidgetItem* item = join_list->item(row, 2);
    rename_join_row(item->data(Qt::UserRole).toLongLong(), to_cp1252(item->text()));
}

// close() only schedules the deletion, so returning through this object afterwards is still valid.
// When run_join gives false the window stays open, and the table is read afresh with the highlight
// kept on its row.
void JoinWindow::press_join() {
    if (run_join(request())) {
        close();
        return;
    }
    reload_list(join_list->currentRow());
}

// The time base controls and Cancel are left out, so a choice can still be made or the window
// closed while the rest is off. The element type is spelled out because the pointers differ in
// type and none could be deduced.
void JoinWindow::set_column_choice(bool enabled) {
    column_choice_ = enabled;
    for (QWidget* w : std::initializer_list<QWidget*>{
             dataset_list, channel_list, join_list, add_button, join_button, del_button, up_button,
             down_button, dataset_label, channel_label, margin_label, margin, margin_units})
        w->setEnabled(enabled);
    // The first two column titles show grey while the list is off.
    for (int c = 0; c < 2; ++c)
        if (QTableWidgetItem* h = join_list->horizontalHeaderItem(c))
            h->setForeground(enabled ? QColor(Qt::black) : QColor(Qt::gray));
}

void JoinWindow::show_timebase_list(bool shown) {
    timebase_list->setVisible(shown);
    timebase_label->setVisible(shown);
    timebase_text->setVisible(shown);
}

// Hiding a picker keeps its value, so it comes back unchanged when the specified choice is picked
// again.
void JoinWindow::show_pickers(bool shown) {
    for (QWidget* w : std::initializer_list<QWidget*>{start, finish, period, start_label,
                                                      finish_label, period_label})
        w->setVisible(shown);
}

JoinWindow* open_new_zelk_join() {
    QPointer<JoinWindow>& window = the_window();
    if (!window) {
        // Must come before the constructor, which already fills its table from the join list; rows
        // from an earlier session would show otherwise. A window that is still open keeps its
        // rows.
        clear_join_list();
        window = new JoinWindow;
        // The size is settled first so that centring works from the final size.
        window->adjustSize();
        centre_on_screen(*window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace zelk
