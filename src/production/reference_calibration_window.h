// "Calibrate Reference" (`calibratereference`), "Watch Window" (`zelk_watch`) and "Master -
// Submaster Sync" (`zelk_sync`), thin over reference_calibration.h.
#pragma once

#include "production/reference_calibration.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class CalibrateReferenceWindow final : public QWidget {
    Q_OBJECT
  public:
    // A null parent makes this a top-level window, as for every QWidget. With a parent, Qt deletes
    // it together with that parent.
    explicit CalibrateReferenceWindow(QWidget* parent = nullptr);
    QLineEdit* gain_box() const { return gain_; }
    // Gives write access to the window's own object, not a copy: changes made through it reach the
    // window's calibration, and the reference dies with the window.
    ReferenceCalibration& calibration() { return cal_; }
    // "Read": also run at every activation.
    void read();

  protected:
    // Qt reports both gaining and losing activation through this handler, so code that should act
    // only on gaining it has to check isActiveWindow().
    void changeEvent(QEvent* event) override;

  private:
    // Held by value, so the calibration state lasts just as long as this window.
    ReferenceCalibration cal_;
    QLineEdit* gain_ = nullptr;
};

class WatchWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit WatchWindow(QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return text_; }
    void refresh();

  private:
    QPlainTextEdit* text_ = nullptr;
};

class SyncWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit SyncWindow(QWidget* parent = nullptr);
    QLabel* master_count() const { return master_; }
    QLabel* submaster_count() const { return submaster_; }
    QPlainTextEdit* text() const { return text_; }

  private:
    QLabel* master_ = nullptr;
    QLabel* submaster_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

CalibrateReferenceWindow* open_calibratereference();
WatchWindow* open_zelk_watch();
SyncWindow* open_zelk_sync();

} // namespace zelk
