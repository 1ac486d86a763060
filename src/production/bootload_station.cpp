/*
 * Takes loggers one after another through a production cycle: load the firmware, then, as the
 * options ask, write the factory defaults, check the current, allocate a serial number and
 * calibrate the battery, ending with a realtime read. A cycle starts from do_it(), called by the
 * operator or by tick() when a waiting logger announces itself. Two flags steer this: running_
 * keeps a second cycle out while waits let events run, and auto_detect_ lets tick() listen, set
 * again only on the paths that end in stand_by(). Each step writes its outcome to the log, and the
 * shared sys_connected tells the later steps whether a logger is there.
 */
#include "production/bootload_station.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/openers.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/connected_record.h"
#include "datasets/connection.h"
#include "datasets/dataset_texts.h"
#include "datasets/registry.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_model/config_image.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "production/boot_loader.h"
#include "production/production_settings.h"
#include "views/alarm_popup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zelk {

namespace {

// Each row holds the code that starts a model's display text, its freset record, its number of
// calibration pages and its battery voltage. The first matching row wins. No code here begins with
// another one; a new code that does must stand before the shorter one.
constexpr BootModel kModels[] = {
    {"KV-RX", 39, 6, 3.6},   {"RL-ZN", 88, 1, 7.2},  {"Pt-ZN", 84, 1, 7.2},  {"HJ-ZN", 58, 1, 3.6},
    {"VN-Plus", 59, 6, 3.6}, {"WRL-ZN", 60, 1, 3.6}, {"Korvex", 49, 1, 3.2}, {"T-ZN", 66, 1, 7.2},
    {"KV-ZN", 68, 1, 7.2},   {"Tc-ZN", 78, 1, 7.2},  {"RL-QD", 65, 1, 7.2},  {"WRL-QD", 79, 1, 7.2},
    {"pH-ZN", 83, 1, 7.2},   {"Tc-QD", 75, 1, 7.2},  {"Pt-QD", 81, 1, 7.2},  {"mV-ZN", 89, 1, 7.2},
};

constexpr char kStandingBy[] = "Standing By for next logger";
// Types from this number upwards never stop a firmware load, see logger_fits_model().
constexpr qint64 kTransporterType = 254;
constexpr char kRealtimeSound[] = "sound136.wav";
constexpr qint64 kResetPauseMs = 500;
constexpr qint64 kBeforeCalibrationMs = 100;
constexpr qint64 kCalibrationPauseMs = 200;
constexpr qint64 kReconnectPauseMs = 100;
constexpr qint64 kRealtimeLookMs = 100;

Publics& publics() {
    return app().publics;
}

// Null when there are no shared tables, so callers test the result before they use it.
dbf::Table* shared(const char* alias) {
    Tables* t = shared_tables();
    return t ? t->table(alias) : nullptr;
}

// The bytes 10 and 255 give "0A FF ", with a blank after each pair. The cast keeps bytes above 127
// from being written as negative numbers.
QByteArray digit_pairs(const QByteArray& bytes) {
    QByteArray text;
    for (char c : bytes)
        text += QByteArray::number(quint8(c), 16).rightJustified(2, '0').toUpper() + " ";
    return text;
}

// The factory record stamped for one write and given its own values back afterwards, so the
// shipped defaults never keep a station's date.
class FactoryStamp {
  public:
    // If the record can't be reached, nothing is changed and stamped() stays false, which
    // write_factory_default() reports as a missing factory record.
    explicit FactoryStamp(int record) : record_(record) {
        dbf::Table* f = shared("freset");
        if (!f || !f->go(record)) return;
        // The old values are saved before the first replace, in the order of kFields; the
        // destructor pairs them up again by index.
        for (const char* name : kFields)
            kept_ << f->get(name);
        const QDateTime now = app().clock().now();
        f->replace("lastprog", dbf::Value(now));
        f->replace("user",
                   dbf::Value("Factory Default Reset on " +
                              to_cp1252(app().environment.date_time.date_text(now.date()))));
        f->replace("alarms", dbf::Value(QByteArray(24, '\0')));
        stamped_ = true;
    }
    // Goes back to the record first, since the table may have been moved in the meantime. The
    // application is checked because it can end while a wait lets events run.
    ~FactoryStamp() {
        dbf::Table* f = has_app() ? shared("freset") : nullptr;
        if (!f || !stamped_ || !f->go(record_)) return;
        for (int k = 0; k < int(std::size(kFields)); ++k)
            f->replace(kFields[k], kept_[k]);
        f->flush();
    }
    // A copy would put the old values back a second time, and too early if it died first.
    FactoryStamp(const FactoryStamp&) = delete;
    FactoryStamp& operator=(const FactoryStamp&) = delete;
    bool stamped() const { return stamped_; }

  private:
    static constexpr const char* kFields[] = {"lastprog", "user", "alarms"};
    int record_;
    bool stamped_ = false;
    QList<dbf::Value> kept_;
};

} // namespace

// File names are appended directly to the result, so a folder that is set must end with a slash,
// as the default does.
QString bootload_hex_folder() {
    const QString set = app().service<BootLoadFolder>().folder;
    return set.isEmpty() ? app().publics.folder_exe + "hex/" : set;
}

// Case counts, and only the start of the text is compared: "RL-ZN v2" finds RL-ZN, while "WRL-ZN"
// doesn't.
std::optional<BootModel> find_boot_model(const QByteArray& text) {
    const QByteArray t = text.trimmed();
    for (const BootModel& m : kModels)
        if (t.startsWith(m.code)) return m;
    return std::nullopt;
}

void BootLoadStation::open() {
    publics().disconnects = 3;
    ConnectionLost();
    TableAccess& t = app().tables();
    t.go("options", 1);
    for (const char* option : {"autoctrl", "autort", "autotask"})
        t.replace("options", option, false);
    models_.clear();
    dbf::Table hexfiles;
    // Without this table the list of models stays empty, and choose() then accepts no index.
    if (hexfiles.open(bootload_hex_folder() + "hexfiles.dbf", dbf::OpenMode::ReadOnly)) {
        // Rows marked as deleted stay in a dbf file until it is packed; hiding them keeps
        // withdrawn firmware out of the list.
        hexfiles.set_deleted_hidden(true);
        hexfiles.scan([this](const dbf::RecordView& r) {
            models_.push_back({r.value("display").text(), r.value("filename").text().trimmed()});
            return true;
        });
        hexfiles.close();
    }
    serials.propose_all();
    log_ = {"Select the Correct Logger and click DO IT",
            "Automatic Detection of the 'BOOT' command will not occur yet"};
    if (changed) changed();
}

// An index outside the list is ignored and the earlier choice stays. cycle() uses chosen_ without
// a check of its own, so this is where it is kept in range: with three models, 0 to 2.
void BootLoadStation::choose(int index) {
    if (index < 0 || index >= int(models_.size())) return;
    chosen_ = index;
    set_log("Most recent version on this computer is " + models_[size_t(index)].filename);
}

void BootLoadStation::add(const QByteArray& line) {
    log_ << line;
    if (changed) changed();
}

// Starts the log afresh with this line, where add() appends to it.
void BootLoadStation::set_log(const QByteArray& line) {
    log_ = {line};
    if (changed) changed();
}

void BootLoadStation::set_caption(const QByteArray& caption) {
    caption_ = caption;
    if (changed) changed();
}

void BootLoadStation::set_label(const QByteArray& label) {
    record_label_ = label;
    if (changed) changed();
}

// From here on tick() listens for the next logger's announcement.
void BootLoadStation::stand_by() {
    auto_detect_ = true;
    if (changed) changed();
}

void BootLoadStation::tick() {
    // Checked before the port is read: during an exchange the received bytes are the answer to
    // that exchange, and reading them here would take them from it.
    if (!auto_detect_ || running_ || publics().comm_port_in_use) return;
    const QByteArray text = current_transport().GetSerialStr();
    if (!text.contains(kBootAnnouncement)) return;
    // Switched off before the cycle starts, so one announcement starts one cycle; the cycle itself
    // decides whether to listen again.
    auto_detect_ = false;
    do_it();
}

void BootLoadStation::do_it() {
    // Waits inside a cycle let events run, so a button press or a timer can arrive here again
    // before the first call has returned.
    if (running_) return;
    if (chosen_ < 0) {
        app().display().message_box("No Selection", "", MessageIcon::None);
        return;
    }
    running_ = true;
    auto_detect_ = false;
    cycle();
    running_ = false;
    // Reported after running_ is cleared, so that a listener which looks at the state finds the
    // station idle.
    if (changed) changed();
}

// True only when the boot loader confirmed the finish word; otherwise cycle() goes no further. A
// logger of another type or an unanswered ping goes back to standing by, while the other failures
// leave automatic detection off until the operator acts.
bool BootLoadStation::load_firmware(const HexFileRow& row) {
    set_log(row.display + " setup using file " + row.filename);
    // The table names a file of the hex folder: a name with a folder part is none of its files.
    const QString name = QString::fromLatin1(row.filename);
    const QString path = bootload_hex_folder() + name;
    // "kvrx.hex" equals its own file name and passes; "../kvrx.hex" doesn't. The backslash is
    // tested separately because Qt doesn't treat it as a separator on every platform. An empty
    // name would point at the folder itself.
    if (name.isEmpty() || name != QFileInfo(name).fileName() || name.contains('\\') ||
        name == ".." || !QFileInfo(path).isFile()) {
        add("Intel hex File Not Found");
        return false;
    }
    add("Intel hex File Found");
    add("attempting Boot Load");
    // The whole file is read and checked before a byte goes to the logger, so a bad file can't
    // break off a load halfway.
    const HexCheck check = read_intel_hex_file(path);
    if (!check.ok) {
        add(check.problem == "the file could not be opened"
                ? QByteArray("Hex File could not be opened")
                : "Hex File could not be used: " + check.message());
        return false;
    }
    if (!logger_fits_model(row)) {
        set_caption(kBootLoadCaption);
        add(kStandingBy);
        stand_by();
        return false;
    }
    const ProductionSettings& settings = production_settings();
    BootLoaderSteps steps;
    steps.entry_word = settings.boot_entry_word();
    steps.finish_word = settings.boot_finish_word();
    steps.report = [this](const QByteArray& line) { add(line); };
    // `check` is captured by reference, which holds because the upload runs within this function.
    // The percentage is rounded down: 25 of 200 records gives 12, padded to " 12%". The max()
    // keeps a total of 0 from dividing by zero.
    steps.record_done = [this, &check](int sent, int total) {
        set_label(digit_pairs(check.file.records[size_t(sent - 1)].bytes));
        set_caption("Firmware Upload " +
                    QByteArray::number(sent * 100 / std::max(total, 1)).rightJustified(3) + "%");
    };
    BootUpload upload;
    {
        // The exchange ends with this block, before the message box below can keep the station
        // waiting.
        Exchange exchange;
        upload = run_boot_upload(exchange.t(), check.file, steps);
    }
    if (!upload.ok()) {
        // A missing answer to the finish word gets a box and keeps its own caption. All records
        // had been acknowledged by then, so it is not treated as a logger that is absent.
        if (upload.failure == kNoFinishAck) {
            app().display().message_box(kNoFinishAck, "Boot Loader - Upload", MessageIcon::Warning);
            set_caption("Firmware Upload Failed...waiting for 'f' after Finish");
            return false;
        }
        add(upload.failure);
        set_caption(kBootLoadCaption);
        // An unanswered ping: no logger yet, or not a running one; stand by for the next.
        if (upload.ping_failed) {
            if (upload.failure == kNoConnection) add(kStandingBy);
            stand_by();
        }
        return false;
    }
    set_caption("Firmware Upload Finished");
    add("Hex file Uploaded OK");
    set_caption(kBootLoadCaption);
    return true;
}

// Refuses only on positive evidence: a readable page with a known type other than the model's.
// With the wanted type 12, an answer of 15 that has a name is refused; 12, 254 or no answer at all
// passes.
bool BootLoadStation::logger_fits_model(const HexFileRow& row) {
    const std::optional<BootModel> model = find_boot_model(row.display);
    dbf::Table* freset = shared("freset");
    // Without a model or its factory record there is no type to compare with, so the load goes
    // ahead.
    if (!model || !freset || !freset->go(model->freset_record)) return true;
    const qint64 wanted = freset->get("logtype").integer();
    std::optional<QByteArray> page;
    {
        // The port is held for this one read and released before the upload starts its own
        // exchange.
        const PortInUse hold;
        page = getpage0_with_U();
    }
    const std::optional<ConfigIdentity> id = page ? config_identity(*page) : std::nullopt;
    // Silence is for the upload's pings to tell; a page that names no known type (a new
    // logger's may hold anything) does not stop the load.
    if (!id || id->logtype == wanted || id->logtype >= kTransporterType) return true;
    const std::optional<QByteArray> name = logger_type_name(id->logtype);
    if (!name) return true;
    add("The logger answering is " + *name + " serial number " + serial_text(id->serial) +
        ", not " + model->code + ": its firmware was not loaded");
    return false;
}

// Sends one factory record to the logger: configuration, calibration pages, Stop and, when asked,
// a blank modem page. It doesn't end at the first failed part but collects the names in
// `failures`; an empty list means success.
void BootLoadStation::write_factory_default(int record, int pages, bool modem_page,
                                            QByteArrayList& failures) {
    dbf::Table* freset = shared("freset");
    dbf::Table* subfreset = shared("subfreset");
    // Made before the first syncfreset(), so the stamped date and user are in what is sent, and
    // kept until the function returns, so the old values come back only after the last write.
    const FactoryStamp stamp(record);
    if (!freset || !subfreset || !stamp.stamped()) {
        failures << "no factory record " + QByteArray::number(record);
        return;
    }
    message_display("Sending Configeration");
    {
        const PortInUse hold;
        bool configured = false;
        for (int attempt = 1; attempt <= kConfigTries && !configured; ++attempt) {
            // Each attempt returns to the record and syncs again, so a retry sends the same
            // defaults wherever the last attempt left the table.
            freset->go(record);
            syncfreset(*freset, *subfreset);
            configured = CommandPutConfig(ConfigSource::Reset);
            if (!configured) message_display(retry_line(attempt));
        }
        // Calibration pages follow only a configuration that was accepted.
        if (configured) {
            message_display("Sending Calibration Data");
            pause(kBeforeCalibrationMs);
            // Calibration pages are numbered from 2: six pages are 2 to 7, one page is 2 alone. A
            // page that fails all its tries is noted, and the next one is still written.
            for (int page = 2; page <= 1 + pages; ++page) {
                bool written = false;
                for (int attempt = 1; attempt <= kConfigTries && !written; ++attempt) {
                    freset->go(record);
                    syncfreset(*freset, *subfreset);
                    written = CommandPutCal(page, ConfigSource::Reset);
                    if (!written) {
                        message_display(retry_line(attempt));
                        pause(kCalibrationPauseMs);
                    }
                }
                if (!written) failures << "Cal Page " + QByteArray::number(page);
                message_display("Cal Page " + QByteArray::number(page));
                set_label("   Writing Cal Page " + QByteArray::number(page));
                pause(kCalibrationPauseMs);
            }
        } else {
            // The message is taken here because the Stop command below can replace it.
            failures << "Configeration: " + publics().errormessage;
        }
        // Sent after a failed configuration too, and its own failure is listed with the others.
        if (!command(CommandStop, "Downloading Configeration")) failures << "Stop";
        message_display(publics().errormessage);
        if (modem_page) {
            message_display("Modem Page...");
            set_label("   Writing Modem Page...");
            if (!commandputblankmodemstring()) failures << "Modem Page";
        }
    }
    set_label({});
    // The port ends up marked free on each path that got past the record check, so tick() may read
    // it again.
    publics().comm_port_in_use = false;
}

bool BootLoadStation::reset_to_factory_default(const BootModel& model) {
    add("Attempting Reset to Factory Default");
    pause(kResetPauseMs);
    {
        Exchange exchange;
        exchange.t().Pinglogger('X');
    }
    pause(kResetPauseMs);
    dbf::Table* freset = shared("freset");
    // Only a KV-RX whose factory record has hasremote set gets the modem page. The order of the
    // tests matters: the table must exist and stand on the record before the field is read. The
    // view makes this a comparison of the text.
    const bool modem = QByteArrayView(model.code) == "KV-RX" && freset &&
                       freset->go(model.freset_record) && freset->get("hasremote").logical();
    QByteArrayList failures;
    write_factory_default(model.freset_record, model.calibration_pages, modem, failures);
    if (!failures.isEmpty()) {
        // Names every failed part in one line, such as "FAILED: Cal Page 3, Stop".
        add("Reset to Factory Default FAILED: " + failures.join(", "));
        return false;
    }
    add("Reset to Factory Default");
    return true;
}

// Gives no result: when the time runs out it simply returns, and callers look at sys_connected.
void BootLoadStation::reconnect(bool logged) {
    Publics& p = publics();
    if (logged) add("Disconnect...Reconnect");
    p.disconnects = 3;
    ConnectionLost();
    // Cleared before the new connection is started; a value left from the old one would end the
    // wait below at once.
    p.sys_connected = false;
    pause(kReconnectPauseMs);
    ConnectionMade();
    wait_until([&p] { return p.sys_connected; }, kReconnectWaitMs);
}

void BootLoadStation::cycle() {
    // A copy, because waits during the cycle let events run and open() could refill models_
    // meanwhile.
    const HexFileRow row = models_[size_t(chosen_)];
    if (!load_firmware(row)) return;
    // With no further step chosen the cycle ends without standing by, so the next logger needs a
    // press of DO IT.
    if (!calibrate_battery && !allocate_serial && !pause_for_current && !factory_reset) {
        add("Ready for next Logger");
        add("Click DO IT when next logger is connected...");
        return;
    }
    const std::optional<BootModel> model = find_boot_model(row.display);
    // Only the steps that need the model's numbers are dropped; a serial number can still be
    // allocated.
    if (!model && (factory_reset || calibrate_battery))
        add("No factory default or battery voltage for this model: those steps are skipped");
    if (factory_reset && model) {
        reset_to_factory_default(*model);
        // The current check belongs to the factory reset: it comes after the defaults are written
        // and before the reconnect, and is not asked without a reset. Any answer but Yes ends the
        // cycle for this logger.
        if (pause_for_current) {
            alarm_bell().ring();
            if (app().dialogs().ask("Check the Current Now\rIs it OK?", "Current Check",
                                    MessageIcon::Question, Buttons::YesNo) != Answer::Yes) {
                add("Current Check failed");
                add(kStandingBy);
                stand_by();
                return;
            }
        }
        add("Waiting for Reconnect");
    }
    // The upload restarted the logger under its new firmware, so the link is set up anew before
    // anything is written through it.
    reconnect(true);
    if (allocate_serial) {
        add("Attempting to Write New Serial Number");
        const SerialWrite w =
            serials.write_new_serial([this](const QByteArray& line) { add(line); });
        if (changed) changed();
        // A missing serial table ends the whole cycle without standing by; other outcomes let it
        // go on.
        if (w.outcome == SerialWrite::Outcome::NoTable) return;
    }
    // Done whether or not a serial number was written. The battery and realtime steps depend on
    // sys_connected as this call leaves it.
    reconnect(false);
    Publics& p = publics();
    if (p.sys_connected && calibrate_battery && model) {
        add("Attempting to calibrate battery voltage");
        calibrate_battery_channel(model->battery_volts);
    }
    AlarmBell& bell = alarm_bell();
    bell.set_sound(station_sound(kRealtimeSound));
    bell.ring();
    if (p.sys_connected) {
        add("Logger Connected OK");
        add("Attempting Realtime Read");
        press_toolbar(ToolbarMember::Command4);
        // The cycle stays here until the realtime window is closed, so the next logger isn't
        // looked for before that. The application is checked first on each round, since it may end
        // during the pause and openers() must not be used then.
        while (has_app() && openers().is_open("zelk_realtime"))
            pause(kRealtimeLookMs);
        add("Realtime Read Finished");
    }
    add(kStandingBy);
    stand_by();
}

// Writes any factory record by number, outside the cycle, with one calibration page and no modem
// page. Automatic detection is switched off first so that tick() can't start a cycle in between,
// and it stays off afterwards.
void BootLoadStation::set_factory_record(int record) {
    auto_detect_ = false;
    pause(kResetPauseMs);
    set_log("Auto Detect of 'Boot' from new logger disabled");
    QByteArrayList failures;
    write_factory_default(record, 1, false, failures);
    add(failures.isEmpty() ? QByteArray("Reset to Factory Default")
                           : "Reset to Factory Default FAILED: " + failures.join(", "));
    // Zero means there is no connected record, and the registry is then left alone. Otherwise that
    // record is deleted; packing comes last because it can renumber the records, after which
    // `live` is no longer valid.
    if (const qint64 live = go_connected_record()) {
        Tables* t = shared_tables();
        t->delete_registry(live);
        t->pack_registry();
    }
    Publics& p = publics();
    // The shared state says not connected and port free before communications are switched on
    // again, so the logger is met as a new connection.
    p.sys_status = "Not Connected";
    p.sys_connected = false;
    p.comm_port_in_use = false;
    CommsOn(true);
}

} // namespace zelk
