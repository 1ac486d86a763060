// The option group "Comm1" .. "CommN" by which the modem and radio windows choose their port
// (`commportoptiongroup`), with its caption as the group's title.
#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace zelk {

class PortChoice final : public QGroupBox {
    Q_OBJECT
  public:
    PortChoice(const QString& caption, int ports, QWidget* parent = nullptr);

    int value() const;
    // Shows the choice without telling anyone (a value from the logic).
    void show_value(int port);
    QRadioButton* option(int port) const;

  signals:
    // The user or a click in code chose a port.
    void chosen(int port);

  private:
    QButtonGroup* group_ = nullptr;
};

} // namespace zelk
