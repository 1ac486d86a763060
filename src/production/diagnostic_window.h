// The window `zelk_diagnostic` ("Diagnostic"), the technician's hub: five tabbed pages of the
// buttons of diagnostic_buttons.h, thin over diagnostic_tools.h, logger_utilities.h (the first
// page's tools), send_delay.h and the browse windows. Buttons that open other windows are enabled while their openers are registered.
#pragma once

#include "production/logger_utilities.h"

#include <QWidget>

#include <vector>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zelk {

struct DiagnosticButton;

class DiagnosticWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit DiagnosticWindow(QWidget* parent = nullptr);
    ~DiagnosticWindow() override;

    QTabWidget* pages() const { return pages_; }
    // The button of that caption on page `page` (0-4); nullptr when there is none.
    QPushButton* button(int page, const QString& caption) const;
    // Runs a button's action as its click does (tests press disabled ones too).
    void press(const DiagnosticButton& button);

    QLineEdit* send_text() const { return send_text_; }
    QLineEdit* calibration_text(int k) const { return calibration_[k]; } // channel, point, value
    QLineEdit* shared_text() const { return shared_text_; }              // temperature / folder
    QSpinBox* test_option() const { return test_option_; }
    QButtonGroup* delay_choices() const { return delay_choices_; }
    // "KVRX & Vindra" (Kvrx) and "ZN & Zede" (Zn); the spin box of "Set trips to".
    QLineEdit* serial_box(SerialFamily family) const { return serial_[int(family)]; }
    QSpinBox* trips() const { return trips_; }
    // The right-click of "Write New Serial": the family's table, read only.
    void browse_serial_table();

  private:
    QWidget* make_page(int page);
    void refresh();

    struct Entry {
        QPushButton* button;
        const DiagnosticButton* info;
        int page;
    };
    QTabWidget* pages_ = nullptr;
    std::vector<Entry> entries_;
    QLineEdit* send_text_ = nullptr;
    QLineEdit* calibration_[3] = {};
    QLineEdit* shared_text_ = nullptr;
    QLineEdit* serial_[2] = {};
    QSpinBox* trips_ = nullptr;
    QSpinBox* test_option_ = nullptr;
    QButtonGroup* delay_choices_ = nullptr;
    SerialBoxes serials_;
    int listener_ = 0;
};

// Opens the window, or brings the open one back.
DiagnosticWindow* open_zelk_diagnostic();

} // namespace zelk
