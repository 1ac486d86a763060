// The logic of the window `firmwareuploader` ("Firmware Update"): on each activation it
// checks the connected logger (connected, of a type listed in `logger_boot_status`) and finds
// the newest firmware file for its type in the hex folder; its button checks that file whole
// and loads it through the boot loader (boot_loader.h).
//
// Where the window differs from a blind copy of the old one:
// - a file is read and checked before anything is sent; a damaged one is refused naming its
//   line;
// - an activation that finds no file for the connected logger forgets any file found before
//   and disables the button, so a file for another logger is never sent;
// - Cancel stops the upload between records;
// - the upload holds the port, and waits for the boot loader's "f" after the finish word;
// - page 0 is read again just before the boot loader is entered: a logger of another type or
//   serial number than the one the window was checked against gets nothing.
#pragma once

#include "production/boot_loader.h"
#include "production/firmware_files.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace zelk {

inline constexpr char kFirmwareUploaderTitle[] = "Firmware Uploader";

// What the window shows; lines of `text` are separated by "\r".
struct FirmwareUpdateView {
    QByteArray caption;
    QByteArray text;
    QByteArray file_label;
    QByteArray file_version;
    QByteArray updateable;
    QByteArray type_label;
    QByteArray current_version;
    QByteArray comparison;
    QByteArray progress;
    bool button_enabled = false;
    bool uploading = false; // Cancel is offered
};

// The introduction of the text box.
QByteArray firmware_update_introduction();

class FirmwareUpdate {
  public:
    FirmwareUpdate();

    enum class Check { Ready, Close };
    // Each activation. Close: the window closes (no logger connected, or its type cannot be
    // updated, after the stop box). Nothing is checked while an upload runs.
    Check activate();
    // The update button: runs the whole upload and returns its outcome (Failed also for a
    // file refused before anything was sent). Every failure has shown its box.
    BootUpload::Outcome upload();
    // Cancel: the upload stops before its next record.
    void cancel() { cancel_asked_ = true; }

    const FirmwareUpdateView& view() const { return view_; }
    const std::optional<FirmwareFile>& file() const { return file_; }
    // Told after every change of the view during an upload (events run meanwhile).
    std::function<void()> changed;

  private:
    // The logger the last activation showed, as the registry keeps it.
    struct ShownLogger {
        qint64 logtype = 0, serial = 0;
        QByteArray type; // the type text of the file names
    };
    // True when the logger answering now is the one shown; otherwise its box was shown.
    bool shown_logger_answers();
    // "Firmware Update " and the hexadecimal digits sent as a share of the file's size.
    void show_progress(qint64 digits_sent, qint64 file_size);
    void refresh();

    FirmwareUpdateView view_;
    std::optional<FirmwareFile> file_;
    ShownLogger shown_;
    bool cancel_asked_ = false;
};

} // namespace zelk
