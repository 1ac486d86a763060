// The Logger Control window zelk_control ("Logger Control"): six pages over the registry record
// that is both live and active (the connected logger), at most one window at a time. It opens
// on the Logger Status page, which re-reads the logger; it closes itself when no such record is
// left at an activation or when that read fails. Other windows reach its page frame
// (Pageframe1), pages (Page1 .. Page6) and calculatestopdate through it.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QTabWidget;

namespace zelk {

class AlarmConditionsPage;
class AlarmSelectWidget;
class CalibrationWidget;
class ChannelSetupPage;
class DownloadPage;
class LoggerStatusPage;
class PagerStringsPage;
class StartLoggerPage;

class ZelkControl final : public QWidget {
    Q_OBJECT
  public:
    // Built on the current master record, which the opener has made the connected one.
    ZelkControl();
    ~ZelkControl() override;

    QTabWidget* Pageframe1() const { return pages_; }
    LoggerStatusPage* Page1() const { return status_; }
    StartLoggerPage* Page2() const { return start_; }
    DownloadPage* Page3() const { return download_; }
    ChannelSetupPage* Page4() const { return channels_; }
    AlarmConditionsPage* Page5() const { return alarms_; }
    PagerStringsPage* Page6() const { return pager_; }
    // Page n (1-6).
    QWidget* page(int n) const;
    // The channel calibration editor of the Channel and Probe Setup page.
    CalibrationWidget* Calibration1() const;
    // The Alarm Conditions page's condition editors, loaded at every activation.
    QList<AlarmSelectWidget*>& alarm_editors();

    // Recomputes the Start Logger page's stop estimate from its editors, period and start
    // option.
    void calculatestopdate();
    // What the window does each time it becomes the active window: the connected record made
    // current (or the window closed when there is none), the alarm conditions loaded, every
    // field refreshed.
    void activated();
    // Every field refreshed from the record: the Logger Status page, the Download page's box
    // (and its range values while it shows).
    void refresh();
    // Makes page n current, running its activation as a click on its tab does.
    void set_current_page(int n);
    bool closing() const { return closing_; }

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void page_chosen(int index);

    QTabWidget* pages_ = nullptr;
    LoggerStatusPage* status_ = nullptr;
    StartLoggerPage* start_ = nullptr;
    DownloadPage* download_ = nullptr;
    ChannelSetupPage* channels_ = nullptr;
    AlarmConditionsPage* alarms_ = nullptr;
    PagerStringsPage* pager_ = nullptr;
    QList<QWidget*> all_pages_;
    bool closing_ = false;
    // Handlers of this window on the stack (a read lets events through, and a lost link may
    // close the window meanwhile): it is deleted only once none is.
    int busy_ = 0;
    bool delete_when_idle_ = false;
    friend class ControlBusy;
};

// Opens the window (the one open is brought to the front) and runs its first activation,
// which reads the logger; nullptr when no record is both live and active, or when the window
// closed itself on opening (a logger that does not answer).
ZelkControl* open_zelk_control();
ZelkControl* find_zelk_control();
void close_zelk_control();

} // namespace zelk
