// `errorgen`: a window for trying the error handler. Its button "Error" raises the error whose
// number is in the box, which then reaches zelk_error like any other.
#pragma once

#include <QDialog>

class QSpinBox;

namespace zelk {

class ErrorGenWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ErrorGenWindow(QWidget* parent = nullptr);

    QSpinBox* number_box() const { return number_; }

  private:
    void raise_error();

    QSpinBox* number_;
};

// Opens the window (the diagnostic window's "Error Generator" button); it deletes itself on close.
void open_errorgen(QWidget* parent = nullptr);

} // namespace zelk
