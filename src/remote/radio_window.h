// The radio link window `zelk_radio_control` ("Radio  Control"), thin over RadioControl
// (radio_link.h). A driver sets `commportoptiongroup`, `optiongroup1` (then runs its change
// handler, set_node_mode), `spinner1` and `spinner2`, and presses `connect` (press_connect).
// While open, its control is the one the task recipes drive (ShownControl<RadioControl>), and
// what they set shows in its fields.
#pragma once

#include "remote/deferred_close_ui.h"
#include "remote/radio_link.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zelk {

class PortChoice;

class RadioWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit RadioWindow(QWidget* parent = nullptr);
    ~RadioWindow() override;

    RadioControl& control() { return control_; }
    PortChoice* commportoptiongroup() const { return ports_; }
    QRadioButton* single_node() const { return single_; }
    QRadioButton* multi_node() const { return multi_; }
    QSpinBox* spinner1() const { return spinner1_; }
    QSpinBox* spinner2() const { return spinner2_; }
    QPushButton* connect_button() const { return connect_; }
    QPushButton* command1() const { return command1_; }

    // optiongroup1's change handler: the address and channel fields show for Multi Node.
    void set_node_mode(NodeMode mode);
    // Connect; returns when the sequence has ended (true when a logger is connected).
    bool press_connect();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();
    void forget_shown();

    RadioControl control_;
    PortChoice* ports_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QRadioButton* single_ = nullptr;
    QRadioButton* multi_ = nullptr;
    QSpinBox* spinner1_ = nullptr;
    QSpinBox* spinner2_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* command1_ = nullptr;
    DeferredClose close_;
};

RadioWindow* open_zelk_radio_control();
RadioWindow* find_zelk_radio_control();

} // namespace zelk
