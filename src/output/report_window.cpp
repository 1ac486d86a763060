/*
 * Builds the Reports dialog from the plug-ins of one folder and starts the one picked in the
 * drop-down. The constructor fills plugins_ and the combo box in the same order, so a combo index
 * is also an index into plugins_ when start_chosen uses it. Nameless plug-ins and failed starts
 * both go to the error handler through run_failed. The dialog deletes itself on close, and the
 * shared pointer handed to open_single_window follows that.
 */
#include "output/report_window.h"

#include "app/app.h"
#include "app/error_handler.h"
#include "app/publics.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpContext = 217;
// A program outside Zelk7 that could not be run.
constexpr int kRunFailed = 1405;

// QPointer turns null by itself when the dialog is deleted, so a closed window leaves no dangling
// pointer here.
QPointer<ReportWindow>& the_window() {
    static QPointer<ReportWindow> window;
    return window;
}

void run_failed(const QString& why) {
    set_current_error(kRunFailed, to_cp1252(why), {"zelk_report"});
    zelk_error();
}

} // namespace

ReportWindow::ReportWindow(const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("zelk_report");
    setWindowTitle("Reports");
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("help_context", kHelpContext);

    QStringList problems;
    plugins_ = list_report_plugins(folder, &problems);

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Select required report", this);
    list = new QComboBox(this);
    list->setEditable(false);
    list->setMaxVisibleItems(kMostPluginsListed);
    label->setBuddy(list);
    // Only the tail of plugins_ can go unlisted, so entry i of the box is still plugins_[i].
    for (size_t i = 0; i < plugins_.size() && int(i) < kMostPluginsListed; ++i)
        list->addItem(from_cp1252(plugins_[i].display));
    if (list->count() > 0) list->setCurrentIndex(0);
    none = new QLabel("No report plug-ins are installed in the program folder", this);
    none->setVisible(plugins_.empty());
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(none);
    auto* buttons = new QHBoxLayout;
    ok_button = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), "OK", this);
    cancel_button =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    ok_button->setEnabled(!plugins_.empty());
    buttons->addStretch(1);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(ok_button, &QPushButton::clicked, this, &ReportWindow::start_chosen);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
    // Runs after the layout is filled, since sizeHint depends on it. The width is at least 360;
    // the 0 leaves the height to the layout.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    if (!problems.isEmpty())
        run_failed("These report plug-ins gave no name and are not listed:\n" +
                   problems.join("\n"));
}

bool ReportWindow::start_chosen() {
    // The index is -1 when the box is empty.
    const int chosen = list->currentIndex();
    if (chosen < 0 || size_t(chosen) >= plugins_.size()) return false;
    QString why;
    if (!start_report_plugin(plugins_[size_t(chosen)], &why)) {
        run_failed(why);
        return false;
    }
    return true;
}

// was_active_ ignores changes that come before the first activation, and isVisible avoids a second
// close() once the window is hidden.
void ReportWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Once it has had the focus, losing it closes the window.
    if (isActiveWindow())
        was_active_ = true;
    else if (was_active_ && isVisible())
        close();
}

ReportWindow* open_zelk_report() {
    // Only the program folder's plug-ins, whatever folder is current.
    return open_single_window(the_window(),
                              [] { return new ReportWindow(app().paths().program_dir); });
}

} // namespace zelk
