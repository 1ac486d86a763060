// Read-only fields of a registry record, each a caption with its box as buddy, in a grid of
// caption-box pairs: the status panels of the front panels and of the USER mode. The "Log
// Status" caption, when there is one, answers a click (the status summary).
#pragma once

#include <QByteArray>
#include <QWidget>

#include <map>
#include <span>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace zelk {

struct LoggerStatusFacts;
struct LoggerStatusTexts;
struct StopField;

struct RecordFieldSpec {
    const char* key;     // the box's object name ("serialnum")
    const char* caption; // "Serial Number"
    int span = 1;        // columns of boxes it takes
};

// The status fields of the front panels and the USER-mode panel, in their order.
inline constexpr RecordFieldSpec kStatusPanelFields[] = {{"type", "Type"},
                                                         {"firmware", "Firmware"},
                                                         {"serialnum", "Serial Number"},
                                                         {"trips", "Trips"},
                                                         {"logstatus", "Log Status", 2},
                                                         {"period", "Period h:m:s"},
                                                         {"totsamples", "Total Samples"},
                                                         {"lastprog", "Last Started"},
                                                         {"logtime", "Log Time"},
                                                         {"start", "Start"},
                                                         {"stop", "Stop"}};

class RecordFields final : public QWidget {
    Q_OBJECT
  public:
    // The fields in reading order, `columns` caption-box pairs a row; a field spanning more
    // columns starts a row of its own.
    RecordFields(std::span<const RecordFieldSpec> fields, int columns, QWidget* parent);

    void set(const char* key, const QByteArray& text);
    QString text(const char* key) const;
    QLineEdit* box(const char* key) const;
    QLabel* caption(const char* key) const;

    // The record's texts into the boxes the panel has ("type" and "period" only when asked).
    void show_texts(const LoggerStatusTexts& texts, bool with_type_and_period);
    // The stop field ("stop" and its caption): "Stop" and lastprog + stop, or the stop rule of
    // the status bits (types 50 and up; the older ones keep what they show).
    void show_stop_at_setup(const LoggerStatusFacts& facts);
    void show_stop_rule(const LoggerStatusFacts& facts);
    void show_stop(const StopField& stop);

  signals:
    void log_status_clicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::map<QByteArray, QLineEdit*> boxes_;
    std::map<QByteArray, QLabel*> captions_;
};

} // namespace zelk
