/*
 * Gives the report windows heading boxes that are stored at each edit and a picture button that
 * closes the window it is given.
 */
#include "zelkmod/report_boxes_ui.h"

#include "app/app.h"
#include "app/publics.h"
#include "output/picture_button_widget.h"
#include "zelkmod/values_report.h"

#include <QLineEdit>

namespace zelk {

void keep_report_headings(QLineEdit* heading1, QLineEdit* heading2) {
    // textEdited fires for the user's typing but not for setText, so filling a box from the stored
    // headings does not write them back.
    QObject::connect(heading1, &QLineEdit::textEdited, heading1,
                     [](const QString& t) { store_report_heading("rpthead1", t); });
    QObject::connect(heading2, &QLineEdit::textEdited, heading2,
                     [](const QString& t) { store_report_heading("rpthead2", t); });
}

lbutt* report_close_button(QWidget* window) {
    auto* b = new lbutt(window);
    b->setText("Close");
    b->set_picture(app().publics.folder_exe + "close.bmp");
    QObject::connect(b, &QPushButton::clicked, window, &QWidget::close);
    return b;
}

} // namespace zelk
