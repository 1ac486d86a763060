// The first page of the Logger Control window, "Logger Status": the connected logger's record
// as read-only fields, re-read from the logger each time the page becomes current (not over a
// dial-up modem), the stop field by the status bits, the alarm line, the battery indicator,
// and the "Current Logger Status" summary behind the "Log Status" caption.
#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class Batstat;
struct LoggerStatusTexts;

class LoggerStatusPage final : public QWidget {
    Q_OBJECT
  public:
    explicit LoggerStatusPage(QWidget* parent = nullptr);

    // At the window's creation, with the connected logger's record current: the period,
    // status, type, stop, log time and start fields and the short alarm line. Drawing stays
    // suspended until the end of the first activation.
    void setup();
    // Each time the page becomes current: the debug-only time difference, the configuration
    // re-read (unless over a modem), every field and the battery.
    void activate();
    // Every field that follows the record at each refresh, and the stop field rule.
    void refresh();
    // "Read Configuration" (pressed from code it acts also while disabled). False when the
    // read failed, after which the window has been asked to close.
    bool press_read_configuration();
    // What a successful read shows, from the record as it stands (a start has just read it).
    void show_configuration();
    // A click on the "Log Status" caption: the summary box.
    void click_log_status();

    // Closes the window (a failed read, no connected record).
    std::function<void()> close_window;
    // Keeps the window from being deleted while the token lives: a read lets events through,
    // and a lost link may close the window meanwhile.
    std::function<std::shared_ptr<void>()> hold_window;

    // A field's text by its object name ("type", "firmware", "serialnum", "trips",
    // "logstatus", "period", "totsamples", "lastprog", "logtime", "start", "stop", "user",
    // "lastby", "timediff").
    QString field(const char* name) const;
    QLineEdit* field_box(const char* name) const;
    QString stop_caption() const;
    QString alarm_line() const;
    QLabel* caption(const char* name) const;
    Batstat* battery() const { return battery_; }
    QPushButton* read_button() const { return read_; }
    QPlainTextEdit* help_box() const { return help_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* add_field(const char* name, const char* caption, int row, int column, int span = 1);
    void set_field(const char* name, const QByteArray& text);
    void set_read_fields();
    void set_read_texts(const LoggerStatusTexts& texts);

    std::map<QByteArray, QLineEdit*> fields_;
    std::map<QByteArray, QLabel*> captions_;
    QLabel* alarm_line_ = nullptr;
    Batstat* battery_ = nullptr;
    QPushButton* read_ = nullptr;
    QPlainTextEdit* help_ = nullptr;
};

} // namespace zelk
