/*
 * Builds tabbed pages of buttons from a fixed table and turns each click into a call of a tool or
 * an opener. make_page creates the widgets and notes each button with its table entry and page.
 * refresh walks those notes to enable or disable the buttons, once at construction and again when
 * the openers call the listener. press switches on the entry's action and reads the input boxes
 * that make_page created. Those boxes exist because the table holds the matching buttons, so its
 * captions and actions must agree with the tests made here.
 */
#include "production/diagnostic_window.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/tables.h"
#include "output/picture_button_widget.h"
#include "platform/cp1252.h"
#include "production/diagnostic_buttons.h"
#include "production/diagnostic_tools.h"
#include "production/send_delay.h"
#include "production/table_browse_window.h"
#include "remote/module_window.h"
#include "remote/radio_programmer.h"

#include "platform/dbf/table.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

using A = DiagnosticAction;

// Length of the list of true values handed to the print preview, one per channel.
constexpr int kGraphChannels = 30;
// The Diagnostic window's stop writes a start delay of 100 s; the Factory window's none.
constexpr qint64 kDiagnosticStopStart = 100;

// The window deletes itself on close, and QPointer then turns null by itself, so the next opening
// finds no window instead of a dangling pointer.
QPointer<DiagnosticWindow>& open_window() {
    static QPointer<DiagnosticWindow> window;
    return window;
}

// Buttons that carry input boxes get a row of their own below the grid.
bool has_inputs(const DiagnosticButton& b) {
    // Two of the five are recognised by caption, not by action. With a changed caption in the
    // table the button would go into the grid without its box, and press would then follow a null
    // trips_ or serial_ pointer.
    const QByteArray caption = b.caption;
    return b.action == A::SendString || b.action == A::SendCalibrationPoints ||
           b.action == A::TemperatureToA2d || caption == "Write New Serial" ||
           caption == "Set trips to";
}

// A caption as the widgets show it: "&" is no mnemonic here.
QString shown(const char* caption) {
    // Qt reads a single "&" as a shortcut mark and hides it; "KVRX & Vindra" becomes "KVRX &&
    // Vindra" and shows with one "&".
    return QString::fromLatin1(caption).replace('&', QStringLiteral("&&"));
}

// Label and box are children of the page, which deletes them; the row just places them. The buddy
// link gives the box its label as a name for assistive tools.
QLineEdit* labelled_box(const char* caption, QWidget* parent, QHBoxLayout* row) {
    auto* box = new QLineEdit(parent);
    auto* label = new QLabel(shown(caption), parent);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
}

QByteArray text_of(const QLineEdit* box) {
    return to_cp1252(box->text());
}

// The browse of a shared table; the selected work area is the same afterwards.
void browse(const char* alias) {
    // The selected alias is copied before the browse, which may select another work area. Without
    // shared tables there is nothing to restore.
    Tables* t = shared_tables();
    const QByteArray keep = t ? t->selected() : QByteArray();
    browse_shared_table(alias);
    if (t) t->select(keep);
}

} // namespace

DiagnosticWindow::DiagnosticWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("zelk_diagnostic");
    setWindowTitle("Diagnostic");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    // The tab index is the table's page index, and make_page adds its extra controls by that
    // number (2 and 3), so reordering the table's pages would put them on the wrong tabs.
    for (int page = 0; page < int(diagnostic_pages().size()); ++page)
        pages_->addTab(make_page(page), shown(diagnostic_pages()[size_t(page)].caption));
    pages_->setUsesScrollButtons(false);
    layout->addWidget(pages_);
    // Registered once the pages are complete, since refresh needs entries_ filled. The callback
    // holds `this`, so the destructor has to remove it by the number kept here.
    listener_ = openers().add_listener([this] { refresh(); });
    refresh();
}

DiagnosticWindow::~DiagnosticWindow() {
    // The window may be destroyed after the application object has gone; the openers are then not
    // touched.
    if (has_app()) openers().remove_listener(listener_);
}

QWidget* DiagnosticWindow::make_page(int page) {
    auto* widget = new QWidget(pages_);
    auto* layout = new QVBoxLayout(widget);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int cell = 0;
    for (const DiagnosticButton& b : diagnostic_pages()[size_t(page)].buttons) {
        QPushButton* button = nullptr;
        if (b.action == A::PreviewPrint) {
            auto* picture = new lbutt(widget);
            picture->setText(shown(b.caption));
            button = picture;
        } else {
            button = new QPushButton(shown(b.caption), widget);
        }
        // The entry and the click handler below both keep the address of the table's element, not
        // a copy, so the page table must stay in place as long as the window lives.
        entries_.push_back({button, &b, page});
        connect(button, &QPushButton::clicked, this, [this, &b] { press(b); });
        if (!has_inputs(b)) {
            // Three buttons to a row: cell 4 goes to row 1, column 1. Buttons with boxes take no
            // cell, so they leave no gap in the grid.
            grid->addWidget(button, cell / 3, cell % 3);
            ++cell;
            continue;
        }
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        switch (b.action) {
        case A::SendString:
            send_text_ = labelled_box("Text to send", widget, row);
            break;
        case A::SendCalibrationPoints:
            calibration_[0] = labelled_box("Channel", widget, row);
            calibration_[1] = labelled_box("Point", widget, row);
            calibration_[2] = labelled_box("Value", widget, row);
            break;
        case A::TemperatureToA2d:
            shared_text_ = labelled_box("Temperature or folder", widget, row);
            break;
        default:
            if (QByteArray(b.caption) == "Set trips to") {
                trips_ = new QSpinBox(widget);
                trips_->setRange(1, 255);
                trips_->setValue(1);
                trips_->setAccessibleName("Set trips to");
                row->addWidget(trips_);
            } else {
                serial_[0] = labelled_box("KVRX & Vindra", widget, row);
                serial_[1] = labelled_box("ZN & Zede", widget, row);
                // The proposals must be made before the loop copies them into the boxes.
                serials_.propose_all();
                // The families serve as array indexes, so Kvrx has to be 0 and Zn 1, in the order
                // in which the two boxes were created above.
                for (SerialFamily f : {SerialFamily::Kvrx, SerialFamily::Zn})
                    serial_[int(f)]->setText(QString::fromLatin1(serials_.box(f)));
                button->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(button, &QPushButton::customContextMenuRequested, this,
                        &DiagnosticWindow::browse_serial_table);
            }
            break;
        }
        row->addStretch();
        layout->addLayout(row);
    }

    if (page == 2) {
        // The send delay: the third choice shows at open; opening changes nothing.
        auto* group = new QGroupBox(widget);
        group->setAccessibleName("DelayBeforeCharSend choice");
        auto* choices = new QHBoxLayout(group);
        delay_choices_ = new QButtonGroup(group);
        // Each button's id is its index in kSendDelayChoices, which the click handler uses to look
        // up the delay. idClicked follows clicks and not setChecked, so checking the default
        // leaves the public value alone.
        for (int k = 0; k < int(kSendDelayChoices.size()); ++k) {
            auto* option = new QRadioButton(QString::number(kSendDelayChoices[size_t(k)]), group);
            option->setChecked(k == kDefaultSendDelayChoice);
            delay_choices_->addButton(option, k);
            choices->addWidget(option);
        }
        connect(delay_choices_, &QButtonGroup::idClicked, this,
                [](int k) { app().publics.delaybeforecharsend = kSendDelayChoices[size_t(k)]; });
        layout->addWidget(group);
    }
    if (page == 3) {
        auto* row = new QHBoxLayout;
        test_option_ = new QSpinBox(widget);
        test_option_->setRange(1, 10);
        {
            const QSignalBlocker quiet(test_option_);
            // A stored value outside 1 to 10 is shown at the nearest end: 0 shows as 1, 14 as 10.
            // The public variable keeps its own value until the spin box is changed.
            test_option_->setValue(int(std::clamp<qint64>(app().publics.testoption, 1, 10)));
        }
        auto* label = new QLabel("Test Option", widget);
        label->setBuddy(test_option_);
        connect(test_option_, &QSpinBox::valueChanged, this,
                [](int value) { app().publics.testoption = value; });
        row->addWidget(label);
        row->addWidget(test_option_);
        row->addStretch();
        layout->addLayout(row);
    }
    layout->addStretch();
    return widget;
}

QPushButton* DiagnosticWindow::button(int page, const QString& caption) const {
    // Compared with the table's caption, not the widget's text, in which "&" is doubled. With
    // equal captions on one page the first one wins.
    for (const Entry& e : entries_)
        if (e.page == page && QString::fromLatin1(e.info->caption) == caption) return e.button;
    return nullptr;
}

void DiagnosticWindow::refresh() {
    for (const Entry& e : entries_)
        e.button->setEnabled(diagnostic_button_available(*e.info));
}

void DiagnosticWindow::browse_serial_table() {
    // The family comes from the logger type of the current registry record, not from what the
    // serial boxes hold. A family without a path, or a table that can't be opened, ends the browse
    // without a message.
    const SerialFamily family =
        serial_family(app().tables().field("master", "logtype").toLongLong());
    const QString path = serial_table_path(serial_settings().folder_serial(), family);
    if (path.isEmpty()) return;
    auto table = std::make_shared<dbf::Table>();
    if (!table->open(path, dbf::OpenMode::ReadOnly)) return;
    table->set_deleted_hidden(true);
    // The model and the closing callback each hold a share of the table, so it outlives this
    // function and stays valid while either of them exists.
    auto* model = new TableBrowseModel([table] { return table.get(); });
    auto* window = new TableBrowseWindow(
        QString::fromLatin1(serial_table_name(family)), model, [table] { table->close(); }, this);
    window->show();
}

// Works without looking at the button's enabled state. Actions that open a window pass the entry's
// `needs` as the opener's name, the tools run directly.
void DiagnosticWindow::press(const DiagnosticButton& b) {
    Openers& o = openers();
    switch (b.action) {
    case A::Opens:
        o.run(b.needs);
        break;
    case A::StopZeroTrips:
        stop_logger_set_trips(0, kDiagnosticStopStart);
        break;
    case A::SetTrips:
        stop_logger_set_trips(trips_->value(), kDiagnosticStopStart);
        break;
    case A::CalibrateBattery:
        calibrate_battery_channel();
        break;
    case A::WriteSerial: {
        // The boxes are copied into serials_ first, because write_new_serial works on that object
        // and not on the widgets. Afterwards they are filled again, so they show whatever it left
        // there.
        for (SerialFamily f : {SerialFamily::Kvrx, SerialFamily::Zn})
            serials_.box(f) = to_cp1252(serial_[int(f)]->text());
        serials_.write_new_serial();
        for (SerialFamily f : {SerialFamily::Kvrx, SerialFamily::Zn})
            serial_[int(f)]->setText(QString::fromLatin1(serials_.box(f)));
        break;
    }
    case A::BatteryPage0:
        battery_from_page0();
        break;
    case A::ReadResetLogger:
        // The check comes before the opener: when it fails, its box has told the reason and no
        // window opens.
        if (read_reset_logger_allowed()) o.run(b.needs);
        break;
    case A::Browse:
        browse(b.table);
        break;
    case A::ViewErrorLog:
        view_error_log();
        break;
    case A::ComLogView:
        // The result is not needed: if the table is still empty when the wait ends, the browse
        // opens on the empty table.
        wait_for_com_log();
        browse("statuslog");
        break;
    case A::ReportHeadings:
        show_report_headings();
        break;
    case A::OptionsCheck: {
        Tables* t = shared_tables();
        // options_record_check moves to the options table, so the selected work area is put back
        // as browse does it.
        const QByteArray keep = t ? t->selected() : QByteArray();
        options_record_check();
        if (t) t->select(keep);
        break;
    }
    case A::ResourceFile:
        show_resource_file();
        break;
    case A::SendString:
        send_string_to_logger(text_of(send_text_));
        break;
    case A::ComLogStart:
        start_com_log();
        break;
    case A::ComLogStop:
        stop_com_log();
        break;
    case A::Connect:
        diagnostic_connect();
        break;
    case A::DelayTiming:
        show_send_delay_timing();
        break;
    case A::TestAlarms:
        diagnostic_test_alarms();
        break;
    case A::SendCalibrationPoints:
        send_calibration_points(text_of(calibration_[0]), text_of(calibration_[1]),
                                text_of(calibration_[2]));
        break;
    case A::PtPolynomialPage:
        // The page window shows what this read puts into polydisp, so it opens after a successful
        // read and stays closed after a failed one.
        if (read_pt_polynomial_page()) o.run(b.needs);
        break;
    case A::PreviewPrint:
        // The window has no channel choice of its own: every channel of the graph last drawn,
        // on the automatic scale.
        o.run(b.needs, {1, QVariantList(kGraphChannels, true)});
        break;
    case A::CheckFtdi:
        check_ftdi_drivers();
        break;
    case A::RadioProgrammer:
        // Reloaded before the window opens, so the programmer starts from the fresh table.
        reload_radiomemmap();
        o.run(b.needs);
        break;
    case A::TemperatureToA2d:
        temperature_to_a2d(text_of(shared_text_));
        break;
    case A::ShortcutToData:
        create_desktop_shortcut_to_data();
        break;
    case A::Vr4:
        vr4_check();
        break;
    case A::FolderTest:
        folder_writeable_test(text_of(shared_text_));
        break;
    case A::Folders:
        show_folders();
        break;
    }
}

DiagnosticWindow* open_zelk_diagnostic() {
    // The pointer goes in by reference, so the helper can both find an open window and store a new
    // one.
    return open_single_window(open_window());
}

} // namespace zelk
