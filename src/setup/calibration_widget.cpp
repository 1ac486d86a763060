/*
 * Lays out the channel calibration form and keeps it in step with editor_, which holds the values
 * and decides what each action does. Signals and calls from code go through run(), which performs
 * the action on the editor and then calls show_state() to copy boxes, probe list, spinner,
 * captions and control states back to the form. While show_state() writes, showing_ is true and
 * the change handlers ignore what it causes. Controls are known by their object names: the same
 * name finds a button, tells the editor which action to run and selects the control whose state is
 * set.
 */
#include "setup/calibration_widget.h"

#include "app/app.h"
#include "app/openers.h"
#include "platform/cp1252.h"
#include "setup/menulib_widget.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zelk {

namespace {

// Signed numbers of the scale and calibration boxes (ten digits and eight decimals) and of the
// actual values (six and two).
QValidator* number_mask(int digits, int decimals, QObject* parent) {
    // Every part is optional, so an empty box or a lone "-" passes too. With 6 digits and 2
    // decimals, "-123.45" can be typed but "1.234" cannot. A validator checks typing only, not
    // text set from code.
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(digits).arg(decimals)),
        parent);
}

QLabel* caption(const char* text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    // The buddy link also gives the control its name for accessibility tools.
    l->setBuddy(buddy);
    return l;
}

} // namespace

CalSpinner::CalSpinner(QWidget* parent) : QSpinBox(parent) {}

// The base class emits valueChanged before it returns, so a handler that runs inside this call
// sees turning_ as true and can tell a step from a setValue() in code.
void CalSpinner::stepBy(int steps) {
    turning_ = true;
    QSpinBox::stepBy(steps);
    turning_ = false;
}

// Boxes, labels and buttons must be created by the add_ functions before text(), label() or a
// layout uses them. They start as children of this widget, and the layouts then move them into
// their group boxes. Signals that need the finished form are connected at the end.
CalibrationWidget::CalibrationWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("Calibration1");
    menulib_ = new Menulib(this);
    menulib_->setObjectName("Menulib1");
    // The editor works with cp1252 bytes, so entries are converted for display. chosen() is read
    // as soon as showmenu() returns.
    host().units_menu = [this](const QByteArrayList& entries) {
        QStringList texts;
        for (const QByteArray& e : entries)
            texts << from_cp1252(e);
        menulib_->showmenu(texts);
        return menulib_->chosen();
    };
    host().calc_units = [] {
        // A result that is not a list becomes an empty one, so it takes the same branch as a list
        // that is too short, and r[0] and r[1] are read only when both exist.
        const QVariantList r = openers().run("zelk_calc_units").toList();
        if (r.size() < 2) return std::pair<double, double>{999999999, 999999999};
        return std::pair<double, double>{r[0].toDouble(), r[1].toDouble()};
    };
    host().show_help = [](int topic) { openers().run("show_help", {topic}); };
    host().redraw = [this] { window()->update(); };

    // Names.
    auto* names = new QGroupBox(this);
    auto* label7 = add_label("Label7", "Channel Name");
    QFont bold = label7->font();
    bold.setBold(true);
    label7->setFont(bold);
    add_box(1, 16);
    add_box(2, 6);
    auto* n = new QGridLayout(names);
    n->addWidget(label7, 0, 0, 1, 4);
    n->addWidget(caption("Long Name", text(1), names), 1, 0);
    n->addWidget(text(1), 1, 1);
    n->addWidget(caption("Short Name", text(2), names), 1, 2);
    n->addWidget(text(2), 1, 3);
    n->addWidget(add_button("Command12", "Reset"), 2, 2);
    n->addWidget(add_button("Command13", "Clear"), 2, 3);

    // Probe.
    auto* probe = new QGroupBox("Probe", this);
    combo_ = new QComboBox(this);
    combo_->setObjectName("Combo1");
    combo_->setToolTip("Select the required Probe Type");
    combo_->setMinimumContentsLength(22);
    auto* p = new QGridLayout(probe);
    p->addWidget(caption("Probe", combo_, probe), 0, 0);
    p->addWidget(combo_, 0, 1, 1, 2);
    p->addWidget(add_button("Command10", "Reset"), 1, 1);
    p->addWidget(add_button("calnotes", "Calibration Notes"), 1, 2);

    // Units and scaling.
    auto* units = new QGroupBox("Units and Scaling", this);
    // The validator limits what can be typed: up to ten digits before the point and eight after
    // it. The length of 20 leaves room for the sign and the point (1 + 10 + 1 + 8 = 20).
    add_box(3, 20)->setValidator(number_mask(10, 8, this));
    add_box(4, 20)->setValidator(number_mask(10, 8, this));
    add_box(5, 6);
    auto* u = new QGridLayout(units);
    u->addWidget(caption("Offset", text(3), units), 0, 0);
    u->addWidget(text(3), 0, 1, Qt::AlignLeft);
    u->addWidget(caption("Gain", text(4), units), 1, 0);
    u->addWidget(text(4), 1, 1, Qt::AlignLeft);
    u->addWidget(caption("Units", text(5), units), 2, 0);
    u->addWidget(text(5), 2, 1, Qt::AlignLeft);
    auto* unit_buttons = new QHBoxLayout;
    unit_buttons->addWidget(add_button("Command1", "Select"));
    unit_buttons->addWidget(add_button("Command2", "Clear"));
    unit_buttons->addWidget(add_button("Command3", "Default"));
    unit_buttons->addWidget(add_button("Calculate", "Calculate"));
    u->addLayout(unit_buttons, 3, 0, 1, 2);

    // Calibration points, actual values and the calibration.
    auto* calibration = new QGroupBox(this);
    add_box(6, 10)->setValidator(number_mask(6, 2, this));
    add_box(7, 10)->setValidator(number_mask(6, 2, this));
    // Read-only to the user, yet show_state() still fills it from the editor.
    add_box(8, 6)->setReadOnly(true);
    add_box(9, 6)->setReadOnly(true);
    add_box(10, 20)->setValidator(number_mask(10, 8, this));
    add_box(11, 20)->setValidator(number_mask(10, 8, this));
    text(6)->setAccessibleName("First Actual Value");
    text(7)->setAccessibleName("Second Actual Value");
    text(8)->setAccessibleName("First Actual Value Units");
    text(9)->setAccessibleName("Second Actual Value Units");
    auto* c = new QGridLayout(calibration);
    c->addWidget(add_label("Label17", "Actual Value"), 0, 1);
    c->addWidget(add_label("Label13", "First Point"), 1, 0);
    c->addWidget(text(6), 1, 1);
    c->addWidget(text(8), 1, 2);
    c->addWidget(add_button("Command4", "First Point"), 1, 3);
    c->addWidget(add_label("Label14", "Second Point"), 2, 0);
    c->addWidget(text(7), 2, 1);
    c->addWidget(text(9), 2, 2);
    c->addWidget(add_button("Command5", "Second Point"), 2, 3);
    auto* label10 = add_label("Label10", "Calibration");
    label10->setFont(bold);
    c->addWidget(label10, 3, 0);
    c->addWidget(caption("Offset", text(10), calibration), 4, 0);
    c->addWidget(text(10), 4, 1, 1, 2);
    c->addWidget(add_button("Command7", "Clear"), 4, 3);
    c->addWidget(caption("Gain", text(11), calibration), 5, 0);
    c->addWidget(text(11), 5, 1, 1, 2);
    c->addWidget(add_button("Command8", "Reset"), 5, 3);
    labels_["Label13"]->setBuddy(text(6));
    labels_["Label14"]->setBuddy(text(7));

    // Reading, compensation, remote address, decimal places.
    auto* reading = new QGroupBox(this);
    add_box(12, 30)->setReadOnly(true);
    auto* r = new QGridLayout(reading);
    r->addWidget(add_label("Label16", "Reading"), 0, 0);
    r->addWidget(text(12), 0, 1);
    auto* read = add_button("Command6", "Read");
    // The filter lets eventFilter() see key presses on this button before the button does.
    read->installEventFilter(this);
    r->addWidget(read, 0, 2);
    labels_["Label16"]->setBuddy(text(12));

    // The last number is the top of the validator's range for both boxes: 30 here, 16 for the
    // remote address.
    compensation_ = two_box_group(
        {"Label15", "Compensation", "Label18", "First", 13, "Label19", "Second", 14, 30});
    remote_ = two_box_group({"Label20", "Remote Address", "Label22", "Channel Number", 15,
                             "Label21", "Module Address", 16, 16});
    // The cast holds because two_box_group() gives its group a QGridLayout. The heading and the
    // two boxes take rows 0 to 2, so the button goes in row 3.
    static_cast<QGridLayout*>(remote_->layout())->addWidget(add_button("Command11", "Test"), 3, 1);
    QGroupBox* compensation = compensation_;
    QGroupBox* remote = remote_;

    spinner_ = new CalSpinner(this);
    spinner_->setObjectName("Spinner1");
    spinner_->setRange(0, 9);
    auto* places = new QHBoxLayout;
    places->addWidget(add_label("Label23", "Decimal Places"));
    places->addWidget(spinner_);
    labels_["Label23"]->setBuddy(spinner_);
    r->addLayout(places, 1, 0, 1, 3);

    auto* write =
        add_button("Command9", "Write Unit, Scaling and Calibration values to the Logger ");

    // Boxes keep to the left of their groups.
    for (QGridLayout* g : {n, p, u, c, r})
        g->setColumnStretch(g->columnCount(), 1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(names, 0, 0);
    grid->addWidget(probe, 0, 1, 1, 2);
    grid->addWidget(units, 1, 0);
    grid->addWidget(calibration, 1, 1, 1, 2);
    grid->addWidget(reading, 2, 0);
    grid->addWidget(compensation, 2, 1);
    grid->addWidget(remote, 2, 2);
    grid->addWidget(write, 3, 0, 1, 3);
    // Row 4 and column 3 are empty and take the spare space, which keeps the groups at the top
    // left.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(3, 1);

    // Skipped while show_state() writes, and when the editor already has this index, so showing
    // the editor's own choice does not set it again.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index == editor_.probe_index()) return;
        run([this, index] { editor_.set_probe_index(index); });
    });
    // activated comes only from the user, after currentIndexChanged, and also when the same entry
    // is picked again. pick_probe() therefore runs for each pick, set_probe_index() only for a
    // change.
    connect(combo_, &QComboBox::activated, this,
            [this](int index) { run([this, index] { editor_.pick_probe(index); }); });
    connect(spinner_, &QSpinBox::valueChanged, this, [this](int value) {
        if (showing_) return;
        // Arrow steps set turning(), and digits typed by the user need the focus; either makes the
        // edit Typed. A setValue() from code without the focus counts as Code.
        const bool user = spinner_->turning() || spinner_->hasFocus();
        run([this, value, user] {
            editor_.set_spinner(value, user ? BoxEdit::Typed : BoxEdit::Code);
        });
    });
    // Runs once over all buttons made so far, so a button added after this loop would have no
    // action.
    for (const auto& [name, b] : buttons_) {
        const QByteArray action = name.toLatin1();
        connect(b, &QPushButton::clicked, this,
                [this, action] { run([this, action] { editor_.press(action); }); });
    }
    // Comes last because it reads every box and several labels and buttons by name, without a null
    // test.
    show_state();
}

CalibrationWidget::~CalibrationWidget() = default;

// n is the number in the object name and must lie in 1 to kCalibrationBoxes, since it indexes both
// boxes_ and the width table. Box 3, for example, gets a width of 14 + 4 = 18 average characters.
QLineEdit* CalibrationWidget::add_box(int n, int max_length) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text%1").arg(n));
    box->setMaxLength(max_length);
    // Wide enough for what the box holds, no wider.
    static constexpr int kShownChars[kCalibrationBoxes] = {16, 6,  14, 14, 6, 10, 10, 6,
                                                           6,  14, 14, 22, 3, 3,  3,  3};
    box->setMaximumWidth(box->fontMetrics().averageCharWidth() * (kShownChars[n - 1] + 4));
    boxes_[size_t(n - 1)] = box;
    // A typed edit has its own marks beyond a set one; either order of the two signals gives
    // the typed edit's effects.
    connect(box, &QLineEdit::textEdited, this, [this, n](const QString& t) {
        run([this, n, t] { editor_.set_box(n, to_cp1252(t), BoxEdit::Typed); });
    });
    connect(box, &QLineEdit::textChanged, this, [this, n](const QString& t) {
        // textChanged fires for typing as well. Once the typed edit has reached the editor the
        // texts are equal and nothing more happens; the comparison is made in cp1252 because the
        // editor holds bytes.
        if (showing_ || to_cp1252(t) == editor_.box(n)) return;
        run([this, n, t] { editor_.set_box(n, to_cp1252(t), BoxEdit::Code); });
    });
    return box;
}

// Makes a group with a heading over two captioned boxes of at most two characters. The captions go
// through add_label(), so that label() can find them by name for the buddy links below.
QGroupBox* CalibrationWidget::two_box_group(const TwoBoxGroup& g) {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(add_label(g.heading_name, g.heading), 0, 0, 1, 2);
    add_box(g.first_box, 2)->setValidator(new QIntValidator(0, g.top, this));
    add_box(g.second_box, 2)->setValidator(new QIntValidator(0, g.top, this));
    grid->addWidget(add_label(g.first_name, g.first), 1, 0);
    grid->addWidget(text(g.first_box), 1, 1);
    grid->addWidget(add_label(g.second_name, g.second), 2, 0);
    grid->addWidget(text(g.second_box), 2, 1);
    label(g.first_name)->setBuddy(text(g.first_box));
    label(g.second_name)->setBuddy(text(g.second_box));
    // Column 2 is empty and takes the spare width, so the short boxes stay beside their captions.
    grid->setColumnStretch(2, 1);
    return group;
}

QPushButton* CalibrationWidget::add_button(const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, a push button is an auto-default button unless told otherwise, and Enter in a
    // text box could then press it.
    b->setAutoDefault(false);
    // Keyed by name because captions repeat: several buttons read "Clear" or "Reset".
    buttons_[QString::fromLatin1(name)] = b;
    return b;
}

QLabel* CalibrationWidget::add_label(const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    labels_[QString::fromLatin1(name)] = l;
    return l;
}

// Returns null for an unknown name, so callers that use the result directly must pass a name given
// to add_button().
QPushButton* CalibrationWidget::button(const QString& name) const {
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

QLabel* CalibrationWidget::label(const QString& name) const {
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

// An action can open a menu, help or another window and may end with this widget destroyed. The
// QPointer then turns null, and show_state() is not called on a dead object.
void CalibrationWidget::run(const std::function<void()>& action) {
    const QPointer<CalibrationWidget> alive(this);
    action();
    if (alive) show_state();
}

void CalibrationWidget::Init() {
    run([this] { editor_.Init(); });
}

void CalibrationWidget::reload(int channel) {
    run([this, channel] { editor_.reload(channel); });
}

// Takes names such as "Text7". The value goes to the editor first and reaches the line edit
// through show_state(). A name without a valid number, such as "TextA", converts to 0 and is
// ignored.
void CalibrationWidget::set_box(const QString& name, const QString& value) {
    if (!name.startsWith("Text")) return;
    const int n = name.mid(4).toInt();
    if (n < 1 || n > kCalibrationBoxes) return;
    run([this, n, value] { editor_.set_box(n, to_cp1252(value), BoxEdit::Code); });
}

// Goes to the editor without looking at the button, so it acts even while the button is disabled.
// The result is the editor's answer, kept in a local variable that outlives the action.
bool CalibrationWidget::press(const QString& name) {
    bool known = false;
    run([this, &known, name] { known = editor_.press(name.toLatin1()); });
    return known;
}

bool CalibrationWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button("Command6") && event->type() == QEvent::KeyPress) {
        const QString key = static_cast<QKeyEvent*>(event)->text();
        // Only a single D or H, in either case, is taken, and the letter is passed on unchanged.
        // Other keys, such as Space, go on to the button and work as usual.
        if (key.size() == 1 && QStringLiteral("DdHh").contains(key[0])) {
            const char k = key[0].toLatin1();
            run([this, k] { editor_.read_key(k); });
            // True ends the handling, so the button does not see the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The editor's state wins: whatever a control shows is replaced when it differs. showing_ stays
// true until the last line, so a return added in between would leave the change handlers switched
// off.
void CalibrationWidget::show_state() {
    showing_ = true;
    const ChannelCalibration& e = editor_;
    for (int n = 1; n <= kCalibrationBoxes; ++n) {
        const QString t = from_cp1252(e.box(n));
        // Equal text is left alone, because setText() would move the cursor to the end while the
        // user types in the middle.
        if (text(n)->text() != t) text(n)->setText(t);
    }
    QStringList probes;
    for (const QByteArray& name : e.allowedprobes())
        probes << from_cp1252(name);
    QStringList shown;
    for (int k = 0; k < combo_->count(); ++k)
        shown << combo_->itemText(k);
    // The list is rebuilt only when its entries differ. Rebuilding moves the current index, so the
    // index is set from the editor afterwards in either case.
    if (shown != probes) {
        combo_->clear();
        combo_->addItems(probes);
    }
    combo_->setCurrentIndex(e.probe_index());
    spinner_->setValue(e.spinner());
    label("Label7")->setText(from_cp1252(e.label7()));
    // The same caption goes on the label and on the Command4 button, so the two change together.
    label("Label13")->setText(from_cp1252(e.point_caption()));
    button("Command4")->setText(from_cp1252(e.point_caption()));
    for (const auto& [name, state] : e.controls()) {
        // findChild searches through the group boxes too, so the place of a control in the layout
        // does not matter, but its object name must equal the editor's name for it. A name with no
        // widget is skipped.
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(name));
        if (!w) continue;
        w->setHidden(!state.shown);
        w->setEnabled(state.enabled);
    }
    // A group whose controls are all hidden goes with them.
    compensation_->setHidden(!e.control("Text13").shown);
    remote_->setHidden(!e.control("Text15").shown);
    showing_ = false;
}

} // namespace zelk
