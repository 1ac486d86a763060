/*
 * Builds the task editor's window, fills its controls from the TaskEditor view and passes user
 * edits back to that editor. Most handlers follow one path: a signal calls the editor, then load()
 * copies the resulting view and picker values into the controls, so a change of kind or connection
 * can alter what else is shown or enabled. loading_ is set during that copy, so that signals
 * raised by it are not taken for user edits. The window must be fully built before the first
 * load(), which touches nearly all its member widgets. The log dialog is separate: it reads the
 * task log table directly, once, when it is created.
 */
#include "tasks/task_editor_window.h"

#include "app/app.h"
#include "app/shared_tables.h"
#include "app/tables.h"
#include "app/window_entry.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A QPointer becomes null by itself when the window is destroyed, which happens on closing because
// of WA_DeleteOnClose. A plain pointer would be left dangling here.
QPointer<TaskEditorWindow> g_editor;

constexpr int kTaskEditorHelpContext = 418;

QString q(const QByteArray& cp1252) {
    return from_cp1252(cp1252);
}

// The new grid layout is given the box as its parent, which installs it as the box's layout.
// grid() depends on this, and the layout is deleted with the box.
QGroupBox* group(const char* title, QWidget* parent) {
    auto* g = new QGroupBox(QString::fromLatin1(title), parent);
    g->setObjectName(QString::fromLatin1(title));
    new QGridLayout(g);
    return g;
}

// Valid just for boxes made by group(): the cast is unchecked, and a box with another kind of
// layout, or none, would break the callers.
QGridLayout* grid(QGroupBox* g) {
    return static_cast<QGridLayout*>(g->layout());
}

QDateTimeEdit* picker(const char* name, QWidget* parent) {
    auto* p = new QDateTimeEdit(parent);
    p->setObjectName(QString::fromLatin1(name));
    // UTC has no daylight-saving jumps, so each clock time that can be typed exists exactly once
    // and is not shifted by the machine's time zone.
    p->setTimeSpec(Qt::UTC);
    p->setCalendarPopup(true);
    p->setDisplayFormat("dd/MM/yyyy HH:mm:ss");
    return p;
}

// Returns the buttons in caption order and gives them ids from 1, so a button's list index is its
// id less one. For "Direct", "Modem", "Radio", "TCP/IP" the id 3 is Radio, at index 2. The
// handlers receive the id, while load() works with the index. The button group is exclusive by
// default, so checking one button clears the others of its set.
QList<QRadioButton*> options(QButtonGroup*& group_out, const char* name,
                             std::initializer_list<const char*> captions, QWidget* parent) {
    group_out = new QButtonGroup(parent);
    group_out->setObjectName(QString::fromLatin1(name));
    QList<QRadioButton*> out;
    int id = 1;
    for (const char* c : captions) {
        auto* b = new QRadioButton(QString::fromLatin1(c), parent);
        b->setObjectName(QString::fromLatin1(name) + "_" + QString::number(id));
        group_out->addButton(b, id++);
        out << b;
    }
    return out;
}

} // namespace

// The editor is created in the initialiser list because the body already needs it: the kind list
// comes from kinds(), and the closing load() reads view(). Controls are first created as children
// of the window; adding them to a group box's grid makes that box their parent, and so their
// owner.
TaskEditorWindow::TaskEditorWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), editor_(std::make_unique<TaskEditor>()) {
    setObjectName("zelk_task");
    setWindowTitle(QString::fromLatin1(kTaskEditorCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("help_context", kTaskEditorHelpContext);

    auto* top = new QGridLayout(this);

    // Task
    QGroupBox* task = group("Task", this);
    id_ = line("txtTask_id", "ID", "task_id", 10);
    // The pattern allows zero digits on purpose: QLineEdit does not send editingFinished while its
    // validator rejects the text, so with at least one digit required, clearing the box would not
    // reach the editor.
    id_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), id_));
    id_->setMaximumWidth(90);
    name_ = line("txtName", "Task Name", "name", 40);
    kind_ = new QComboBox(this);
    kind_->setObjectName("Combo1");
    for (const QByteArray& k : editor_->kinds())
        kind_->addItem(q(k));
    auto* kind_label = new QLabel("Task", this);
    kind_label->setBuddy(kind_);
    auto* id_label = new QLabel("ID", this);
    id_label->setBuddy(id_);
    grid(task)->addWidget(id_label, 0, 0);
    grid(task)->addWidget(id_, 0, 1);
    auto* name_label = new QLabel("Task Name", this);
    name_label->setBuddy(name_);
    grid(task)->addWidget(name_label, 0, 2);
    grid(task)->addWidget(name_, 0, 3);
    grid(task)->addWidget(kind_label, 1, 0);
    grid(task)->addWidget(kind_, 1, 1, 1, 3);
    period_ = new QComboBox(this);
    period_->setObjectName("Combo2");
    for (const QByteArray& p : task_period_list())
        period_->addItem(q(p));
    format_ = new QComboBox(this);
    format_->setObjectName("Combo3");
    for (const QByteArray& f : task_format_list())
        format_->addItem(q(f));
    period_label_ = new QLabel("Period", this);
    period_label_->setBuddy(period_);
    format_label_ = new QLabel("Format", this);
    format_label_->setBuddy(format_);
    grid(task)->addWidget(period_label_, 2, 0);
    grid(task)->addWidget(period_, 2, 1);
    grid(task)->addWidget(format_label_, 2, 2);
    grid(task)->addWidget(format_, 2, 3);
    top->addWidget(task, 0, 0, 1, 2);

    // Schedule
    QGroupBox* schedule = group("Schedule", this);
    once_buttons_ = options(once_, "Optiongroup1", {"Once", "Periodically"}, this);
    grid(schedule)->addWidget(once_buttons_[0], 0, 0);
    grid(schedule)->addWidget(once_buttons_[1], 0, 1);
    at_from_ = picker("at_from_time", this);
    from_label_ = new QLabel("From", this);
    from_label_->setObjectName("lblFrom");
    from_label_->setBuddy(at_from_);
    every_ = line("txtevery", "Every", "freq", 5);
    every_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), every_));
    every_label_ = new QLabel("Every", this);
    every_label_->setBuddy(every_);
    units_ = new QComboBox(this);
    units_->setObjectName("Comboevery");
    units_->setAccessibleName("Interval unit");
    for (const QByteArray& u : task_unit_list())
        units_->addItem(q(u));
    to_ = picker("to_time", this);
    to_label_ = new QLabel("To", this);
    to_label_->setBuddy(to_);
    grid(schedule)->addWidget(from_label_, 1, 0);
    grid(schedule)->addWidget(at_from_, 1, 1, 1, 2);
    grid(schedule)->addWidget(every_label_, 2, 0);
    grid(schedule)->addWidget(every_, 2, 1);
    grid(schedule)->addWidget(units_, 2, 2);
    grid(schedule)->addWidget(to_label_, 3, 0);
    grid(schedule)->addWidget(to_, 3, 1, 1, 2);
    top->addWidget(schedule, 1, 0);

    // Logger Connection
    QGroupBox* link = group("Logger Connection", this);
    connection_buttons_ =
        options(connection_, "Optiongroup2", {"Direct", "Modem", "Radio", "TCP/IP"}, this);
    for (int i = 0; i < 4; ++i)
        grid(link)->addWidget(connection_buttons_[i], 0, i);
    ports_ = new QComboBox(this);
    ports_->setObjectName("commlist");
    ports_->setAccessibleName("Comm port");
    for (int i = 1; i <= 8; ++i)
        ports_->addItem(QString("Comm%1").arg(i));
    grid(link)->addWidget(ports_, 1, 0);
    number_label_ = new QLabel(this);
    number_label_->setObjectName("portlabel");
    // The label text is empty because the caption depends on the connection; load() sets both the
    // visible label and the accessible name from the view. The node number box below works the
    // same way.
    number_ = line("txtPhonnumber", "", "phonnumber", 20);
    number_label_->setBuddy(number_);
    node_label_ = new QLabel(this);
    node_label_->setObjectName("portlabel2");
    node_ = line("txtNodenumber", "", "nodenumber", 5);
    node_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), node_));
    node_label_->setBuddy(node_);
    grid(link)->addWidget(number_label_, 2, 0);
    grid(link)->addWidget(number_, 2, 1, 1, 3);
    grid(link)->addWidget(node_label_, 3, 0);
    grid(link)->addWidget(node_, 3, 1);
    top->addWidget(link, 1, 1);

    // Internet
    QGroupBox* internet = group("Internet", this);
    int row = 0;
    // The tuples hold the addresses of the member pointers, since the boxes do not exist until
    // line() creates them in the loop. The label uses row and the box then advances it, so both
    // share a line: "Email to" is on row 0 and "FTP Filename" on row 4.
    for (auto [box, name, caption, field] :
         {std::tuple{&email_, "txtEmailto", "Email to", "emailto"},
          std::tuple{&ftpto_, "txtFtpto", "FTP to", "ftpto"},
          std::tuple{&ftpuser_, "txtFtpuser", "FTP Username", "ftpuser"},
          std::tuple{&ftppass_, "txtFtppass", "FTP Password", "ftppass"},
          std::tuple{&ftpfile_, "txtFtpfile", "FTP Filename", "ftpfile"}}) {
        *box = line(name, caption, field, 50);
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setBuddy(*box);
        grid(internet)->addWidget(l, row, 0);
        grid(internet)->addWidget(*box, row++, 1);
    }
    // Hides the characters on screen only; text() still returns the typed password, which the edit
    // handler passes to the editor.
    ftppass_->setEchoMode(QLineEdit::Password);
    top->addWidget(internet, 2, 0);

    // Filename
    QGroupBox* file = group("Filename", this);
    dataset_ = line("txtDataset", "Name", "dataset", 80);
    auto* dataset_label = new QLabel("Name", this);
    dataset_label->setBuddy(dataset_);
    grid(file)->addWidget(dataset_label, 0, 0);
    grid(file)->addWidget(dataset_, 0, 1);
    top->addWidget(file, 2, 1);

    // Task Control, Task Log, Task Wizard Control
    QGroupBox* control = group("Task Control", this);
    QPushButton* previous = button("Command2", "Previous", "Move to Previous Task");
    QPushButton* next = button("Command3", "Next", "Move to Next Task");
    QPushButton* add = button("Command6", "New", "Create a New Task");
    QPushButton* remove = button("Command5", "Delete", "Delete the Current Task ");
    grid(control)->addWidget(previous, 0, 0);
    grid(control)->addWidget(next, 0, 1);
    grid(control)->addWidget(add, 0, 2);
    grid(control)->addWidget(remove, 0, 3);
    active_buttons_ = options(active_, "Optiongroup3", {"Active", "Frozen"}, this);
    grid(control)->addWidget(active_buttons_[0], 1, 0);
    grid(control)->addWidget(active_buttons_[1], 1, 1);
    top->addWidget(control, 3, 0, 1, 2);

    QGroupBox* log = group("Task Log", this);
    QPushButton* view_log_button = button("Command7", "View Log", "View the Zelk Task Log");
    QPushButton* clear_log = button("Command8", "Clear Log", "Clear the Zelk Task Log");
    grid(log)->addWidget(view_log_button, 0, 0);
    grid(log)->addWidget(clear_log, 0, 1);
    top->addWidget(log, 4, 0);

    QGroupBox* wizard = group("Task Wizard Control", this);
    QPushButton* run =
        button("Command4", "Run", "Run the Zelk Task Wizard and close the Task Wizard screen");
    QPushButton* stop =
        button("Command9", "Stop", "Stop the Zelk Task Wizard and Close the Task Wizard Screen");
    grid(wizard)->addWidget(run, 0, 0);
    grid(wizard)->addWidget(stop, 0, 1);
    top->addWidget(wizard, 4, 1);

    // The changes the program writes at once.
    connect(kind_, &QComboBox::activated, this, [this](int i) {
        editor_->choose_kind(kind_->itemText(i).toLatin1());
        load();
    });
    connect(units_, &QComboBox::activated, this, [this](int i) {
        // List positions count from 0 and the editor's units from 1: picking "Hours" gives i = 1
        // and stores 2. load() subtracts the one again. The port list below is shifted in the same
        // way, Comm1 being index 0 and port 1.
        editor_->choose_units(i + 1);
        load();
    });
    connect(ports_, &QComboBox::activated, this, [this](int i) {
        editor_->choose_port(i + 1);
        load();
    });
    // The choice is just held in the editor, so nothing else needs redrawing. It must be held
    // there, because a later load() selects the list entry from period_choice and not from what
    // the control last showed.
    connect(period_, &QComboBox::activated, this,
            [this](int i) { editor_->period_choice = to_cp1252(period_->itemText(i)); });
    connect(format_, &QComboBox::activated, this,
            [this](int i) { editor_->format_choice = to_cp1252(format_->itemText(i)); });
    connect(once_, &QButtonGroup::idClicked, this, [this](int id) {
        editor_->choose_once(id == 1);
        load();
    });
    connect(connection_, &QButtonGroup::idClicked, this, [this](int id) {
        editor_->choose_connection(id);
        load();
    });
    connect(active_, &QButtonGroup::idClicked, this,
            [this](int id) { editor_->choose_active(id == 1); });
    // Unlike activated, dateTimeChanged is also sent when load() sets the picker. The loading_
    // test keeps that from being stored as a user's choice; the To picker needs the same test.
    connect(at_from_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& t) {
        if (!loading_) editor_->at_from_picker = t;
    });
    connect(to_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& t) {
        if (!loading_) editor_->to_picker = t;
    });
    // Wraps an editor call so that the window is redrawn after it. The returned lambda holds its
    // own copy of the action, since it outlives this constructor. For Delete the result is
    // ignored: if the user declines, load() simply shows the same row again.
    const auto then_load = [this](auto action) {
        return [this, action] {
            action();
            load();
        };
    };
    connect(previous, &QPushButton::clicked, this, then_load([this] { editor_->previous(); }));
    connect(next, &QPushButton::clicked, this, then_load([this] { editor_->next(); }));
    connect(add, &QPushButton::clicked, this, then_load([this] { editor_->new_task(); }));
    connect(remove, &QPushButton::clicked, this, then_load([this] { editor_->delete_task(); }));
    connect(clear_log, &QPushButton::clicked, this, [this] { editor_->clear_log(); });
    connect(view_log_button, &QPushButton::clicked, this, &TaskEditorWindow::view_log);
    // The editor's work comes first, as closing the window leads to its deletion and the editor
    // goes with it. Qt defers that deletion, so the handler can still return normally. No load()
    // is needed for a window that is going away.
    connect(run, &QPushButton::clicked, this, [this] {
        editor_->run();
        close();
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        editor_->stop();
        close();
    });
    load();
}

TaskEditorWindow::~TaskEditorWindow() = default;

// Creates a text box and connects it to a field of the task row; placing it in a layout is left to
// the caller. max_length limits typing in characters.
QLineEdit* TaskEditorWindow::line(const char* name, const char* label_text, const char* field,
                                  int max_length) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(max_length);
    if (*label_text) box->setAccessibleName(QString::fromLatin1(label_text));
    // The handler runs long after this call, so it keeps its own copy of the field name instead of
    // relying on the caller's pointer.
    const QByteArray f = field;
    connect(box, &QLineEdit::editingFinished, this, [this, box, f] {
        // editingFinished comes on Return and again when the focus leaves, even if nothing was
        // typed. The modified mark, set by typing but not by setText, lets through just real
        // edits.
        if (loading_ || !box->isModified()) return;
        // Cleared before load(), because after Return the box still has the focus, and load() does
        // not replace the text of a focused box marked as modified. With the mark gone, the box
        // shows the value as the editor now holds it.
        box->setModified(false);
        editor_->edit_text(f.constData(), to_cp1252(box->text()));
        load();
    });
    return box;
}

QPushButton* TaskEditorWindow::button(const char* name, const char* caption, const char* tip) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(tip));
    return b;
}

// Copies the editor's state into the controls without changing the editor. Callers run it after
// the editor call whose result is to be shown.
void TaskEditorWindow::load() {
    // Disabling or hiding the box that has the focus moves the focus away and can send
    // editingFinished, and setting a picker sends dateTimeChanged. The flag makes those handlers
    // return without writing. It must be reset at the end, or later edits would be ignored.
    loading_ = true;
    const TaskEditorView& v = editor_->view();
    const bool rows = v.has_rows;
    const auto set_text = [](QLineEdit* box, const QByteArray& text) {
        if (!box->hasFocus() || !box->isModified()) box->setText(q(text));
        box->setModified(false);
    };
    set_text(id_, v.task_id);
    set_text(name_, v.name);
    set_text(every_, v.freq);
    set_text(number_, v.phonnumber);
    set_text(node_, v.nodenumber);
    set_text(email_, v.emailto);
    set_text(ftpto_, v.ftpto);
    set_text(ftpuser_, v.ftpuser);
    set_text(ftppass_, v.ftppass);
    set_text(ftpfile_, v.ftpfile);
    set_text(dataset_, v.dataset);
    // findText gives -1 for a kind that is not in the list, and index -1 leaves the combo box
    // blank instead of showing a wrong kind.
    const int kind = kind_->findText(q(v.kind));
    kind_->setCurrentIndex(kind);

    // Enabling takes two passes, and the order matters. This one follows whether there is a row at
    // all; the next one overwrites the schedule and connection controls with the flags of the
    // kind. In reverse order, a kind without a schedule would get its interval box enabled again.
    // The ID, name, kind, pickers and Active/Frozen buttons keep the result of this pass.
    for (QWidget* w :
         std::initializer_list<QWidget*>{id_, kind_, units_, name_, at_from_, to_, every_, ports_})
        w->setEnabled(rows);
    for (QRadioButton* b : once_buttons_ + connection_buttons_ + active_buttons_)
        b->setEnabled(rows);
    for (QRadioButton* b : once_buttons_)
        b->setEnabled(v.flags.sched);
    every_->setEnabled(v.flags.sched);
    units_->setEnabled(v.flags.sched);
    for (QRadioButton* b : connection_buttons_)
        b->setEnabled(v.flags.conect);
    for (QWidget* w : std::initializer_list<QWidget*>{ports_, number_, node_})
        w->setEnabled(v.flags.conect);
    email_->setEnabled(v.flags.email);
    ftpto_->setEnabled(v.flags.ftpto);
    ftpuser_->setEnabled(v.flags.user);
    ftppass_->setEnabled(v.flags.pass);
    ftpfile_->setEnabled(v.flags.file);
    dataset_->setEnabled(v.flags.dset);

    for (QWidget* w :
         std::initializer_list<QWidget*>{period_, format_, period_label_, format_label_})
        w->setVisible(v.period_visible);
    if (v.period_visible) {
        // The selection is taken from the editor's held choice, matched by text. A choice that is
        // not in the list gives -1 and an empty selection.
        period_->setCurrentIndex(period_->findText(q(editor_->period_choice)));
        format_->setCurrentIndex(format_->findText(q(editor_->format_choice)));
    }

    // connection must be 1 to 4, as it indexes the list directly: 4 checks the button at index 3,
    // TCP/IP.
    connection_buttons_[v.connection - 1]->setChecked(true);
    ports_->setVisible(v.port_visible);
    number_label_->setText(q(v.number_label));
    number_label_->setVisible(v.number_visible);
    number_->setVisible(v.number_visible);
    // One box serves both a long and a short number, so both limits are set on each load.
    // QWIDGETSIZE_MAX lifts the limit of 80 left by an earlier narrow showing.
    number_->setMinimumWidth(v.number_wide ? 200 : 60);
    number_->setMaximumWidth(v.number_wide ? QWIDGETSIZE_MAX : 80);
    number_->setAccessibleName(q(v.number_label));
    node_label_->setText(q(v.node_label));
    node_->setVisible(v.node_visible);
    node_->setAccessibleName(q(v.node_label));
    // Port 0, meaning none, becomes index -1 and clears the selection; port 8 becomes index 7.
    ports_->setCurrentIndex(v.port - 1);

    once_buttons_[v.once ? 0 : 1]->setChecked(true);
    from_label_->setText(q(v.first_label));
    for (QWidget* w : std::initializer_list<QWidget*>{every_label_, every_, units_, to_label_, to_})
        w->setVisible(v.periodic_controls_visible);
    // The pickers come from the editor's own fields and not from the view, so a time chosen but
    // not yet saved survives the redraws caused by other edits.
    at_from_->setDateTime(editor_->at_from_picker);
    to_->setDateTime(editor_->to_picker);
    units_->setCurrentIndex(v.frequnits - 1);
    active_buttons_[v.active ? 0 : 1]->setChecked(true);
    loading_ = false;
}

// Coming back to the window counts as an activation too, for example after a message box closes,
// so the row is read again and redrawn then. The event still goes on to QWidget, which does its
// own activation handling.
bool TaskEditorWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && editor_) {
        editor_->activate();
        load();
    }
    return QWidget::event(e);
}

// An existing dialog is brought to the front instead of a second one being opened. It is shown
// without blocking, so the editor stays usable beside it.
void TaskEditorWindow::view_log() {
    if (!log_grid_) log_grid_ = new TaskLogGrid(this);
    log_grid_->show();
    log_grid_->raise();
    log_grid_->activateWindow();
}

// Fills the table once, as a snapshot: entries logged while the dialog is open do not appear in
// it.
TaskLogGrid::TaskLogGrid(QWidget* parent) : QDialog(parent) {
    setObjectName("task_log");
    setWindowTitle("Task Log");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QTableWidget(this);
    grid->setObjectName("task_log_grid");
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList heads = {"task_id", "name", "task", "start", "end", "comment"};
    grid->setColumnCount(int(heads.size()));
    grid->setHorizontalHeaderLabels(heads);
    Tables* t = shared_tables();
    App& a = app();
    // If the shared tables or the log table are not available, the scan is skipped and the dialog
    // shows its headings with no rows.
    if (dbf::Table* log = t ? t->table("task_log") : nullptr)
        log->scan([&](const dbf::RecordView& r) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            // A start or end without a valid date and time gives an empty cell; others use the
            // application's date and time format.
            const auto when = [&](const char* f) {
                const QDateTime d = r.value(f).datetime();
                return d.isValid() ? a.environment.date_time.datetime_text(d) : QString();
            };
            // The order must match heads, since cells are placed by position. The precision of 10
            // keeps long IDs whole: 1234567 would appear as 1.23457e+06 with the default of 6.
            // Text is trimmed because DBF character fields are padded with spaces.
            const QStringList cells = {QString::number(r.value("task_id").number(), 'g', 10),
                                       from_cp1252(r.value("name").text().trimmed()),
                                       from_cp1252(r.value("task").text().trimmed()),
                                       when("start"),
                                       when("end"),
                                       from_cp1252(r.value("comment").text().trimmed())};
            for (int c = 0; c < cells.size(); ++c)
                grid->setItem(row, c, new QTableWidgetItem(cells[c]));
            return true;
        });
    grid->horizontalHeader()->setStretchLastSection(true);
    // Called after the rows are in, as it measures the contents present at that moment.
    grid->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    resize(760, 360);
}

TaskEditorWindow* open_zelk_task() {
    return open_single_window(g_editor);
}

} // namespace zelk
