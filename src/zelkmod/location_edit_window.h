// The location editor "Form1": archive, re-activate or delete the location datasets of
// master1 (logtype 254 and 255 while it is open); "Exit" shows the active ones again.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace zelk {

class location_edit final : public QDialog {
    Q_OBJECT
  public:
    explicit location_edit(QWidget* parent = nullptr);
    // Opens the single editor, always on top, centred.
    static location_edit* open(QWidget* parent);

    QComboBox* locations = nullptr;
    QLabel* state = nullptr;
    QPushButton* archive = nullptr; // "Mark as Archive"
    QPushButton* active = nullptr;  // "Mark as Active"
    QPushButton* remove = nullptr;  // "Delete"
    QPushButton* leave = nullptr;   // "Exit"

  private:
    void fill();
    void chosen(int index);
    void show_state();
};

} // namespace zelk
