// log_status and batstat of the second viewer: the status panel of the current master1 record
// (log_status.h) with its battery indicator, whose right-click reads nothing; a click on
// "Log Status" opens nothing.
#pragma once

#include "zelkmod/log_status.h"

#include <QWidget>

#include <map>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zelk {

class Batstat;

// The library's battery indicator: the shared one with the right-click read-out taken out.
Batstat* make_batstat(QWidget* parent);

class log_status final : public QWidget {
    Q_OBJECT
  public:
    explicit log_status(QWidget* parent = nullptr);
    void Refresh();

    // The box under each label ("Type", "Firmware" ... "Last Started").
    QLineEdit* box(const QString& label) const { return boxes_.at(label); }
    QLabel* stop_label() const { return stop_label_; }
    QPlainTextEdit* last_started_by() const { return user_; }
    Batstat* battery() const { return battery_; }

  private:
    void show_texts();
    LogStatusTexts texts_;
    std::map<QString, QLineEdit*> boxes_;
    QLabel* stop_label_ = nullptr;
    QPlainTextEdit* user_ = nullptr;
    Batstat* battery_ = nullptr;
};

} // namespace zelk
