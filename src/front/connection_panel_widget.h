// The connection panel of the main window, a thin window over ConnectionPanelLogic: the link
// kind "USB", "RS232" or "RS232 Satellite", the "Port" box (serial kinds only), "Connect" and
// "Disconnect".
#pragma once

#include "front/connection_panel.h"

#include <QGroupBox>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zelk {

class ConnectionPanel final : public QGroupBox {
    Q_OBJECT
  public:
    explicit ConnectionPanel(QWidget* parent = nullptr);

    ConnectionPanelLogic& logic() { return logic_; }
    QRadioButton* kind_button(LinkKind kind) const;
    QSpinBox* port_box() const { return port_; }
    QLabel* port_label() const { return port_label_; }
    QPushButton* connect_button() const { return connect_; }
    QPushButton* disconnect_button() const { return disconnect_; }

  private:
    void kind_chosen(int id);

    ConnectionPanelLogic logic_;
    QButtonGroup* kinds_ = nullptr;
    QLabel* port_label_ = nullptr;
    QSpinBox* port_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
};

} // namespace zelk
