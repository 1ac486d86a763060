// "KV-RX Tester" (`testkvrx`), thin over bench_tester.h: the tester port's option group, the
// seek with one label per port, the results text, the run with its RUN / PAUSE / STOP choice,
// the reports, the clock test alone, and getcurrent, the technician's reading.
#pragma once

#include "production/bench_tester.h"

#include <QWidget>

#include <array>
#include <memory>

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class BenchTesterWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit BenchTesterWindow(QWidget* parent = nullptr);
    ~BenchTesterWindow() override;

    BenchTester& tester() { return *tester_; }
    QButtonGroup* ports() const { return ports_; }
    QButtonGroup* modes() const { return modes_; }
    QLabel* port_label(int port) const { return labels_[size_t(port - 1)]; }
    QPlainTextEdit* results() const { return results_; }
    QDoubleSpinBox* reading_box() const { return reading_; }
    QPushButton* reading_button() const { return reading_button_; }

    // getcurrent: shows the box and a button captioned `prompt`, waits for the press.
    double getcurrent(const QByteArray& prompt);

  private:
    void refresh();

    std::unique_ptr<BenchTester> tester_;
    QButtonGroup* ports_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    std::array<QLabel*, 4> labels_{};
    QPlainTextEdit* results_ = nullptr;
    QDoubleSpinBox* reading_ = nullptr;
    QPushButton* reading_button_ = nullptr;
};

BenchTesterWindow* open_testkvrx();

} // namespace zelk
