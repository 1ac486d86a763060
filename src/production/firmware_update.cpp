/*
 * Drives a firmware update in two stages that share the view, the chosen file and the identity of
 * the logger last shown. An activation reads the live registry record, checks its type against the
 * boot table and looks for a file; the upload then works from what that activation left behind.
 * Local checks come first, then page 0 is read from the logger itself, and only then do the
 * records go out. Progress and the wish to cancel pass through callbacks, and each change of the
 * view is announced through the changed hook.
 */
#include "production/firmware_update.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connected_record.h"
#include "datasets/dataset_texts.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "logger_model/config_image.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "production/production_settings.h"

#include <QFileInfo>

#include <cmath>
#include <vector>

namespace zelk {

namespace {

struct FirmwareTarget {
    qint64 logtype = 0;
    double firmware = 0;
    qint64 memsize = 0;
    qint64 serial = 0;
};

// The registry record flagged live, read without moving the pointer.
std::optional<FirmwareTarget> firmware_target() {
    std::optional<FirmwareTarget> found;
    visit_connected_record([&](const dbf::RecordView& r) {
        found = FirmwareTarget{r.value("logtype").integer(), r.value("firmware").number(),
                               r.value("memsize").integer(),
                               r.value("serialnum").text().trimmed().toLongLong()};
    });
    // Stays empty when no record was visited, which the activation treats like having no logger.
    return found;
}

bool updateable(qint64 logtype) {
    Tables* t = shared_tables();
    dbf::Table* boot = t ? t->table("logger_boot_status") : nullptr;
    if (!boot) return false;
    bool listed = false;
    boot->scan([&](const dbf::RecordView& r) {
        // The flag is overwritten at each record, so the scan has to end at the first match;
        // returning false asks for that. A match followed by another type would otherwise be lost.
        listed = r.value("logtype").integer() == logtype;
        return !listed;
    });
    return listed;
}

// The type text of the file names: the catalogue's short text, with the memory suffix of a
// logger whose memory-size code asks for it.
QByteArray type_text(qint64 logtype, qint64 memsize) {
    QByteArray text = logger_type_name(logtype).value_or(QByteArray());
    // An unknown type must stay empty, so that the file search refuses it. With a suffix added it
    // would become "32K" after trimming and could match a file such as 32K_68.hex.
    if (text.isEmpty()) return text;
    // The suffix becomes part of the file name: type KV-ZN with code 3 and number 68 is looked up
    // as "KV-ZN 32K_68.hex". Codes other than 3 and 4 leave the name plain.
    if (memsize == 3) text += " 32K";
    if (memsize == 4) text += " 64K";
    return text;
}

QByteArray logger_text(const QByteArray& type, qint64 logtype, qint64 serial) {
    // Falls back to the numeric type when the catalogue has no name, so the box still tells two
    // loggers apart.
    return (type.isEmpty() ? "type " + QByteArray::number(logtype) : type) + " serial number " +
           serial_text(serial);
}

void warn(const QByteArray& text) {
    app().display().message_box(text, kFirmwareUploaderTitle, MessageIcon::Warning);
}

} // namespace

QByteArray firmware_update_introduction() {
    return "This module is used to update the firmware in Pellamar loggers. Firmware is the "
           "program that runs inside the logger. Firmware updates are released to fix bugs and "
           "provide additional features for the logger.\r"
           "The firmware version number of the connected logger is shown below. \r"
           "Download any data required from the logger before updating. Running loggers will "
           "be stopped after the update.";
}

FirmwareUpdate::FirmwareUpdate() {
    view_.caption = "Firmware Update";
    view_.text = firmware_update_introduction();
    view_.file_label = "No Firmware Update file selected";
}

void FirmwareUpdate::refresh() {
    if (changed) changed();
}

FirmwareUpdate::Check FirmwareUpdate::activate() {
    // The upload lets events run, so the window can be activated in the middle of it. Leaving here
    // keeps the file and the shown identity unchanged under the running upload.
    if (view_.uploading) return Check::Ready;
    const std::optional<FirmwareTarget> logger =
        app().publics.sys_connected ? firmware_target() : std::nullopt;
    if (!logger) return Check::Close;
    if (!updateable(logger->logtype)) {
        view_.updateable.clear();
        view_.type_label.clear();
        view_.current_version.clear();
        refresh();
        app().display().message_box("The Connected Logger Type is not Firmware Updateable",
                                    "Logger NOT Updateable", MessageIcon::Stop);
        return Check::Close;
    }
    const QByteArray type = type_text(logger->logtype, logger->memsize);
    // Kept for the upload, which compares it with what the logger answers. The type text is stored
    // too because it includes the memory suffix: the same serial number with another memory size
    // needs another file.
    shown_ = ShownLogger{logger->logtype, logger->serial, type};
    view_.updateable = "The Connected Logger is Firmware Updateable";
    view_.type_label = "Logger type is " + type;
    view_.current_version = "Current Firmware Version is " + version_text(logger->firmware);

    file_ = find_firmware_file(app().publics.folder_hex, type);
    if (file_) {
        view_.file_label = "Firmware Update File Found";
        // Dividing by 10.0 rather than 10 keeps the decimal: 68 shows as 6.8, not 6.0.
        view_.file_version =
            "Firmware Update File Version Number is " + version_text(file_->number / 10.0);
        view_.comparison = firmware_comparison_text(file_->number, logger->firmware);
        view_.button_enabled = true;
    } else {
        view_.file_label = "No Firmware Update File Found for this Logger";
        view_.file_version.clear();
        view_.comparison.clear();
        view_.button_enabled = false;
    }
    refresh();
    return Check::Ready;
}

// Compares the logger on the cable with the one the last activation showed, on type number, serial
// number and file type text. The registry alone can't tell, since the cable may have been moved to
// another logger after the activation.
bool FirmwareUpdate::shown_logger_answers() {
    std::optional<ConfigIdentity> now;
    command(
        [&now] {
            // The page and its decoded identity can each be absent; both cases leave the result
            // empty and count as a failed command.
            const std::optional<QByteArray> page = getpage0_with_U();
            now = page ? config_identity(*page) : std::nullopt;
            return now.has_value();
        },
        "Reading Configuration");
    if (!now) {
        warn("The logger could not be read before the update: " + app().publics.errormessage +
             "\rNothing was sent");
        return false;
    }
    const QByteArray type = type_text(now->logtype, now->memsize);
    if (now->logtype == shown_.logtype && now->serial == shown_.serial && type == shown_.type)
        return true;
    // The file was chosen for the logger shown; this one needs its own check.
    file_.reset();
    // With the file forgotten and the button off, a new activation has to find a file before
    // anything can be uploaded.
    view_.button_enabled = false;
    warn("The logger on the cable is " + logger_text(type, now->logtype, now->serial) +
         ", not the " + logger_text(shown_.type, shown_.logtype, shown_.serial) +
         " shown\rNothing was sent: connect that logger to update it");
    return false;
}

void FirmwareUpdate::show_progress(qint64 digits_sent, qint64 file_size) {
    // An empty file size gives 0 instead of a division by zero. Halves round up: 34000 digits of
    // an 80000-byte file are 42.5, shown as 43.
    const int percent = file_size > 0 ? int(std::lround(digits_sent * 100.0 / file_size)) : 0;
    // The caption pads the number to three places so its length stays the same from 0 to 100; the
    // progress line doesn't.
    view_.caption = "Firmware Update " + QByteArray::number(percent).rightJustified(3, ' ') + "%";
    view_.progress = "Firmware Update " + QByteArray::number(percent) + "% complete";
    refresh();
}

BootUpload::Outcome FirmwareUpdate::upload() {
    using Outcome = BootUpload::Outcome;
    // Refuses a second call made while events run during the first, and a call with no file
    // chosen.
    if (view_.uploading || !file_) return Outcome::Failed;
    view_.text = "Updating Logger\rPlease wait...\rDo not disconnect Logger";
    refresh();

    const ProductionSettings& settings = production_settings();
    const QByteArray entry = settings.boot_entry_word(), finish = settings.boot_finish_word();
    // Both words are tested before the logger is touched, because a bad finish word would
    // otherwise show up only after the records had been sent. The flag is the one difference
    // between the two tests.
    if (const auto problem = boot_word_problem(entry, false)) {
        warn("The boot loader's entry word setting " + *problem);
        return Outcome::Failed;
    }
    if (const auto problem = boot_word_problem(finish, true)) {
        warn("The boot loader's finish word setting " + *problem);
        return Outcome::Failed;
    }
    // The file was found at the last activation and may have been removed or locked since.
    if (!QFileInfo(file_->path).isReadable()) {
        warn("File could not be opened");
        return Outcome::Failed;
    }
    const HexCheck check = read_intel_hex_file(file_->path);
    if (!check.ok) {
        warn("The firmware file " + to_cp1252(QFileInfo(file_->path).fileName()) +
             " cannot be used\r" + check.message());
        return Outcome::Failed;
    }

    // Set only after the local checks, so their early returns need no undoing. It comes before
    // page 0 is read, which already turns the update button off and Cancel on for that step. The
    // cancel flag is cleared here so that an old request can't stop this run, while one made
    // during the page read still counts.
    view_.uploading = true;
    cancel_asked_ = false;
    refresh();
    if (!shown_logger_answers()) {
        view_.uploading = false;
        refresh();
        return Outcome::Failed;
    }
    BootLoaderSteps steps;
    steps.entry_word = entry;
    steps.finish_word = finish;
    steps.report = [](const QByteArray& line) { message_display(line); };
    // Two hexadecimal digits a byte sent, against the file's size (colons and line ends count
    // there too, so the figure stays below 100 until the finish).
    std::vector<qint64> digits_after;
    // Running totals, one for each record: data lengths of 16, 16 and 8 bytes give 32, 64 and 80.
    qint64 digits = 0;
    for (const HexRecord& record : check.file.records)
        digits_after.push_back(digits += 2 * record.bytes.size());
    // The count of records sent starts at 1, so record n reads entry n - 1; counts outside the
    // list are ignored. The list is captured by reference and has to outlive the upload, which it
    // does as a local of this method.
    steps.record_done = [this, &digits_after, size = check.file.size](int sent, int) {
        if (sent >= 1 && size_t(sent) <= digits_after.size())
            show_progress(digits_after[size_t(sent - 1)], size);
    };
    steps.cancel_asked = [this] { return cancel_asked_; };
    BootUpload result;
    {
        // The inner block destroys the exchange before the outcome is handled, so it isn't kept
        // alive while a result box waits for the user.
        Exchange exchange;
        result = run_boot_upload(exchange.t(), check.file, steps);
    }
    // Cleared before the refreshes below, so the view they announce offers the update button again
    // and no longer Cancel.
    view_.uploading = false;

    switch (result.outcome) {
    case Outcome::Done:
        view_.caption = "Firmware Upload Finished";
        view_.progress = "Firmware Update Completed OK";
        view_.text = "Firmware Update Completed OK";
        refresh();
        break;
    case Outcome::Cancelled:
        view_.progress = "Firmware Update Cancelled";
        refresh();
        warn("Firmware Update Cancelled\rThe logger waits in its boot loader until the update "
             "is run again");
        break;
    case Outcome::Failed:
        refresh();
        // A failed ping is also written to the message display, in addition to the box that every
        // failure gets.
        if (result.ping_failed) message_display(result.failure);
        warn(result.failure);
        break;
    }
    return result.outcome;
}

} // namespace zelk
