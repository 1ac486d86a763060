// The window totaltimecalc, "Logging Time Calculator", over logging_time.h: the two reading
// counts, the sample period picker (0:00:00 to 9:59:59) and the ten logger families; the two
// result lines follow every change.
#pragma once

#include "setup/logging_time.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QSpinBox;
class QTimeEdit;

namespace zelk {

class LoggingTimeWindow final : public QWidget {
    Q_OBJECT
  public:
    LoggingTimeWindow();

    QSpinBox* low_res() const { return low_; }
    QSpinBox* high_res() const { return high_; }
    QTimeEdit* period() const { return period_; }
    // Chooses a family (1-10) as a click on its option does.
    void choose_family(int family);
    int family() const;
    QString samples_text() const;
    QString total_time_text() const;

    // The calculation, into the two result lines.
    void calculate();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void period_changed();

    QSpinBox* low_ = nullptr;
    QSpinBox* high_ = nullptr;
    QTimeEdit* period_ = nullptr;
    QButtonGroup* families_ = nullptr;
    QLabel* samples_ = nullptr;
    QLabel* total_ = nullptr;
};

LoggingTimeWindow* open_totaltimecalc();

} // namespace zelk
