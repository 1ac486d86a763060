/*
 * Provides two small windows that depend on the system type: a list from which a type is written
 * to the logger, and the rainfall front panel. Each kind has its own holder, shared by the
 * functions that open or find it, and each window deletes itself on close. The type window reads
 * the catalogue and the record once, when constructed. The rainfall panel takes the period once
 * and reads its other fields again whenever it becomes active.
 */
#include "setup/system_type_window.h"

#include "app/window_entry.h"
#include "platform/cp1252.h"
#include "setup/record_fields_widget.h"
#include "setup/record_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Each window class W gets its own static pointer, so the two kinds don't displace each other. It
// becomes null when its window is destroyed.
template <class W> QPointer<W>& window_of_kind() {
    static QPointer<W> window;
    return window;
}

template <class W> W* open_one() {
    return open_single_window(window_of_kind<W>(), [] { return new W; });
}

// A captioned group of buttons that have no action on this panel.
QGroupBox* idle_buttons(const char* caption, std::initializer_list<const char*> buttons,
                        QWidget* parent) {
    auto* group = new QGroupBox(QString::fromLatin1(caption), parent);
    auto* row = new QHBoxLayout(group);
    for (const char* b : buttons)
        row->addWidget(new QPushButton(QString::fromLatin1(b), group));
    return group;
}

} // namespace

SystemTypeWindow::SystemTypeWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("write_sys_type");
    setWindowTitle("Set Logger System Type");
    setAttribute(Qt::WA_DeleteOnClose);
    // Kept beside the combo box for the window's lifetime: the items are added in the same order,
    // so a list position is also an index into types_.
    types_ = system_types();
    list_ = new QComboBox(this);
    list_->setObjectName("Combo1");
    list_->setEditable(false);
    for (const SystemType& t : types_)
        list_->addItem(from_cp1252(t.name));
    // system_type_choice() returns 0 for an empty list too, where no item 0 exists, so that case
    // selects nothing explicitly.
    list_->setCurrentIndex(types_.isEmpty() ? -1 : system_type_choice(types_, current_systype()));
    auto* label = new QLabel("System Type", this);
    label->setBuddy(list_);
    write_ = new QPushButton("Write System Type to Logger", this);
    write_->setObjectName("write");
    // The id is read at the click, so the type written is the one selected then, not the one shown
    // at opening.
    connect(write_, &QPushButton::clicked, this, [this] { write_sys_type(chosen_id()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(write_);
}

// A position of -1, which an empty list has, gives id 0 instead of an access outside types_.
qint64 SystemTypeWindow::chosen_id() const {
    const int k = list_->currentIndex();
    return k >= 0 && k < types_.size() ? types_[k].id : 0;
}

RainfallPanel::RainfallPanel()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("sys001");
    setWindowTitle("Rainfall System 1mm");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* info = new QGroupBox("System Information", this);
    static constexpr RecordFieldSpec kRainfallFields[] = {
        {"serialnum", "Serial Number"},  {"period", "Period h:m:s"},
        {"totsamples", "Total Samples"}, {"trips", "Trips"},
        {"logstatus", "Log Status", 2},  {"user", "Logger Id", 2}};
    fields_ = new RecordFields(kRainfallFields, 2, info);
    auto* info_layout = new QVBoxLayout(info);
    info_layout->addWidget(fields_);
    connect(fields_, &RecordFields::log_status_clicked, this, &show_current_status_summary);

    auto* exit = new QPushButton("Exit", this);
    exit->setObjectName("exit");
    // Closing also destroys the panel, because WA_DeleteOnClose is set; the next opening builds a
    // new one and works out the period again.
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(idle_buttons("Download and Save Data from Logger ",
                                   {"Create New Dataset", "Update Existing Dataset"}, this));
    layout->addWidget(idle_buttons(
        "View Dataset", {"Values View", "Statistics View", "Graph View", "Rainfall Report"}, this));
    layout->addWidget(idle_buttons("Start Logger with Logging Interval - Stop when Full",
                                   {"START 10min", "START 15min", "START 30min", "START 1hour"},
                                   this));
    layout->addWidget(idle_buttons("Start Logger with Logging Interval - Loop Around at End of "
                                   "Memory and Overwrite old Data",
                                   {"START 10min", "START 15min", "START 30min", "START 1hour"},
                                   this));
    layout->addWidget(idle_buttons("Export Dataset to:", {"Microsoft Excel"}, this));
    layout->addWidget(exit, 0, Qt::AlignRight);

    // The period is worked out once, at opening.
    if (const std::optional<RecordPanelValues> v = current_record_values())
        fields_->set("period", v->texts.period);
    // Comes after the period is set and passes false to show_texts, which leaves that field as it
    // is.
    refresh();
}

// When there is no current record the fields keep the texts they had; they are not cleared.
void RainfallPanel::refresh() {
    if (const std::optional<RecordPanelValues> v = current_record_values())
        fields_->show_texts(v->texts, false);
}

// Activation changes arrive for losing activation as well; the fields are read again only when
// this panel has become the active window.
void RainfallPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refresh();
}

SystemTypeWindow* open_write_sys_type() {
    return open_one<SystemTypeWindow>();
}

RainfallPanel* open_sys001() {
    return open_one<RainfallPanel>();
}

// Looks in the same holder that open_sys001() fills but passes no factory, so asking for the panel
// doesn't create one.
RainfallPanel* find_sys001() {
    return visible_window(window_of_kind<RainfallPanel>());
}

} // namespace zelk
