#include "link/comm_port.h"

#include "link/link_settings.h"

#include <QFileInfo>

namespace zelk {

bool parse_line_settings(const QByteArray& text, LineSettings& out) {
    const QList<QByteArray> parts = text.trimmed().toLower().split(',');
    if (parts.size() != 4) return false;
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0) return false;
    const QByteArray parity = parts[1].trimmed();
    if (parity == "n")
        s.parity = QSerialPort::NoParity;
    else if (parity == "e")
        s.parity = QSerialPort::EvenParity;
    else if (parity == "o")
        s.parity = QSerialPort::OddParity;
    else if (parity == "m")
        s.parity = QSerialPort::MarkParity;
    else if (parity == "s")
        s.parity = QSerialPort::SpaceParity;
    else
        return false;
    const int data = parts[2].trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8) return false;
    s.data_bits = QSerialPort::DataBits(data);
    const QByteArray stop = parts[3].trimmed();
    if (stop == "1")
        s.stop_bits = QSerialPort::OneStop;
    else if (stop == "1.5")
        s.stop_bits = QSerialPort::OneAndHalfStop;
    else if (stop == "2")
        s.stop_bits = QSerialPort::TwoStop;
    else
        return false;
    out = s;
    return true;
}

CommPort::CommPort(const LinkSettings& settings, QObject* parent)
    : QObject(parent), link_settings_(settings) {
    connect(&port_, &QSerialPort::errorOccurred, this, &CommPort::on_error);
}

CommPort::~CommPort() {
    port_.disconnect(this);
    if (port_.isOpen()) port_.close();
}

bool CommPort::set_settings(const QByteArray& text) {
    LineSettings parsed;
    if (!parse_line_settings(text, parsed)) return false;
    settings_.settings = text;
    if (port_.isOpen()) apply_line_settings();
    return true;
}

bool CommPort::is_open() const {
    return port_.isOpen();
}

void CommPort::close() {
    if (!port_.isOpen()) return;
    port_.close();
    if (lines_) lines_->set_dtr(false); // closing drops DTR
}

void CommPort::set_modem_lines(std::shared_ptr<ModemLines> lines) {
    lines_ = std::move(lines);
    if (lines_) lines_->set_dtr(port_.isOpen() && settings_.dtr);
}

void CommPort::configure(const SerialPortSettings& settings) {
    LineSettings parsed;
    SerialPortSettings next = settings;
    if (!parse_line_settings(next.settings, parsed)) next.settings = settings_.settings;
    settings_ = next;
    // The receive buffer size and the lines take effect at the next open.
}

QString CommPort::device_path() const {
    return link_settings_.comm_device_path(settings_.port);
}

bool CommPort::apply_line_settings() {
    LineSettings s;
    parse_line_settings(settings_.settings, s);
    bool ok = port_.setBaudRate(s.baud) && port_.setParity(s.parity) &&
              port_.setDataBits(s.data_bits) && port_.setStopBits(s.stop_bits);
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    if (settings_.handshaking == 1) flow = QSerialPort::SoftwareControl;
    if (settings_.handshaking >= 2) flow = QSerialPort::HardwareControl;
    ok = port_.setFlowControl(flow) && ok;
    return ok;
}

bool CommPort::open() {
    if (port_.isOpen()) return true;
    error_text_.clear();
    failure_ = CommOpenFailure::None;
    const QString path = device_path();
    const QByteArray where = " (Comm " + QByteArray::number(settings_.port) + ")";
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        failure_ = CommOpenFailure::NoSuchPort;
        error_text_ = "Invalid port number" + where;
        return false;
    }
    port_.setPortName(path);
    port_.setReadBufferSize(qMax(settings_.in_buffer_size, 1));
    if (!port_.open(QIODevice::ReadWrite)) {
        switch (port_.error()) {
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::ResourceError: // a device node without hardware behind it
            failure_ = CommOpenFailure::NoSuchPort;
            error_text_ = "Invalid port number" + where;
            break;
        case QSerialPort::PermissionError:
        case QSerialPort::OpenError:
            failure_ = CommOpenFailure::InUse;
            error_text_ = "Port already open" + where;
            break;
        default:
            failure_ = CommOpenFailure::Other;
            error_text_ = port_.errorString().toLocal8Bit() + where;
            break;
        }
        port_.clearError();
        return false;
    }
    apply_line_settings();
    // Pseudo-terminals and some adapters have no modem lines; that is no open failure.
    port_.setDataTerminalReady(settings_.dtr);
    if (settings_.handshaking < 2) port_.setRequestToSend(settings_.rts);
    port_.clearError();
    if (lines_) lines_->set_dtr(settings_.dtr);
    return true;
}

void CommPort::on_error(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ResourceError || !port_.isOpen()) return;
    port_.close();
    if (lines_) lines_->set_dtr(false);
    emit lost();
}

void CommPort::set_dtr(bool on) {
    settings_.dtr = on;
    if (!port_.isOpen()) return;
    if (lines_) {
        lines_->set_dtr(on);
        return;
    }
    port_.setDataTerminalReady(on);
    port_.clearError();
}

bool CommPort::dsr() {
    if (!port_.isOpen()) return false;
    if (lines_) return lines_->dsr();
    const bool on = port_.pinoutSignals().testFlag(QSerialPort::DataSetReadySignal);
    port_.clearError();
    return on;
}

bool CommPort::carrier_detect() {
    if (!port_.isOpen()) return false;
    if (lines_) return lines_->carrier_detect();
    const bool on = port_.pinoutSignals().testFlag(QSerialPort::DataCarrierDetectSignal);
    port_.clearError();
    return on;
}

bool CommPort::cts() {
    if (!port_.isOpen() || lines_) return false;
    const bool on = port_.pinoutSignals().testFlag(QSerialPort::ClearToSendSignal);
    port_.clearError();
    return on;
}

void CommPort::set_rts(bool on) {
    settings_.rts = on;
    if (!port_.isOpen()) return;
    port_.setRequestToSend(on);
    port_.clearError();
}

void CommPort::set_handshaking(int handshaking) {
    settings_.handshaking = handshaking;
    if (!port_.isOpen()) return;
    apply_line_settings();
    if (handshaking < 2) port_.setRequestToSend(settings_.rts); // RTS is ours again
    port_.clearError();
}

qint64 CommPort::in_buffer_count() const {
    return port_.isOpen() ? port_.bytesAvailable() : 0;
}

void CommPort::discard_input() {
    if (!port_.isOpen()) return;
    port_.clear(QSerialPort::Input); // the driver's queue and what Qt had taken from it
}

QByteArray CommPort::input() {
    if (!port_.isOpen()) return {};
    return port_.read(1);
}

void CommPort::output(const QByteArray& bytes) {
    if (!port_.isOpen() || bytes.isEmpty()) return;
    port_.write(bytes);
    port_.flush(); // hand the bytes to the driver now, not at the next event pass
}

} // namespace zelk
