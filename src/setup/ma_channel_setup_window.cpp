/*
 * Builds the four-page window and forwards its buttons to a MaChannelSetup, which does the
 * arithmetic, the readings and the messages. The constructor only makes the controls; load must
 * follow before a button is used, since it creates the logic object and fills in names, units and
 * instructions. Text changes between Qt strings and cp1252 bytes at this border. Opening and
 * finding the window share one static pointer to it.
 */
#include "setup/ma_channel_setup_window.h"

#include "app/window_entry.h"
#include "platform/cp1252.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A QPointer turns null by itself when the window is destroyed, which WA_DeleteOnClose brings
// about at closing, so no stale address is left here.
QPointer<MaChannelSetupWindow>& the_window() {
    static QPointer<MaChannelSetupWindow> window;
    return window;
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Two decimals mean that the end values handed to the scaling are multiples of 0.01. The box
// starts at 0, so it has a value even when nothing was typed.
QDoubleSpinBox* value_box(QWidget* parent) {
    auto* b = new QDoubleSpinBox(parent);
    b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    b->setDecimals(2);
    b->setRange(-999999999.99, 999999999.99);
    b->setValue(0);
    return b;
}

} // namespace

MaChannelSetupWindow::MaChannelSetupWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("zelk_ma_channel_setup");
    setWindowTitle("mA Channel Setup");
    setAttribute(Qt::WA_DeleteOnClose);
    top_ = wrapped({}, this);
    top_->setObjectName("top_line");
    pages_ = new QTabWidget(this);
    pages_->setObjectName("Pageframe1");
    // The accessors rely on this tab order: setup_page(1) and setup_page(2) read setup_[0] and
    // setup_[1], calibration_page(3) and calibration_page(4) read cal_[0] and cal_[1].
    pages_->addTab(make_setup_page(MaLoop::FourTo20, setup_[0]), "Setup Units with 4mA and 20mA");
    pages_->addTab(make_setup_page(MaLoop::ZeroTo20, setup_[1]), "Setup Units with 0mA and 20mA");
    pages_->addTab(make_calibration_page(MaLoop::FourTo20, cal_[0]), "Calibrate with 4mA and 20mA");
    pages_->addTab(make_calibration_page(MaLoop::ZeroTo20, cal_[1]), "Calibrate with 0mA and 20mA");
    for (int k = 0; k < 4; ++k)
        pages_->widget(k)->setObjectName(QStringLiteral("Page%1").arg(k + 1));
    // All four captions whole and in sight: the window grows to them.
    pages_->setUsesScrollButtons(false);
    pages_->tabBar()->setElideMode(Qt::ElideNone);
    finished_ = new QPushButton("Finished", this);
    finished_->setObjectName("finished");
    connect(finished_, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top_);
    layout->addWidget(pages_, 1);
    layout->addWidget(finished_, 0, Qt::AlignRight);
    resize(800, 420);
}

// Fills p with the controls it makes. p has to be an element of setup_ or live as long, because
// the signal handlers keep its address.
QWidget* MaChannelSetupWindow::make_setup_page(MaLoop loop, SetupPage& p) {
    auto* page = new QWidget(pages_);
    auto* grid = new QGridLayout(page);
    const QString low = QString::number(low_ma(loop));
    int row = 0;
    // Puts the caption, its box and an optional units label into columns 0 to 2 and moves on a
    // row, so the order of the add calls is the order on the page.
    const auto add = [&](const QString& caption, QWidget* box, QLabel* after = nullptr) {
        QLabel* label = wrapped(caption, page);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        if (after) grid->addWidget(after, row, 2);
        ++row;
    };
    p.units = new QLineEdit(page);
    p.units->setMaxLength(6);
    p.units->setObjectName("units");
    add("First  enter the symbol for the units you wish to display (eg m/sec, ppm, degC)", p.units);
    p.low = value_box(page);
    p.low->setObjectName("low_value");
    p.low_units = new QLabel(page);
    add("Then  enter the Value you wish to display when the channel reads " + low + " mA", p.low,
        p.low_units);
    p.high = value_box(page);
    p.high->setObjectName("high_value");
    p.high_units = new QLabel(page);
    add("Next  enter the Value you wish to display when the channel reads 20 mA", p.high,
        p.high_units);
    p.long_name = new QLineEdit(page);
    p.long_name->setMaxLength(16);
    p.long_name->setObjectName("long_name");
    add("Now  enter a Long Name for the Channel (up to 16 Charecters) for use in Reports",
        p.long_name);
    p.short_name = new QLineEdit(page);
    p.short_name->setMaxLength(6);
    p.short_name->setObjectName("short_name");
    add("Then  enter a Short Name for the Channel (up to 6 Charecters) for use in Graphs",
        p.short_name);
    p.send = new QPushButton("Send to Logger", page);
    p.send->setObjectName("send");
    add("If you are happy with this setup and wish to send it to the logger  Click this button "
        ">>>",
        p.send);
    grid->setColumnStretch(0, 1);
    // row is now 6, one past the last filled row; stretching that empty row keeps the controls
    // together at the top.
    grid->setRowStretch(row, 1);

    const SetupPage* at = &p;
    // The units symbol stands beside both value boxes and follows every change of the text.
    connect(p.units, &QLineEdit::textChanged, this, [at](const QString& units) {
        at->low_units->setText(units);
        at->high_units->setText(units);
    });
    // The result can be dropped, as send_to_logger itself tells the user when the editor is not
    // there. logic_ is read at the click, so the object made by the latest load is used.
    connect(p.send, &QPushButton::clicked, this, [this, at, loop] {
        logic_->send_to_logger(loop, at->low->value(), at->high->value(),
                               to_cp1252(at->units->text()), to_cp1252(at->long_name->text()),
                               to_cp1252(at->short_name->text()));
    });
    return page;
}

QWidget* MaChannelSetupWindow::make_calibration_page(MaLoop loop, CalibrationPage& p) {
    auto* page = new QWidget(pages_);
    auto* grid = new QGridLayout(page);
    // Both texts stay empty until load, as they name the channel number.
    p.low_text = wrapped({}, page);
    p.high_text = wrapped({}, page);
    p.low = new QPushButton(QString::number(low_ma(loop)) + " mA", page);
    p.low->setObjectName("low_point");
    p.high = new QPushButton("20 mA", page);
    p.high->setObjectName("high_point");
    grid->addWidget(p.low_text, 0, 0);
    grid->addWidget(p.low, 0, 1);
    grid->addWidget(p.high_text, 1, 0);
    grid->addWidget(p.high, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
    connect(p.low, &QPushButton::clicked, this, [this, loop] { logic_->low_point(loop); });
    connect(p.high, &QPushButton::clicked, this, [this, loop] { logic_->high_point(loop); });
    return page;
}

// The new logic object comes first, since the texts below are taken from it. Its constructor also
// clears the low reading, so a calibration begun before this call has to start again with the low
// current.
void MaChannelSetupWindow::load(int channel, const QString& long_name, const QString& short_name,
                                const QString& units) {
    logic_ = std::make_unique<MaChannelSetup>(channel, to_cp1252(long_name), to_cp1252(short_name),
                                              to_cp1252(units));
    top_->setText(from_cp1252(logic_->top_line()));
    for (SetupPage& p : setup_) {
        p.units->setText(units);
        p.low_units->setText(units);
        p.high_units->setText(units);
        p.long_name->setText(long_name);
        p.short_name->setText(short_name);
    }
    cal_[0].low_text->setText(from_cp1252(logic_->low_instruction(MaLoop::FourTo20)));
    cal_[1].low_text->setText(from_cp1252(logic_->low_instruction(MaLoop::ZeroTo20)));
    for (CalibrationPage& p : cal_)
        p.high_text->setText(from_cp1252(logic_->high_instruction()));
}

MaChannelSetupWindow* find_zelk_ma_channel_setup() {
    return visible_window(the_window());
}

// Skipping load for the same channel also keeps an accepted low reading, so the window can be
// called up again between the two calibration steps.
MaChannelSetupWindow* open_zelk_ma_channel_setup(int channel, const QString& long_name,
                                                 const QString& short_name, const QString& units) {
    if (MaChannelSetupWindow* open = bring_back_open_window(the_window())) {
        if (open->logic().channel() != channel) open->load(channel, long_name, short_name, units);
        return open;
    }
    return open_single_window(the_window(), [&] {
        // Loaded before it is handed over, because logic() dereferences a pointer that is null
        // until then.
        auto* w = new MaChannelSetupWindow;
        w->load(channel, long_name, short_name, units);
        return w;
    });
}

} // namespace zelk
