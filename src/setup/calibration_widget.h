// The channel calibration panel `Calibration1` over ChannelCalibration (channel_calibration.h).
// Its controls carry the names other windows drive it by: Text1 .. Text16 (line edits),
// Combo1, Spinner1, Command1 .. Command13, Calculate and calnotes (buttons), Label7 ...
//
// From code: setText on a box acts as typing into it (the code-set change marks), except that
// putting the text a box already holds changes nothing; set_box and press are invokable by
// name (QMetaObject::invokeMethod) and act always: set_box marks the panel even for an equal
// text, and press runs a button's action also while the button is disabled for the user.
#pragma once

#include "setup/channel_calibration.h"

#include <QSpinBox>
#include <QWidget>

#include <map>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

class Menulib;

// Spinner1: tells a turn by the user (arrows, keys, wheel, typing) from a value set by code.
class CalSpinner final : public QSpinBox {
    Q_OBJECT
  public:
    explicit CalSpinner(QWidget* parent = nullptr);
    void stepBy(int steps) override;
    bool turning() const { return turning_; }

  private:
    bool turning_ = false;
};

class CalibrationWidget final : public QWidget {
    Q_OBJECT
  public:
    explicit CalibrationWidget(QWidget* parent = nullptr);
    ~CalibrationWidget() override;

    ChannelCalibration& editor() { return editor_; }
    CalibrationHost& host() { return editor_.host; }

    Q_INVOKABLE void Init();
    Q_INVOKABLE void reload(int channel);
    Q_INVOKABLE void set_box(const QString& name, const QString& text);
    Q_INVOKABLE bool press(const QString& name);
    Q_INVOKABLE int channel() const { return editor_.channel(); }
    Q_INVOKABLE bool is_mA() const { return editor_.is_mA(); }

    QLineEdit* text(int n) const { return boxes_[size_t(n - 1)]; }
    QComboBox* probe_list() const { return combo_; }
    CalSpinner* spinner() const { return spinner_; }
    QPushButton* button(const QString& name) const;
    QLabel* label(const QString& name) const;
    Menulib* menu() const { return menulib_; }

    // Pushes the editor's state into the controls.
    void show_state();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* add_box(int n, int max_length);
    // A heading over two labelled number boxes from 0 to `top`.
    struct TwoBoxGroup {
        const char *heading_name, *heading, *first_name, *first;
        int first_box;
        const char *second_name, *second;
        int second_box, top;
    };
    QGroupBox* two_box_group(const TwoBoxGroup& group);
    QPushButton* add_button(const char* name, const char* caption);
    QLabel* add_label(const char* name, const char* caption);
    void run(const std::function<void()>& action);

    ChannelCalibration editor_;
    std::array<QLineEdit*, kCalibrationBoxes> boxes_{};
    std::map<QString, QPushButton*> buttons_;
    std::map<QString, QLabel*> labels_;
    QComboBox* combo_ = nullptr;
    CalSpinner* spinner_ = nullptr;
    Menulib* menulib_ = nullptr;
    QGroupBox* compensation_ = nullptr;
    QGroupBox* remote_ = nullptr;
    bool showing_ = false;
};

} // namespace zelk
