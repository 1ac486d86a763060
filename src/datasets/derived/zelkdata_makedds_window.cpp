/*
 * Puts the settings of the work table into edit boxes and runs make_dds on them. The constructor
 * opens the table and fills the boxes; from then on the boxes hold the current values, and
 * settings() collects them for both saving and making. They are written back before each make and
 * when the window is destroyed. open_makedds keeps a single window and discards one whose table
 * did not open.
 */
#include "datasets/derived/zelkdata_makedds_window.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "platform/cp1252.h"

#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr char kTitle[] = "Make DDS";
// Rows shown by the browse window; the table itself holds them all.
constexpr int kBrowseRows = 2000;
constexpr double kRangeLimit = 99999999.999; // the work table's N 12, 3

// A QPointer turns null by itself when the window is deleted on closing, so open_makedds never
// meets a dangling pointer.
QPointer<MakeDdsWindow>& the_window() {
    static QPointer<MakeDdsWindow> window;
    return window;
}

QSpinBox* spin(QWidget* parent, int low, int high) {
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    return box;
}

// Three decimals match the work table's numeric fields, so a value typed here is not rounded
// further when it is stored.
QDoubleSpinBox* range_box(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(3);
    box->setRange(-kRangeLimit, kRangeLimit);
    return box;
}

} // namespace

MakeDdsWindow::MakeDdsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("makedds");
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    // A default that a caller can replace after construction, since make() reads the member at
    // each run.
    uniform = [] { return QRandomGenerator::global()->generateDouble(); };

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    filename_ = new QLineEdit(this);
    filename_->setMaxLength(30);
    start_ = new QDateTimeEdit(this);
    start_->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    // Zero is allowed here though make_dds refuses it, so a blank work table row can be shown as
    // it is.
    samples_ = spin(this, 0, int(kMakeDdsMaxSamples));
    period_ = spin(this, 0, 99999999);
    numofch_ = spin(this, 1, kMakeDdsChannels);
    form->addRow("Filename", filename_);
    form->addRow("Start", start_);
    form->addRow("Samples", samples_);
    form->addRow("Period", period_);
    form->addRow("Numofch", numofch_);
    layout->addLayout(form);

    auto* boxes = new QGridLayout;
    for (int n = 0; n < kMakeDdsChannels; ++n) {
        auto* group = new QGroupBox("Channel " + QString::number(n + 1), this);
        auto* g = new QFormLayout(group);
        ChannelBoxes& c = channels_[size_t(n)];
        c.name = new QLineEdit(group);
        c.name->setMaxLength(16);
        c.units = new QLineEdit(group);
        c.units->setMaxLength(6);
        c.probe = spin(group, 0, 999);
        c.dp = spin(group, 0, 9);
        c.hi = range_box(group);
        c.low = range_box(group);
        g->addRow("Name", c.name);
        g->addRow("Units", c.units);
        g->addRow("Probe#", c.probe);
        g->addRow("DecPts", c.dp);
        g->addRow("Max", c.hi);
        g->addRow("Min", c.low);
        // Three groups to a line: channel 4 (n = 3) starts the second line at row 1, column 0.
        boxes->addWidget(group, n / 3, n % 3);
    }
    layout->addLayout(boxes);

    auto* buttons = new QHBoxLayout;
    make_ = new QPushButton("Make DDS", this);
    make_->setObjectName("make");
    exit_ = new QPushButton("Exit", this);
    exit_->setObjectName("exit");
    buttons->addWidget(make_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    connect(make_, &QPushButton::clicked, this, &MakeDdsWindow::make);
    // accept() closes the dialog, and with WA_DeleteOnClose that deletes it, so Exit also saves
    // the settings through the destructor.
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    // Comes after all boxes are made, because show_settings writes into them. On a failure the
    // table stays closed and the boxes keep their defaults; ready() then reports false.
    if (open_makedds_work_table(get_zelk_temp_folder_path(), &table_, &error_))
        show_settings(read_makedds(table_));
    set_folder_exe();
}

// The boxes can still be read here, as Qt deletes child widgets only after this body has run. A
// table that never opened is skipped, so default box values are not saved.
MakeDdsWindow::~MakeDdsWindow() {
    if (table_.is_open()) {
        save_settings();
        table_.close();
    }
}

// Reads all five channel groups regardless of numofch, so entries for unused channels are stored
// as well.
MakeDdsSettings MakeDdsWindow::settings() const {
    MakeDdsSettings s;
    s.filename = to_cp1252(filename_->text());
    s.start = start_->dateTime();
    s.samples = samples_->value();
    s.period = period_->value();
    s.numofch = numofch_->value();
    for (int n = 0; n < kMakeDdsChannels; ++n) {
        const ChannelBoxes& c = channels_[size_t(n)];
        MakeDdsChannel& m = s.channels[size_t(n)];
        m.name = to_cp1252(c.name->text());
        m.units = to_cp1252(c.units->text());
        m.probe = c.probe->value();
        m.dp = c.dp->value();
        m.hi = c.hi->value();
        m.low = c.low->value();
    }
    return s;
}

void MakeDdsWindow::show_settings(const MakeDdsSettings& s) {
    filename_->setText(from_cp1252(s.filename));
    // Rebuilding the value from its date and time drops any time zone it carried, so the box shows
    // the stored clock time unshifted. A start that is not valid, as in a new row, is replaced by
    // the present time.
    start_->setDateTime(s.start.isValid() ? QDateTime(s.start.date(), s.start.time())
                                          : QDateTime::currentDateTime());
    // The limit is applied while the count is still 64 bits wide, so the cast to int cannot
    // overflow at the upper end.
    samples_->setValue(int(std::min<qint64>(s.samples, kMakeDdsMaxSamples)));
    period_->setValue(int(s.period));
    // The spin box holds the number in its own range, so a stored 0 is shown as 1.
    numofch_->setValue(s.numofch);
    for (int n = 0; n < kMakeDdsChannels; ++n) {
        const MakeDdsChannel& m = s.channels[size_t(n)];
        ChannelBoxes& c = channels_[size_t(n)];
        c.name->setText(from_cp1252(m.name));
        c.units->setText(from_cp1252(m.units));
        c.probe->setValue(int(m.probe));
        c.dp->setValue(m.dp);
        c.hi->setValue(m.hi);
        c.low->setValue(m.low);
    }
}

void MakeDdsWindow::save_settings() {
    if (table_.is_open()) write_makedds(table_, settings());
}

// Saving comes first, so the entries are kept even when make_dds refuses them. `made_` changes
// only on success and otherwise still names the previous table.
void MakeDdsWindow::make() {
    save_settings();
    QString why, written;
    if (!make_dds(settings(), get_zelk_log_folder_path(), uniform, &written, &why)) {
        app().display().message_box(to_cp1252(why), kTitle, MessageIcon::Warning);
        return;
    }
    made_ = written;
    browse(written);
}

void MakeDdsWindow::browse(const QString& path) {
    dbf::Table t;
    if (!t.open(path, dbf::OpenMode::ReadOnly)) return;
    // As a child of this window the browse dialog is destroyed along with it; closed on its own,
    // it deletes itself.
    auto* window = new QDialog(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName("makedds_browse");
    window->setWindowTitle(path);
    auto* layout = new QVBoxLayout(window);
    // Leaving out one column works because the memo is the last field of the table.
    const int columns = t.field_count() - 1; // the memo is shown above the rows
    // The header text stands in the memo of row 1, so that row must be current before "dds" is
    // read.
    t.go_top();
    auto* header = new QLabel(from_cp1252(t.get("dds").text()), window);
    header->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(header);
    const int rows = int(std::min<qint64>(t.count(), kBrowseRows));
    auto* grid = new QTableWidget(rows, columns, window);
    for (int f = 0; f < columns; ++f)
        grid->setHorizontalHeaderItem(f,
                                      new QTableWidgetItem(QString::fromLatin1(t.field(f).name)));
    int row = 0;
    t.scan([&](const dbf::RecordView& r) {
        // Ends the scan once the grid is full: a table of 5000 rows stops after 2000.
        if (row >= rows) return false;
        for (int f = 0; f < columns; ++f) {
            const dbf::Value v = r.value(f);
            const QString text = v.kind() == dbf::Value::Kind::DateTime
                                     ? v.datetime().toString("yyyy-MM-dd HH:mm:ss")
                                     : QString::fromLatin1(v.text());
            grid->setItem(row, f, new QTableWidgetItem(text));
        }
        ++row;
        return true;
    });
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(grid);
    window->resize(700, 400);
    window->show();
}

MakeDdsWindow* open_makedds() {
    QPointer<MakeDdsWindow>& window = the_window();
    if (auto* open = bring_back_open_window(window)) return open;
    auto* made = new MakeDdsWindow;
    // A window without its work table was never shown or stored in the QPointer, so it can be
    // deleted directly once its error text has been used.
    if (!made->ready()) {
        app().display().message_box(to_cp1252(made->error()), kTitle, MessageIcon::Warning);
        delete made;
        return nullptr;
    }
    window = made;
    window->show();
    return window;
}

} // namespace zelk
