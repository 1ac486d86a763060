/*
 * Builds one column of buttons that serves two looks, with a logger connected or without.
 * Captions, pictures and the panel beside the buttons come from show_look, which also sets
 * connected_; the click handlers read that flag when pressed, so one connection per button covers
 * both looks. A press runs its action, hands any text to outcome and then refreshes a panel. Until
 * show_look has run, the page acts as offline and three buttons have no caption.
 */
#include "usermode/user_data_page_widget.h"

#include "setup/lite_panels_widget.h"
#include "usermode/user_pictures_ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kButtonWidth = 290;
constexpr int kButtonHeight = 46;

void set_picture(QPushButton* button, const char* picture) {
    button->setIcon(user_picture(picture));
}

} // namespace

QPushButton* user_button(const char* caption, const char* picture, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setIcon(user_picture(picture));
    b->setIconSize(QSize(32, 32));
    b->setMinimumSize(kButtonWidth, kButtonHeight);
    b->setStyleSheet("QPushButton { text-align: left; padding-left: 10px; }");
    return b;
}

UserDataPage::UserDataPage(QWidget* parent) : QWidget(parent) {
    setObjectName("data_page");
    first_ = user_button("", "open", this);
    values_ = user_button("View Data in Values Mode", "values", this);
    statistics_ = user_button("View Data in Statistics Mode", "statistics", this);
    graph_ = user_button("View Data in Graph Mode", "graph", this);
    report_ = user_button("View Data in Report Mode", "report", this);
    second_ = user_button("", nullptr, this);
    third_ = user_button("", "report", this);
    excel_ = user_button("Export data to Excel", "export", this);

    // One column, in the order of use: fetch the data, look at it, pass it on.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {first_, second_, values_, statistics_, graph_, report_, third_, excel_})
        buttons->addWidget(b);
    buttons->addStretch(1);

    // The status panel and the dataset chooser take turns in one place, which is as large as
    // the larger of them: the window keeps its size whichever look it has.
    panels_ = new QStackedWidget(this);
    status_ = new LiteLogStatus(panels_);
    chooser_ = new LiteDatasetGrid(panels_);
    chooser_->setMinimumWidth(220);
    panels_->addWidget(status_);
    panels_->addWidget(chooser_);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(buttons, 0);
    whole->addWidget(panels_, 1);

    // The flag is looked up at the press, not when the button is wired, so a later show_look
    // changes what the button does without reconnecting it.
    press(first_, [this] { return connected_ ? user_download() : user_open_dataset(); });
    for (auto [button, layout] : {std::pair{values_, 1}, {statistics_, 2}, {graph_, 3}})
        press(button, [this, layout = layout] {
            // view_opening is asked at each press, so the place can follow the window; while it is
            // unset a default ViewOpening is passed.
            return user_view(layout, view_opening ? view_opening() : ViewOpening{});
        });
    press(report_, [] { return user_report(); });
    // Offline this yields an empty text, which press does not report.
    press(second_, [this] { return connected_ ? user_realtime() : QByteArray(); });
    press(third_, [this] { return connected_ ? user_trends() : user_status_report(); });
    press(excel_, [] { return user_excel(); });
}

// The action is captured by copy because the argument is gone by the time of a click. outcome is
// also tested at the click, so it may be set after the page is built.
void UserDataPage::press(QPushButton* button, const std::function<QByteArray()>& action) {
    connect(button, &QPushButton::clicked, this, [this, action] {
        const QByteArray text = action();
        if (!text.isEmpty() && outcome) outcome(text);
        // A download or a dataset opened changes what the panels show.
        if (connected_)
            status_->Refresh();
        else
            chooser_->Refresh();
    });
}

int UserDataPage::buttons_right() const {
    // QRect::right is left + width - 1, the last pixel inside the button: at x 10 and 290 wide it
    // gives 299. The first button can stand for the column because it shares the layout with the
    // others.
    return first_->geometry().right();
}

void UserDataPage::show_look(const UserLook& look, bool connected) {
    connected_ = connected;
    first_->setText(QString::fromLatin1(look.first_caption));
    set_picture(first_, look.first_picture);
    second_->setText(QString::fromLatin1(look.second_caption));
    set_picture(second_, look.second_picture);
    // Offline the real-time button has nothing to offer: it is not shown.
    second_->setVisible(connected);
    third_->setText(QString::fromLatin1(look.third_caption));
    set_picture(third_, look.third_picture);
    // The cast gives both arms of the choice one type; the two panel classes have no conversion to
    // each other.
    panels_->setCurrentWidget(look.status_panel_shown ? static_cast<QWidget*>(status_) : chooser_);
    if (look.status_panel_shown) status_->Refresh();
    if (look.dataset_chooser_shown) chooser_->Refresh();
}

} // namespace zelk
