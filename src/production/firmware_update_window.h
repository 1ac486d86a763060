// The window `firmwareuploader` ("Firmware Update"), thin over FirmwareUpdate
// (firmware_update.h): the text box, the six labels, the update button and Cancel.
#pragma once

#include "production/firmware_update.h"
#include "remote/deferred_close_ui.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelk {

class FirmwareUpdateWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit FirmwareUpdateWindow(QWidget* parent = nullptr);

    FirmwareUpdate& logic() { return logic_; }
    // An activation as the window system makes it (tests call it): false when the window
    // closes.
    bool activate();
    // The update button (by the user or in code); returns when the upload has ended.
    BootUpload::Outcome press_update();

    QPlainTextEdit* text_box() const { return text_; }
    QLabel* file_label() const { return file_label_; }
    QLabel* file_version_label() const { return file_version_; }
    QLabel* updateable_label() const { return updateable_; }
    QLabel* type_label() const { return type_; }
    QLabel* current_version_label() const { return current_; }
    QLabel* comparison_label() const { return comparison_; }
    QLabel* progress_label() const { return progress_; }
    QPushButton* update_button() const { return update_; }
    QPushButton* cancel_button() const { return cancel_; }

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void show_view();

    FirmwareUpdate logic_;
    QPlainTextEdit* text_ = nullptr;
    QLabel* file_label_ = nullptr;
    QLabel* file_version_ = nullptr;
    QLabel* updateable_ = nullptr;
    QLabel* type_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* comparison_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool activating_ = false;
    bool closing_ = false;
    DeferredClose close_;
};

// Opens the window, or brings the open one back.
FirmwareUpdateWindow* open_firmwareuploader();

} // namespace zelk
