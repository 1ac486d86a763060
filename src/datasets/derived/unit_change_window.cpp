/*
 * Shows a window for converting one channel, working from a snapshot of the active dataset taken
 * when it opens. open_zelk_change_units brings back a window that is still open, or reads the
 * snapshot and builds a new one. Choosing a channel refills the list of units, and Convert passes
 * the channel's position and the unit's name to change_units. Success closes the window, while a
 * refusal leaves it open with the same snapshot.
 */
#include "datasets/derived/unit_change_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpTopic = 195;
constexpr char kTitle[] = "Change Active Dataset Units";

// Holds the one open window. The QPointer turns null by itself when the window is destroyed, so
// the next opening sees that a new one is needed.
QPointer<UnitChangeWindow>& the_window() {
    static QPointer<UnitChangeWindow> window;
    return window;
}

} // namespace

UnitChangeWindow::UnitChangeWindow(UnitChangeSource source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      source_(std::move(source)) {
    setObjectName("zelk_change_units");
    // Closing the window deletes it, so it has to be created with new, and the shared QPointer is
    // cleared by that deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("help_context", kHelpTopic);
    setWindowTitle(kTitle);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* channel_label = new QLabel("Select Channel", this);
    channel_ = new QComboBox(this);
    channel_->setObjectName("channel");
    // Entries go in one for each channel and in the same order, because choose_channel and convert
    // use the list position as the index into source_.channels. Sorting or filtering this list
    // would convert the wrong channel.
    for (const UnitChannel& c : source_.channels)
        channel_->addItem(from_cp1252(c.long_name.trimmed()));
    channel_label->setBuddy(channel_);
    grid->addWidget(channel_label, 0, 0);
    grid->addWidget(channel_, 0, 1);

    current_ = new QLabel(this);
    current_->setObjectName("current_units");
    // The current units, the unit list and its label stay hidden until choose_channel has
    // something to put in them.
    current_->hide();
    grid->addWidget(current_, 1, 1);

    convert_label_ = new QLabel("Convert to", this);
    units_ = new QComboBox(this);
    units_->setObjectName("units");
    convert_label_->setBuddy(units_);
    convert_label_->hide();
    units_->hide();
    grid->addWidget(convert_label_, 2, 0);
    grid->addWidget(units_, 2, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    convert_ = new QPushButton("Convert", this);
    convert_->setObjectName("convert");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel");
    buttons->addWidget(convert_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // Connected after the list is filled: the first addItem already changes the current index, and
    // choose_channel would then run before the widgets it uses exist.
    connect(channel_, &QComboBox::currentIndexChanged, this, &UnitChangeWindow::choose_channel);
    connect(convert_, &QPushButton::clicked, this, &UnitChangeWindow::convert);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The index change made by filling the list came before the connection, so the first channel
    // is chosen by hand.
    if (!source_.channels.empty()) choose_channel(0);
}

void UnitChangeWindow::choose_channel(int index) {
    // Qt reports index -1 when a combo box has no current entry.
    if (index < 0 || index >= int(source_.channels.size())) return;
    const UnitChannel& c = source_.channels[size_t(index)];
    units_->clear();
    // The probe's id leads to its quantity, and the quantity to the unit names offered.
    for (const QByteArray& name : unit_names(probe_quantity(c.probe)))
        units_->addItem(from_cp1252(name));
    if (units_->count() > 0) units_->setCurrentIndex(0);
    current_->setText("Current units " + from_cp1252(c.units));
    current_->show();
    convert_label_->show();
    units_->show();
    // A probe whose quantity has no units leaves the list empty, and Convert stays disabled until
    // another channel is chosen.
    convert_->setEnabled(units_->count() > 0);
    units_->setFocus();
}

void UnitChangeWindow::convert() {
    // The entry chosen by its place in the list: two channels may share a long name.
    const int index = channel_->currentIndex();
    if (index < 0 || units_->currentIndex() < 0) return;
    // The name was decoded from cp1252 for display and is encoded again here, because the units
    // table is searched by its stored bytes.
    if (!change_units(source_, index, to_cp1252(units_->currentText()))) {
        app().display().message_box(app().publics.errormessage, "Change Units",
                                    MessageIcon::Warning);
        // source_ is not read again, so after a refusal because the dataset changed, the window
        // has to be closed and reopened to work on the new one.
        return;
    }
    accept();
}

UnitChangeWindow* open_zelk_change_units() {
    QPointer<UnitChangeWindow>& window = the_window();
    if (auto* open = bring_back_open_window(window)) return open;
    // Read before the window is built, so a refusal needs only a message and leaves no window
    // behind.
    std::optional<UnitChangeSource> source = read_unit_change_source();
    if (!source) {
        app().display().message_box(app().publics.errormessage, "Change Units",
                                    MessageIcon::Warning);
        return nullptr;
    }
    if (source->channels.empty()) {
        app().display().message_box("The active dataset has no channel with a probe",
                                    "Change Units", MessageIcon::Warning);
        return nullptr;
    }
    window = new UnitChangeWindow(std::move(*source));
    window->adjustSize();
    centre_on_screen(*window);
    window->show();
    window->unit_list()->setFocus();
    // The window deletes itself on closing, so a caller must not keep this plain pointer beyond
    // that.
    return window;
}

} // namespace zelk
