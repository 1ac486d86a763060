// The sixth page of the Logger Control window, "Pager": the dial-out and pager strings of the
// connected logger in the layout its type asks for (panels onestring, twostring, threestring;
// boxes modemstring1 .. modemstring6, "SMS" ticks sms1 and sms2, the three retry settings),
// the control character list Combo1, and the write and test-dial-out buttons, over
// pager_strings.h. The boxes are reloaded from the record each time the page is shown.
#pragma once

#include "setup/pager_strings.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class PagerStringsPage final : public QWidget {
    Q_OBJECT
  public:
    explicit PagerStringsPage(QWidget* parent = nullptr);

    // Each time the page is shown.
    void load();
    // The buttons (pressed from code they act also while disabled).
    void press_write();
    void press_test();
    void press_add_control(int box); // 1-6
    void press_default(int pair);    // 1-3
    void press_clear(int pair);      // 1-3

    PagerLayout layout() const { return state_.layout; }
    // The visible panel's box n (1-6; nullptr where the layout has none).
    QLineEdit* modemstring(int n) const;
    QCheckBox* sms(int pair) const { return sms_[size_t(pair - 1)]; }
    QSpinBox* spin(int k) const { return spins_[size_t(k)]; } // almretime, almrenum, pagstrwait
    QComboBox* control_list() const { return combo_; }
    QWidget* panel(PagerLayout layout) const { return panels_[size_t(layout)]; }
    QPushButton* write_button() const { return write_; }
    QPushButton* test_button() const { return test_; }

  private:
    QWidget* build_panel(PagerLayout layout, const char* name);
    void take_boxes();
    void show_boxes();
    void show_layout();

    PagerState state_;
    QComboBox* combo_ = nullptr;
    std::array<QWidget*, 3> panels_{};
    std::array<std::array<QLineEdit*, 6>, 3> boxes_{};
    std::array<QCheckBox*, 2> sms_{};
    std::array<QSpinBox*, 3> spins_{};
    std::array<QLabel*, 3> spin_labels_{};
    QPushButton* write_ = nullptr;
    QPushButton* test_ = nullptr;
};

} // namespace zelk
