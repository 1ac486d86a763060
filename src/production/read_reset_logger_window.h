// "Read Reset Logger" (`zelk_read_reset_logger`), thin over read_reset_logger.h: the count to
// download and the four memory sizes; OK downloads and closes, Cancel closes. It stays on top
// and closes as soon as another window takes the focus.
#pragma once

#include "production/read_reset_logger.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class ReadResetLoggerWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit ReadResetLoggerWindow(QWidget* parent = nullptr);

    QSpinBox* samples_box() const { return samples_; }
    QLineEdit* size_box(int k) const { return sizes_[k]; } // 0 logger memory .. 3 max samples
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }

    // OK pressed: the download, then the window closes. True when the samples came.
    bool press_ok();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QSpinBox* samples_ = nullptr;
    QLineEdit* sizes_[4] = {};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool downloading_ = false;
};

ReadResetLoggerWindow* open_zelk_read_reset_logger();

} // namespace zelk
