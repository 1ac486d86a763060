#include "front/humidity_key_ui.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "logger_model/humidity_calibration.h"
#include "production/bulk_humidity.h"

#include <QLineEdit>
#include <QWidget>

namespace zelk {

bool calchumidity_into(QWidget* front) {
    const HumidityPoints& points = humidity_points();
    const std::optional<HumidityCalibration> c = calchumidity(points.hum75, points.hum33);
    if (!c) {
        message_display(app().publics.errormessage);
        return false;
    }
    QWidget* editor = front ? front->findChild<QWidget*>("Calibration1") : nullptr;
    auto* offset = editor ? editor->findChild<QLineEdit*>("Text10") : nullptr;
    auto* gain = editor ? editor->findChild<QLineEdit*>("Text11") : nullptr;
    if (!offset || !gain) {
        message_display("Open the Logger Control window's Channel and Probe Setup page first");
        return false;
    }
    offset->setText(QString::number(c->offset, 'g', 10));
    gain->setText(QString::number(c->gain, 'g', 10));
    return true;
}

} // namespace zelk
