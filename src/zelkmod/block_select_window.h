// The block selector: the data blocks of the location dataset in the work table, and the
// range from the start of one block to the end of another to which the work table is limited.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class block_select final : public QDialog {
    Q_OBJECT
  public:
    explicit block_select(QWidget* parent = nullptr);
    // Opens it modal, centred, without a title bar; returns when it has closed.
    static void open(QWidget* parent);

    QPlainTextEdit* list = nullptr;
    QSpinBox* from_block = nullptr; // "Select Data from Start of Block"
    QSpinBox* to_block = nullptr;   // "To End of Block"
    QPushButton* select = nullptr;  // "Select Data"
    QPushButton* close_button = nullptr;

    // "Select Data": the range set, the "Data Range" message shown for 5 seconds, closed.
    void select_pressed();
};

} // namespace zelk
