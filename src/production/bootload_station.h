// The logic of the station `log_setup` ("Boot Load Set and Test"): new loggers of one model,
// one after another, get the model's firmware through the boot loader (boot_loader.h) and, as
// ticked, the model's factory-default configuration and calibration, a current check, the
// next factory serial number, a battery calibration and a look at their real-time readings.
// After a cycle the station stands by: a new logger whose boot loader announces "BOOT" starts
// the next cycle by itself (the auto-detect tick).
//
// The models are the rows of the table `hexfiles` (display, filename) in the folder "hex" of the
// program folder, which also holds the firmware files (the station's own, not the data folders'
// hex folder of the Firmware Update window).
//
// Where the station differs from a blind copy of the old one:
// - the factory-default record is stamped (lastprog, user, alarms) only for the writes and
//   given its own values back afterwards: the shipped table is never changed;
// - "Reset to Factory Default" is logged only when every page was written; otherwise the log
//   says which were not;
// - a firmware file is read and checked before anything is sent; a damaged one is refused;
// - a model text that begins with none of the codes skips the factory-default and battery
//   steps with a log line;
// - before each load page 0 is read: a logger whose type is not the model's (the type of its
//   factory record) gets nothing, and the station stands by for the next.
#pragma once

#include "production/logger_utilities.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zelk {

inline constexpr char kBootLoadCaption[] = "Boot Load Set and Test";
inline constexpr qint64 kAutoDetectMs = 500;
inline constexpr qint64 kReconnectWaitMs = 20000;

struct BootModel {
    const char* code;
    int freset_record;
    int calibration_pages; // pages 2 to 1 + count
    double battery_volts;
};
// The model whose code the trimmed text begins with; none when no code fits.
std::optional<BootModel> find_boot_model(const QByteArray& text);

// The station's hex folder: folder_exe + "hex/" unless set for this run (tests); ends in "/".
struct BootLoadFolder {
    QString folder;
};
QString bootload_hex_folder();

struct HexFileRow {
    QByteArray display, filename;
};

class BootLoadStation {
  public:
    // The opening: the connected logger dropped, the automatic windows and task timer switched
    // off in options, the models read, the serial-number boxes proposed, the log's first lines.
    void open();

    const std::vector<HexFileRow>& models() const { return models_; }
    // The model list's choice: the log replaced by the file's line.
    void choose(int index);
    int chosen() const { return chosen_; }

    // The four check boxes ("Calibrate Battery Voltage", "Allocate New Serial Number", "Pause
    // for Current Test", "Reset to Factory Default") as they stand at open.
    bool calibrate_battery = false;
    bool allocate_serial = true;
    bool pause_for_current = true;
    bool factory_reset = true;
    SerialBoxes serials;

    // "DO IT": one whole cycle.
    void do_it();
    // "Set KV-ZN-UJ Internal Temp" (record 72) and "Set KV-ZN-UJ Test " (record 77).
    void set_factory_record(int record);
    // The auto-detect timer's tick: every byte waiting on the link read; "BOOT" among them
    // switches auto-detect off and runs "DO IT".
    void tick();

    bool auto_detect() const { return auto_detect_; }
    const QByteArrayList& log() const { return log_; }
    const QByteArray& caption() const { return caption_; }
    const QByteArray& record_label() const { return record_label_; }
    bool running() const { return running_; }
    // Told after every change of what the window shows (events run meanwhile).
    std::function<void()> changed;

  private:
    void add(const QByteArray& line);
    void set_log(const QByteArray& line);
    void set_caption(const QByteArray& caption);
    void set_label(const QByteArray& label);
    void stand_by();
    void cycle();
    bool load_firmware(const HexFileRow& row);
    // False, with its log line, when the logger answering is of a known type other than the
    // model's.
    bool logger_fits_model(const HexFileRow& row);
    // The factory record stamped, configuration and calibration pages written, the logger
    // stopped; the pages that failed in `failures`.
    void write_factory_default(int record, int pages, bool modem_page, QByteArrayList& failures);
    bool reset_to_factory_default(const BootModel& model);
    void reconnect(bool logged);

    std::vector<HexFileRow> models_;
    int chosen_ = -1;
    bool auto_detect_ = false;
    bool running_ = false;
    QByteArrayList log_;
    QByteArray caption_ = kBootLoadCaption;
    QByteArray record_label_;
};

} // namespace zelk
