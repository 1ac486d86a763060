// The third page of the Logger Control window, "Download": the range of samples to download
// ("First Sample", "Last Sample" and their dates), "Read Configuration", "Download Data",
// "Cancel Download", the eighteen quick-select buttons, "Update Data" and "Enable Continual
// Data Updates" (logic: download_range.h). A value set from code acts as the user's; a button
// pressed from code acts also while disabled.
#pragma once

#include "setup/control_record.h"
#include "setup/download_range.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class RegistryRecord;

class DownloadPage final : public QWidget {
    Q_OBJECT
  public:
    // Built with the connected logger's record current; the tick box shows updateOK.
    explicit DownloadPage(const RegistryRecord& record, QWidget* parent = nullptr);

    // The window's services: closing it (a failed read), refreshing it, and keeping it alive
    // while a handler lets events run.
    std::function<void()> close_window;
    std::function<void()> refresh_window;
    std::function<std::shared_ptr<void>()> hold_window;

    // Each time the tab becomes current: the older generation's controls disabled, the
    // configuration read (not over a modem), the range set up.
    void activate();
    // The window's refresh while the tab shows: the window's range values follow the boxes.
    void refresh();
    // Every window refresh: the tick box shows updateOK, and Timer3 stops when it is off.
    void follow_continual_box();

    // The buttons. press_download and the quick selects may end in AbandonAction (Cancel).
    bool press_read();
    RangeOutcome press_download();
    RangeOutcome press_quick(int number); // 1-18
    void press_cancel();
    bool press_update();

    QSpinBox* from() const { return from_; }
    QSpinBox* to() const { return to_; }
    QString fromdate() const;
    QString todate() const;
    QPushButton* quick(int number) const { return quick_[number - 1]; }
    QPushButton* read_button() const { return read_; }
    QPushButton* download_button() const { return download_; }
    QPushButton* cancel_button() const { return cancel_; }
    QPushButton* update_button() const { return update_; }
    QCheckBox* continual_box() const { return continual_; }
    QGroupBox* quick_group() const { return quick_group_; }
    QPlainTextEdit* help_box() const { return help_; }

    // The window's four values for this page.
    qint64 startsample() const { return startsample_; }
    qint64 endsample() const { return endsample_; }
    QDateTime starttimedate() const { return starttimedate_; }
    QDateTime endtimedate() const { return endtimedate_; }

  private:
    // The page's configuration read; a failed one closes the window.
    ControlRead read_or_close();
    void range_setup();
    void enable_quick();
    void show_date(QLabel* label, qint64 n);

    qint64 logtype_ = 0;
    QSpinBox* from_ = nullptr;
    QSpinBox* to_ = nullptr;
    QLabel* fromdate_ = nullptr;
    QLabel* todate_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QGroupBox* quick_group_ = nullptr;
    QList<QPushButton*> quick_;
    QGroupBox* update_group_ = nullptr;
    QPushButton* update_ = nullptr;
    QGroupBox* continual_group_ = nullptr;
    QCheckBox* continual_ = nullptr;
    QPlainTextEdit* help_ = nullptr;
    qint64 startsample_ = 1, endsample_ = 4;
    QDateTime starttimedate_, endtimedate_;
};

} // namespace zelk
