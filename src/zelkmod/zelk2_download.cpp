/*
 * Reads a logger through a second, short-lived App and passes the result to the viewer's store.
 * fetch_zelk2_logger takes the saved link, read_zelk2_logger builds the nested App on the viewer's
 * clock, display and dialogs, and read_in_link_tree works inside it: open the tables, connect,
 * download, copy the rows out, drop the link. The connecting and downloading helpers act on
 * whichever app() and link_context() are current, so they belong inside that nested App's
 * lifetime. The Zelk2Reading holds copies and outlives the tables it came from. A failure comes
 * back as an empty optional with its text in `why`.
 */
#include "zelkmod/zelk2_download.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/installer.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "app/shared_tables.h"
#include "app/start_up.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connection.h"
#include "datasets/dataset_texts.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/command.h"
#include "link/download.h"
#include "link/download_update.h"
#include "link/link_context.h"
#include "link/link_tables.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/sample_decoding.h"
#include "link/serial_port_control.h"
#include "link/serial_transport.h"
#include "link/transport_switch.h"
#include "link/usb_cable.h"
#include "logger_model/logger_family.h"
#include "platform/clock.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>
#include <QSettings>

#include <algorithm>
#include <map>

namespace zelk {

namespace {

// The viewer's time is the time of the link's waits too.
class SharedClock final : public Clock {
  public:
    // Holds a reference, so the App that owns this wrapper can be destroyed without taking the
    // viewer's clock with it; the viewer's clock must outlive the wrapper.
    explicit SharedClock(Clock& clock) : clock_(clock) {}
    qint64 elapsed_ms() const override { return clock_.elapsed_ms(); }
    QDateTime now() const override { return clock_.now(); }
    void idle(qint64 ms) override { clock_.idle(ms); }
    void idle_ns(qint64 ns) override { clock_.idle_ns(ns); }

  private:
    Clock& clock_;
};

// QSettings can be neither copied nor moved; returning it works because the object is built
// directly in the caller, so keep this a single return expression. The name is appended without a
// separator: zelk2_folder() has to end in one.
QSettings link_settings_file() {
    return QSettings(zelk2_folder() + "zelk2.ini", QSettings::IniFormat);
}

// Returns the empty optional itself so that callers can leave with `return fail(...)`. A null
// `why` is accepted, and an empty text is replaced so the user gets some reason.
std::optional<Zelk2Reading> fail(QByteArray* why, const QByteArray& text) {
    if (why) *why = text.isEmpty() ? QByteArray("The logger could not be read") : text;
    return std::nullopt;
}

// The reading kinds of the columns ProcessData makes ("Si" + channel + kind) and their bits.
struct KindBit {
    const char* kind;
    int bit;
};
// Each kind is three letters long, which converted_column relies on when it cuts out the channel
// number. The bits are distinct, so the kinds of one channel can be combined with OR.
constexpr KindBit kKinds[] = {{"PNT", 0x10}, {"AVE", 0x20}, {"MAX", 0x80}, {"MIN", 0x40}};

// The channel and the viewer's mode bit of a converted column; 0 for any other column.
std::pair<int, int> converted_column(const QByteArray& name) {
    const QByteArray upper = name.toUpper();
    if (!upper.startsWith("SI")) return {0, 0};
    for (const KindBit& k : kKinds)
        if (upper.endsWith(k.kind)) {
            bool number = false;
            // The 5 is the two letters of "SI" plus the three of the kind. "Si12AVE" has 7
            // characters, so 2 are taken from position 2, giving 12 and the result {12, 0x20}.
            // "SiAVE" leaves no digits and "Si31PNT" is out of range, so both end as {0, 0}.
            const int n = upper.mid(2, upper.size() - 5).toInt(&number);
            if (number && n >= 1 && n <= 30) return {n, k.bit};
        }
    return {0, 0};
}

// The serial port on the logger's speed with a direct cable's lines.
bool open_cable(qint64 port) {
    const Publics& p = app().publics;
    const SerialPortSettings cable;
    // The code counts from 1 while the list counts from 0: code 1 takes p.baud[0]. A code outside
    // the list falls back to the default settings of SerialPortSettings.
    const int code = saved_baud_code();
    CommPort& comm = link_context().comm();
    comm.close();
    comm.set_port(port);
    comm.set_settings(code >= 1 && code <= int(p.baud.size()) ? p.baud[size_t(code - 1)]
                                                              : cable.settings);
    comm.set_handshaking(cable.handshaking);
    comm.set_dtr(cable.dtr);
    comm.set_rts(cable.rts);
    return open_comm_port(comm, 1);
}

// Selects the transport before opening it, and tries the logger last. `why` tells apart a cable or
// port that did not open and a logger that did not answer.
bool connect_logger(const Zelk2Link& link, QByteArray* why) {
    Publics& p = app().publics;
    if (link.kind == Zelk2LinkKind::Usb) {
        switch_2_usb();
        p.comms_mode = "USB";
        p.in_usb_mode = true;
        // The cable wrapper shows the no-cable and more-than-one boxes itself.
        if (!usb_connect_download_cable()) {
            if (why) *why = "No USB Download Cable could be opened";
            return false;
        }
    } else {
        set_option("commport", double(link.port));
        switch_2_rs232();
        p.comms_mode = "232";
        if (!open_cable(link.port)) {
            if (why) *why = "Comm " + QByteArray::number(link.port) + ": " + p.commmessage;
            return false;
        }
    }
    // The outcome is read from sys_connected, and the reason from errormessage.
    ConnectionMade();
    if (!p.sys_connected) {
        if (why) *why = "No Logger answered - " + p.errormessage;
        return false;
    }
    return true;
}

bool download_every_sample(QByteArray* why) {
    Publics& p = app().publics;
    // Reads errormessage at the moment of failure, so call it straight after the step that failed,
    // before another step can change the text.
    const auto failed = [&] {
        if (why) *why = p.errormessage.isEmpty() ? QByteArray("Download Failed") : p.errormessage;
        return false;
    };
    // The configuration comes first because the logger type and sample total taken from the master
    // record below decide the range to download.
    if (!command([] { return CommandGetConfig(); }, "Downloading Configeration")) return failed();
    const std::optional<LinkTables> t = link_tables();
    if (!t) return failed();
    const qint64 logtype = t->master->get("logtype").integer();
    const qint64 last = t->master->get("totsamples").integer();
    // For types outside the current generation the range stays 1 to totsamples and no pages are
    // worked out.
    qint64 first = 1;
    if (is_current_generation(logtype)) {
        first = FirstSampleNumber(last);
        PagesToDownload(first, last);
    }
    if (!downloadgetblocks()) return failed();
    // Blocks that could not be read leave their samples out, and the decode names them.
    if (!ProcessData(first, last) && !decode_left_samples_out()) return failed();
    TrimIfLooping();
    return true;
}

// Copies the logger's fields, channels and samples out of the link tables. Without link tables the
// reading stays at its defaults; without the "active" table it has the logger's fields but no
// channels or samples.
Zelk2Reading take_reading() {
    Zelk2Reading r;
    const std::optional<LinkTables> t = link_tables();
    if (!t) return r;
    const RegistryRecord rec = t->registry();
    const qint64 logtype = rec.integer("logtype");
    r.type_text = logger_type_name(logtype).value_or(QByteArray("Logger")).trimmed();
    r.serialnum = rec.text("serialnum").trimmed();
    r.user = rec.text("user").trimmed();
    r.trips = rec.integer("trips");
    // The type goes along because the same status value means different things in the two
    // generations.
    r.logstatus = zelk2_logstatus(rec.integer("logstatus"), logtype);
    r.period = rec.integer("period");
    r.start = rec.integer("start");
    r.stop = rec.integer("stop");
    r.logtime = rec.integer("logtime");
    r.firmware = rec.number("firmware");
    r.lastprog = rec.get("lastprog").datetime();

    dbf::Table* active = t->tables->table("active");
    if (!active) return r;
    // `columns` keeps one entry per converted field in table order, `modes` one per channel.
    // Fields Si2AVE and Si2MAX give two columns but a single channel 2 with mode 0x20 | 0x80 =
    // 0xA0. The map also puts the channels in ascending order.
    std::vector<int> columns;
    std::map<int, int> modes;
    for (int f = 0; f < active->field_count(); ++f) {
        const auto [n, bit] = converted_column(active->field(f).name);
        if (n == 0) continue;
        columns.push_back(f);
        modes[n] |= bit;
    }
    for (const auto& [n, mode] : modes)
        r.channels.push_back(
            {n, rec.channel_text(n, "long").trimmed(), rec.channel_text(n, "units").trimmed(),
             int(rec.channel_integer(n, "dp")), rec.channel_integer(n, "probe"), mode});
    active->scan([&](const dbf::RecordView& row) {
        Zelk2Sample s;
        // The sample number and time are taken by position, so they must stay the first two fields
        // of the table.
        s.num = row.value(0).integer();
        s.dt = row.value(1).datetime();
        // One value is pushed for each column, with kNoData as the fall-back, so that values[i]
        // belongs to columns[i] in every sample.
        for (int f : columns)
            s.values.push_back(row.number(f, kNoData));
        r.samples.push_back(std::move(s));
        return true;
    });
    r.totsamples = rec.integer("totsamples");
    // Total times length: 1000 samples of length 4 give 4000. SampleLength() is called here while
    // the nested App is still current.
    r.mem_point = r.totsamples * SampleLength();
    return r;
}

// Ends the connection while the cable or port is still open, then closes it. The counter has to be
// set before ConnectionLost, which otherwise would not see it.
void drop_link(const Zelk2Link& link) {
    Publics& p = app().publics;
    p.disconnects = 4; // at once
    ConnectionLost();
    if (link.kind == Zelk2LinkKind::Usb)
        usb_close();
    else
        link_context().comm().close();
}

std::optional<Zelk2Reading> read_in_link_tree(const Zelk2Link& link, const LinkSettings& settings,
                                              const std::shared_ptr<FtdiDriver>& driver,
                                              QByteArray* why) {
    App& a = app();
    set_folder_paths(a.publics);
    // Tables have to be in place before zelk_use opens them.
    const InstallResult installed = install_missing_tables();
    if (!installed.ok) return fail(why, installed.error.toLocal8Bit());
    zelk_set();
    zelk_public();
    if (!zelk_use()) return fail(why, "The viewer's link tables could not be opened");
    // The logger is only read here: no window of the main program opens after it.
    set_option("autoctrl", false);
    set_option("autort", false);
    LinkContext& l = link_context();
    // The nested App has a link context of its own, so the viewer's settings and USB driver are
    // carried over before connecting. A null driver leaves the context's own in use.
    l.settings = settings;
    if (driver) l.usb().set_driver(driver);
    l.hooks.ConnectionMade = [&a] {
        ConnectionMade();
        return a.publics.sys_connected;
    };
    l.hooks.ConnectionLost = [] { ConnectionLost(); };

    QByteArray reason;
    std::optional<Zelk2Reading> reading;
    // The download runs only after a successful connection, and the tables are copied only after a
    // successful download; `reason` comes from whichever step failed.
    if (connect_logger(link, &reason) && download_every_sample(&reason)) reading = take_reading();
    // A serial link is dropped even when no logger answered, because the port may already be open
    // by then.
    if (a.publics.sys_connected || link.kind == Zelk2LinkKind::Serial) drop_link(link);
    if (!reading) return fail(why, reason);
    return reading;
}

} // namespace

Zelk2Link zelk2_link() {
    const QSettings s = link_settings_file();
    Zelk2Link link;
    // Anything but exactly "USB", a missing entry included, means the serial link.
    link.kind =
        s.value("link/kind").toString() == "USB" ? Zelk2LinkKind::Usb : Zelk2LinkKind::Serial;
    // A missing port gives 1; 0 or unreadable text becomes 1, and 300 becomes 255.
    link.port = std::clamp<qint64>(s.value("link/port", 1).toLongLong(), 1, 255);
    return link;
}

void set_zelk2_link(const Zelk2Link& link) {
    QSettings s = link_settings_file();
    s.setValue("link/kind", link.kind == Zelk2LinkKind::Usb ? "USB" : "RS232");
    s.setValue("link/port", link.port);
    // Writes the file now, so the next zelk2_link() reads the new choice.
    s.sync();
}

// Older types use the low four bits as a number: 19 % 16 = 3 is running. The others use single
// bits, and the waiting bit outranks the running bit: 1 and 5 are running, 3 and 4 waiting, 8
// stopped. So 3 means running for one generation and waiting for the other.
qint64 zelk2_logstatus(qint64 logstatus, qint64 logtype) {
    constexpr qint64 kStopped = 1, kRunning = 2, kWaiting = 3;
    if (is_older_generation(logtype)) {
        switch (logstatus % 16) {
        case 3:
            return kRunning;
        case 1:
        case 2:
            return kWaiting;
        default:
            return kStopped;
        }
    }
    const bool running = logstatus & 0x01, waiting = logstatus & 0x02, condition = logstatus & 0x04;
    if (running && !waiting) return kRunning;
    if (running || waiting || condition) return kWaiting;
    return kStopped;
}

std::optional<Zelk2Reading> read_zelk2_logger(const Zelk2Link& link, QByteArray* why) {
    App& viewer = app();
    // Settings, driver, display and dialogs are fetched before the nested App exists; afterwards
    // app() and link_context() lead to the nested one.
    const LinkSettings settings = link_context().settings;
    const std::shared_ptr<FtdiDriver> driver = link_context().usb().shared_driver();
    StatusDisplay& display = viewer.display();
    Dialogs& dialogs = viewer.dialogs();
    const QString root = zelk2_folder() + "link";
    if (!QDir().mkpath(root))
        return fail(why, "The folder " + root.toLocal8Bit() + " could not be made");
    std::optional<Zelk2Reading> reading;
    {
        // A program of its own for the read: its registry, link and publics, on the viewer's
        // clock and display; the viewer's App is current again once it has gone.
        App link_app(AppPaths::under(root, viewer.paths().program_dir),
                     std::make_unique<SharedClock>(viewer.clock()));
        link_app.set_display(&display);
        link_app.set_dialogs(&dialogs);
        // Replaced by an empty function so that a request to end the nested program does not end
        // the viewer.
        link_app.hooks.end_program = [] {};
        reading = read_in_link_tree(link, settings, driver, why);
        // Torn down while link_app is still current, so shared_tables() yields its tables and not
        // the viewer's. The display and dialogs are only borrowed and are detached before the App
        // goes.
        link_app.transport.reset();
        if (Tables* t = shared_tables()) t->close_all();
        link_app.set_display(nullptr);
        link_app.set_dialogs(nullptr);
    }
    return reading;
}

Zelk2Stored fetch_zelk2_logger(Zelk2Fetch how) {
    Zelk2Stored stored;
    message_display("Reading the Logger - Please Wait...");
    QByteArray why;
    const std::optional<Zelk2Reading> reading = read_zelk2_logger(zelk2_link(), &why);
    if (!reading) {
        stored.message = "No data was read: " + why;
        message_display(stored.message);
        return stored;
    }
    // The nested App has gone by now, so the reading is stored with the viewer's own App current.
    stored = store_zelk2_reading(*reading, how);
    message_display(stored.message);
    return stored;
}

} // namespace zelk
