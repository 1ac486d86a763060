/*
 * Shows a dataset's facts and values in a window, and separately runs a small please-wait notice.
 * valuesview::open() prepares the data first and builds a window only when that worked, so the
 * constructor can count on having data. The window owns the data and the grid's model merely
 * refers to it. The notice is a single widget shared through report_wait(), which the open and
 * close functions both go through.
 */
#include "zelkmod/values_view_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_placement_ui.h"
#include "output/picture_button_widget.h"
#include "platform/cp1252.h"
#include "zelkmod/button_bars_widget.h"
#include "zelkmod/selectors_widget.h"
#include "zelkmod/values_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

valuesview::valuesview(std::unique_ptr<ValuesViewData> data, QWidget* parent)
    : QWidget(parent, Qt::Window), data_(std::move(data)) {
    setObjectName("valuesview");
    setWindowTitle("Values View");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);
    info = new QPlainTextEdit(this);
    info->setObjectName("info");
    info->setReadOnly(true);
    info->setAccessibleName("Dataset Information");
    info->setPlainText(shown_text(data_->info_text()));
    info->setFixedHeight(110);
    preview_print = new lbutt(this);
    preview_print->setText("PreView\nPrint");
    preview_print->setObjectName("preview_print");
    preview_print->set_picture(app().publics.folder_exe + "preview_print.bmp");
    preview_print->setFixedSize(90, 60);
    grid = new QTableView(this);
    grid->setObjectName("grid");
    grid->setAccessibleName("Values");
    model_ = new ValuesViewModel(*data_, this);
    // The model goes in before any width is set: without it the header has no sections, and
    // setColumnWidth() would have no effect.
    grid->setModel(model_);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setColumnWidth(0, ValuesViewModel::kSampleWidth);
    grid->setColumnWidth(1, ValuesViewModel::kDateTimeWidth);
    grid->setColumnWidth(2, ValuesViewModel::kEventWidth);
    for (int c = 3; c < model_->columnCount(); ++c)
        grid->setColumnWidth(c, ValuesViewModel::kValueWidth);
    auto* top = new QHBoxLayout;
    top->addWidget(info, 1);
    top->addWidget(preview_print);
    auto* layout = new QVBoxLayout(this);
    // The grid follows the window, 10 narrower than it.
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(top);
    // The stretch of 1 gives the grid all spare height, as the information box is fixed at 110.
    layout->addWidget(grid, 1);
    connect(preview_print, &QPushButton::clicked, this,
            [this] { open_module_window("values_report", this); });
}

// Defined here and not in the header, where ValuesViewData is only declared: unique_ptr needs the
// full type to delete it.
valuesview::~valuesview() = default;

// Leaves earlier views open, since each has its own copy of the rows. The window deletes itself
// when closed, so a caller must not use the returned pointer after that.
valuesview* valuesview::open(QWidget* parent) {
    QString why;
    auto data = ValuesViewData::open(&why);
    if (!data) {
        app().display().message_box("The values cannot be shown\r\r" + to_cp1252(why),
                                    "Values View", MessageIcon::Warning);
        return nullptr;
    }
    auto* w = new valuesview(std::move(data), parent);
    centre_on_screen(*w);
    w->show();
    return w;
}

QString valuesview::filename() const {
    return data_->filename();
}

int valuesview::numberofchannels() const {
    return data_->numberofchannels();
}

namespace {

// The QPointer becomes null by itself when the notice is deleted, so neither function below can
// reach a dead widget.
QPointer<QWidget>& report_wait() {
    static QPointer<QWidget> window;
    return window;
}

} // namespace

// A notice that still exists is reused, so repeated calls do not pile up windows; it is centred
// again and brought to the front.
QWidget* open_make_report_wait() {
    QPointer<QWidget>& w = report_wait();
    if (!w) {
        w = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        w->setObjectName("make_report_wait");
        w->setAttribute(Qt::WA_DeleteOnClose);
        auto* row = new QHBoxLayout(w);
        auto* computer = new QLabel(w);
        computer->setPixmap(w->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
        auto* arrow = new QLabel(w);
        arrow->setPixmap(w->style()->standardIcon(QStyle::SP_ArrowForward).pixmap(32, 32));
        row->addWidget(computer);
        row->addWidget(arrow);
        row->addWidget(new QLabel("Generating Report - Please Wait", w));
        // Taken after the last label is added, because the size hint covers only what the layout
        // already holds.
        w->setFixedSize(w->sizeHint());
    }
    centre_on_screen(*w);
    w->show();
    w->raise();
    return w;
}

// Closing also deletes the widget, through WA_DeleteOnClose, and a later open then builds a new
// one. Without a notice this does nothing.
void close_make_report_wait() {
    if (QWidget* w = report_wait()) w->close();
}

} // namespace zelk
