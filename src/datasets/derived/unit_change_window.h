// The "Change Active Dataset Units" window `zelk_change_units`, thin over unit_change_logic.h:
// "Select Channel", "Current units", "Convert to", "Convert" and "Cancel". No close box, no
// minimise or maximise buttons, always on top; it ends by Convert or Cancel only.
#pragma once

#include "datasets/derived/unit_change_logic.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace zelk {

class UnitChangeWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit UnitChangeWindow(UnitChangeSource source, QWidget* parent = nullptr);

    QComboBox* channel_list() const { return channel_; }
    QLabel* current_units() const { return current_; }
    QLabel* convert_label() const { return convert_label_; }
    QComboBox* unit_list() const { return units_; }
    QPushButton* convert_button() const { return convert_; }
    QPushButton* cancel_button() const { return cancel_; }

    // Builds the unit list of the chosen channel.
    void choose_channel(int index);
    // "Convert": converts and closes; a refusal is shown and the window stays.
    void convert();

  private:
    UnitChangeSource source_;
    QComboBox* channel_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* convert_label_ = nullptr;
    QComboBox* units_ = nullptr;
    QPushButton* convert_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Opens the window on the active dataset (or brings the open one to the front); nullptr, with
// a message box, when the active dataset cannot be read or is derived.
UnitChangeWindow* open_zelk_change_units();

} // namespace zelk
