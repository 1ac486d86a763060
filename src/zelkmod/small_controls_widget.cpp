/*
 * Builds the small controls and moves values between their plain number fields and the child
 * boxes, lists and line edits. User input goes straight into the fields through signal handlers,
 * while refresh in the tick, event and condition rows works the other way, so code that sets those
 * fields must call it afterwards. Bit packing and table lookups are left to the helpers of
 * small_controls.h. The reading-kind row differs: create loads it from the tables, and its refresh
 * works the byte out from the ticks and asks the host whether they may stay. The legend parts take
 * their channel name from the shared out_ch_map.
 */
#include "zelkmod/small_controls_widget.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "zelkmod/small_controls.h"
#include "zelkmod/zelk2_module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zelk {

namespace {

void plain_message(const QByteArray& text) {
    app().display().message_box(text, "", MessageIcon::None);
}

// The rows of a code table (event_type, con_trigger) into a list, the code as item data.
void fill_codes(QComboBox* list, const char* alias) {
    // Without the table the list stays empty, so later searches in it find nothing and return -1.
    dbf::Table* t = zelk2_table(alias);
    if (!t) return;
    t->scan([&](const dbf::RecordView& r) {
        // The code is stored as qint64, the same type the refresh methods pass to findData.
        list->addItem(from_cp1252(r.value("name").text().trimmed()),
                      qint64(r.value("code").number()));
        return true;
    });
}

QCheckBox* labelled_box(const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setAccessibleName(text);
    return box;
}

} // namespace

// --- tickmap8bit -------------------------------------------------------------------------------

tickmap8bit::tickmap8bit(QWidget* parent) : QWidget(parent) {
    setObjectName("tickmap8bit");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        ticks[size_t(i)] = labelled_box(QString(), this);
        // The box has no text, so labelled_box left this name empty. Box i stands for bit i of
        // value: "Bit 0" is worth 1 and "Bit 7" is worth 128.
        ticks[size_t(i)]->setAccessibleName("Bit " + QString::number(i));
        row->addWidget(ticks[size_t(i)]);
        // toggled also fires when code calls setChecked, so value follows every change of a box
        // unless its signals are blocked, as refresh does.
        connect(ticks[size_t(i)], &QCheckBox::toggled, this, &tickmap8bit::recalculate);
    }
}

// Works value out afresh from all eight boxes: with "Bit 0" and "Bit 3" ticked it becomes 1 + 8 =
// 9.
void tickmap8bit::recalculate() {
    std::array<bool, 8> on{};
    for (size_t i = 0; i < 8; ++i)
        on[i] = ticks[i]->isChecked();
    value = ticks_to_byte(on);
}

void tickmap8bit::refresh() {
    const std::array<bool, 8> on = byte_to_ticks(value);
    for (size_t i = 0; i < 8; ++i) {
        // Unblocked, each changed box would run recalculate and overwrite value from a
        // half-updated set of ticks.
        const QSignalBlocker quiet(ticks[i]);
        ticks[i]->setChecked(on[i]);
    }
}

// --- event -------------------------------------------------------------------------------------

event::event(int num, QWidget* parent) : QFrame(parent), event_num(num) {
    setObjectName("event");
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto* grid = new QGridLayout(this);
    auto* caption = new QLabel("Event", this);
    number = new QLineEdit(QString::number(event_num), this);
    number->setInputMask("99");
    number->setReadOnly(true);
    number->setMaximumWidth(40);
    caption->setBuddy(number);
    // Lets eventFilter see mouse presses on the number box.
    number->installEventFilter(this);
    types = new QComboBox(this);
    types->setAccessibleName("Event Type");
    fill_codes(types, "event_type");
    // The top row is fitted to the sixteen tick columns below it: 1 for the caption, 1 for the
    // number, 6 for the list and 8 for the text.
    grid->addWidget(caption, 0, 0);
    grid->addWidget(number, 0, 1);
    grid->addWidget(types, 0, 2, 1, 6);
    grid->addWidget(new QLabel("Select Conditions to trigger Event", this), 0, 8, 1, 8);
    for (int i = 0; i < 16; ++i) {
        ticks[size_t(i)] = labelled_box(QString::number(i + 1), this);
        grid->addWidget(ticks[size_t(i)], 1, i);
        connect(ticks[size_t(i)], &QCheckBox::toggled, this, &event::recalculate);
    }
    // activated fires for a user's choice and not for setCurrentIndex, so refresh can move the
    // list without writing value1.
    connect(types, &QComboBox::activated, this,
            [this](int index) { value1 = types->itemData(index).toInt(); });
}

void event::recalculate() {
    std::array<bool, 16> on{};
    for (size_t i = 0; i < 16; ++i)
        on[i] = ticks[i]->isChecked();
    // Splits the sixteen ticks into two bytes: conditions 1 and 10 ticked give value2 = 1 (bit 0)
    // and value3 = 2 (bit 1).
    const EventMasks m = ticks_to_masks(on);
    value2 = m.value2;
    value3 = m.value3;
}

void event::refresh() {
    const int found = types->findData(qint64(value1));
    // The code must be in the table now and also in the list, which was filled once at
    // construction. If either fails the list shows no choice, but value1 keeps its code and the
    // ticks below are still set.
    if (!code_name("event_type", value1) || found < 0) {
        plain_message("Event Type Not Found");
        types->setCurrentIndex(-1);
    } else {
        types->setCurrentIndex(found);
    }
    const std::array<bool, 16> on = masks_to_ticks(value2, value3);
    for (size_t i = 0; i < 16; ++i) {
        // Keeps recalculate from rewriting value2 and value3 while the boxes are only partly set.
        const QSignalBlocker quiet(ticks[i]);
        ticks[i]->setChecked(on[i]);
    }
}

// A press on the number box shows the three raw values joined by dots, such as 3...1...2. The
// press then goes on to the box as usual.
bool event::eventFilter(QObject* watched, QEvent* e) {
    if (watched == number && e->type() == QEvent::MouseButtonPress)
        plain_message(QByteArray::number(value1) + "..." + QByteArray::number(value2) + "..." +
                      QByteArray::number(value3));
    return QFrame::eventFilter(watched, e);
}

// --- conditions --------------------------------------------------------------------------------

conditions::conditions(int num, QWidget* parent) : QWidget(parent), con_num(num) {
    setObjectName("conditions");
    auto* row = new QHBoxLayout(this);
    auto* caption = new QLabel("Condition", this);
    number = new QLineEdit(QString::number(con_num), this);
    number->setInputMask("99");
    number->setReadOnly(true);
    number->setMaximumWidth(40);
    number->installEventFilter(this);
    caption->setBuddy(number);
    trigger = new QComboBox(this);
    trigger->setAccessibleName("Trigger");
    fill_codes(trigger, "con_trigger");
    comparison = new QComboBox(this);
    comparison->setAccessibleName("Comparison");
    comparison->addItems({kLessThan, kGreaterThan});
    threshold = new QLineEdit(this);
    threshold->setAccessibleName("Threshold");
    threshold->setInputMask("999999999.99");
    for (QWidget* w :
         std::initializer_list<QWidget*>{caption, number, trigger, comparison, threshold})
        row->addWidget(w);
    // findText gives -1, which means no choice, when the list holds no "None". Only the display is
    // set here; value1 keeps its initial 0.
    trigger->setCurrentIndex(trigger->findText("None"));
    // Index 0 is "is Less Than", which agrees with the initial value2 of 1.
    comparison->setCurrentIndex(0);
    connect(trigger, &QComboBox::activated, this,
            [this](int index) { value1 = trigger->itemData(index).toInt(); });
    connect(comparison, &QComboBox::activated, this,
            [this](int) { value2 = comparison_value(comparison->currentText().toLatin1()); });
    connect(threshold, &QLineEdit::textEdited, this,
            [this](const QString& text) { value3 = QString(text).remove(' ').toDouble(); });
}

void conditions::refresh() {
    // A code missing from the list clears the choice without a message, unlike event::refresh.
    trigger->setCurrentIndex(trigger->findData(qint64(value1)));
    comparison->setCurrentIndex(comparison->findText(comparison_text(value2)));
    // setText does not emit textEdited, so rounding to two decimals affects the display and leaves
    // value3 as it was.
    threshold->setText(QString::number(value3, 'f', 2));
}

bool conditions::eventFilter(QObject* watched, QEvent* e) {
    // The number box passes the focus on to the trigger list.
    if (watched == number && e->type() == QEvent::FocusIn) trigger->setFocus();
    return QWidget::eventFilter(watched, e);
}

// --- the scrolling rows ------------------------------------------------------------------------

namespace {

// Fills rows from top to bottom in index order. make gets the index and the parent widget, and
// decides which number the row carries.
template <class Row, size_t N, class Make>
void fill_scroller(QScrollArea* area, std::array<Row*, N>& rows, Make make) {
    area->setWindowTitle("Form");
    // The missing frame and the title matter when the area is shown as a window of its own.
    area->setWindowFlag(Qt::FramelessWindowHint);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    for (size_t i = 0; i < N; ++i) {
        rows[i] = make(i, inside);
        column->addWidget(rows[i]);
    }
    // The scroll area takes ownership of inside here. The layout has to be in place before this
    // call, or the contents would not become visible.
    area->setWidget(inside);
    area->setWidgetResizable(true);
}

} // namespace

scroll_condition::scroll_condition(QWidget* parent) : QScrollArea(parent) {
    setObjectName("scroll_condition");
    fill_scroller(this, rows, [](size_t i, QWidget* in) { return new conditions(int(i + 1), in); });
}

scroll_event::scroll_event(QWidget* parent) : QScrollArea(parent) {
    setObjectName("scroll_event");
    // The index in rows is not the event number less one: rows[4] holds event 13. The zelk::
    // prefix is needed because plain event would name the member function inherited from QObject.
    fill_scroller(this, rows,
                  [](size_t i, QWidget* in) { return new zelk::event(kScrollEventOrder[i], in); });
}

// --- mode2 -------------------------------------------------------------------------------------

mode2::mode2(int n, std::function<bool()> count_out_channels, QWidget* parent)
    : QWidget(parent), channel(n), count_out_channels_(std::move(count_out_channels)) {
    setObjectName("mode2");
    auto* row = new QHBoxLayout(this);
    label = new QLabel(this);
    label->installEventFilter(this);
    point = labelled_box("Point", this);
    average = labelled_box("Average", this);
    maximum = labelled_box("Maximum", this);
    minimum = labelled_box("Minimum", this);
    row->addWidget(label);
    for (QCheckBox* b : {point, average, maximum, minimum}) {
        row->addWidget(b);
        // clicked comes from the user and not from setChecked, so create and ticked can change
        // boxes without starting this handler again.
        connect(b, &QCheckBox::clicked, this, [this, b] { ticked(b); });
    }
    // Has to come last, since create uses the label and all four boxes.
    create();
}

void mode2::show_boxes(bool shown) {
    for (QCheckBox* b : {point, average, maximum, minimum})
        b->setVisible(shown);
}

void mode2::create() {
    const ModeRow row = read_mode_row(channel);
    // A channel outside the kind's count hides the whole row and leaves value, probe_ and stored_
    // from the previous call.
    if (!row.shown) {
        hide();
        return;
    }
    show();
    label->setText(from_cp1252(row.label));
    probe_ = row.probe;
    stored_ = row.stored;
    // All ticks are cleared first, so a row whose probe has become 0 keeps none from before.
    for (QCheckBox* b : {point, average, maximum, minimum}) {
        const QSignalBlocker quiet(b);
        b->setChecked(false);
    }
    if (probe_ != 0) {
        value = stored_;
        // Bits 4 to 7 set the ticks: a stored 0x90 ticks Point (bit 4) and Maximum (bit 7).
        const ReadingKinds k = mode_to_kinds(stored_);
        maximum->setChecked(k.maximum);
        minimum->setChecked(k.minimum);
        average->setChecked(k.average);
        point->setChecked(k.point);
        show_boxes(true);
    } else {
        show_boxes(false);
        // Without a probe the label stays but the boxes go, and a stored 0x95 becomes 0x05.
        value = without_readings(stored_);
    }
}

bool mode2::refresh() {
    // The braces fill ReadingKinds by position, so the order must stay point, average, maximum,
    // minimum, although Minimum has the lower bit of the last two.
    value = kinds_to_mode(
        {point->isChecked(), average->isChecked(), maximum->isChecked(), minimum->isChecked()});
    if (probe_ == 0) {
        show_boxes(false);
        // Taken from the stored byte, so the hidden boxes have no say in the result.
        value = without_readings(stored_);
    } else {
        show_boxes(true);
    }
    // value is already updated when the host's rule runs, so the rule can take this row's new
    // state into account. Without a rule every state is accepted.
    return count_out_channels_ ? count_out_channels_() : true;
}

void mode2::ticked(QCheckBox* box) {
    if (refresh()) return;
    // Not acceptable: the tick goes again.
    box->setChecked(false);
    // Works value out again without the refused tick. The host is asked a second time, but its
    // answer is not used.
    refresh();
}

bool mode2::eventFilter(QObject* watched, QEvent* e) {
    if (watched == label && e->type() == QEvent::MouseButtonPress)
        plain_message("Value is " + QByteArray::number(value));
    return QWidget::eventFilter(watched, e);
}

// --- the legend toggle -------------------------------------------------------------------------

graphbutton2::graphbutton2(QWidget* parent) : QPushButton(parent) {
    setObjectName("graphbutton2");
    setFixedSize(22, 22);
    set_drawn(false);
    // The state flips before the signal goes out, so receivers get the new one. set_drawn alone
    // emits nothing, which lets an owner set the state quietly.
    connect(this, &QPushButton::clicked, this, [this] {
        set_drawn(!drawn_);
        emit toggled_channel(outchannel, drawn_);
    });
}

void graphbutton2::set_drawn(bool drawn) {
    drawn_ = drawn;
    // trace_colour is read at this moment, so a later change to it shows only after another
    // set_drawn.
    const QColor back = drawn ? trace_colour : QColor(192, 192, 192);
    setStyleSheet("background-color: " + back.name() + ";");
}

void graphbutton2::refresh() {
    setText(QString());
}

graph_button_2::graph_button_2(QWidget* parent) : QWidget(parent) {
    setObjectName("graph_button_2");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    graphbutton21 = new graphbutton2(this);
    graphbutton21->setObjectName("graphbutton21");
    chname = new QLabel(this);
    chname->setObjectName("chname");
    readout = new QLabel(this);
    readout->setObjectName("readout");
    for (QLabel* l : {chname, readout}) {
        QFont small = l->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        l->setFont(small);
    }
    grid->addWidget(graphbutton21, 0, 0, 2, 1);
    grid->addWidget(chname, 0, 1);
    grid->addWidget(readout, 1, 1);
    // The name takes the room there is, not the room its whole text would want.
    chname->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    chname->installEventFilter(this);
    readout->installEventFilter(this);
}

void graph_button_2::refresh() {
    graphbutton21->refresh();
    const auto& map = app().publics.out_ch_map;
    const int n = graphbutton21->outchannel;
    // outchannel counts from 1, so channel 1 reads map[0]. The initial 0, or a number past the end
    // of the map, gives an empty name.
    name_ = n >= 1 && size_t(n) <= map.size() ? from_cp1252(map[size_t(n - 1)][1].toByteArray())
                                              : QString();
    chname->setToolTip(name_);
    graphbutton21->setAccessibleName(name_);
    show_name();
}

void graph_button_2::show_name() {
    // Shortens from the full name_ rather than from the label's present text, so a wider label
    // gets its letters back.
    chname->setText(chname->fontMetrics().elidedText(name_, Qt::ElideMiddle, chname->width()));
}

bool graph_button_2::eventFilter(QObject* watched, QEvent* e) {
    // The room for the name changes with the label's width, so the text is cut anew on each
    // resize.
    if (watched == chname && e->type() == QEvent::Resize) show_name();
    // Either label acts as the button.
    if ((watched == chname || watched == readout) && e->type() == QEvent::MouseButtonRelease) {
        // click() takes the same path as pressing the button, including the toggled_channel
        // signal. Returning true ends the handling of the release here.
        graphbutton21->click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// --- valgridtxt --------------------------------------------------------------------------------

valgridtxt::valgridtxt(QWidget* parent) : QLineEdit(parent) {
    setObjectName("valgridtxt");
    setProperty("help_context", kHelpContext);
    // Drops the line edit's own menu; the request is passed to the parent widget instead.
    setContextMenuPolicy(Qt::NoContextMenu);
}

} // namespace zelk
