/*
 * Turns a logger's answer into the connected registry record and takes that record back when the
 * link goes. ConnectionMade reads the configuration under a temporary name, checks it, then
 * revives the record of a logger whose link was lost or sets up a new one. ConnectionLost counts
 * missed acknowledgements and at last renames the live record as disconnected, where a later
 * ConnectionMade looks for it. The record names, the live and active flags and the publics carry
 * the state between them. Samples that no save holds are copied to a dataset of their own before
 * their record is given up.
 */
#include "datasets/connection.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/folders.h"
#include "app/openers.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/connected_record.h"
#include "datasets/dataset_files.h"
#include "datasets/dataset_hooks.h"
#include "datasets/dataset_texts.h"
#include "datasets/registry.h"
#include "datasets/save.h"
#include "link/command.h"
#include "link/read_commands.h"
#include "logger_model/battery_voltage.h"
#include "logger_model/catalogues.h"
#include "logger_model/decimal_places.h"
#include "logger_model/logger_family.h"
#include "logger_model/remote_query.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <optional>

namespace zelk {

namespace {

// Limits the search in append_previous_download to this many records of the same logger run.
constexpr int kMostCandidates = 100;

// Names the connection code gives to its own records; a record under one of them does not count as
// a saved dataset.
bool reserved(const QByteArray& name) {
    for (const char* r :
         {kEmptyName, kTempName, kDeleteName, kConnectedLogger, kDisconnectedLogger})
        if (name == r) return true;
    return false;
}

void set_options(const char* field, bool value) {
    TableAccess& t = app().tables();
    // The options are kept in record 1, so the pointer is put there before the write.
    t.go("options", 1);
    t.replace("options", field, value);
}

bool option(const char* field) {
    return app().tables().field("options", field).toBool();
}

void user_window_status() {
    if (const auto& status = dataset_hooks().user_status) status();
}

// Renames the first pair of `from` to `to`; false when there is none.
bool rename_first(Registry& reg, QByteArrayView from, QByteArrayView to) {
    const qint64 rec = find_named(reg.master, from);
    if (!rec) return false;
    reg.go(rec);
    return reg.master.replace("filename", dbf::Value(QByteArray(to.data(), to.size())));
}

// Exits A, B and C: the attempt's record becomes "Delete" and nothing counts as connected.
void connection_failed(Registry& reg, bool count_loss) {
    Publics& p = app().publics;
    p.waitwindowmesg = "Clear";
    message_display(p.errormessage);
    rename_first(reg, kTempName, kDeleteName);
    // The pair goes back to the dataset shown, so that later readers of the current record do not
    // get the failed attempt.
    reg.go(active_recno(reg.master));
    p.sys_status = "Not Connected";
    p.sys_connected = false;
    // While disconnects is below 3 this adds to the count and shows a message; the status set
    // above then stands.
    if (count_loss) ConnectionLost();
}

// Gives, for example, "ZN-5 0001234 Connected...", with "Unknown" in place of a type the catalogue
// lacks.
QByteArray connected_text(const dbf::Table& master) {
    const Publics& p = app().publics;
    const QByteArray type =
        logger_type_name(master.get("logtype").integer()).value_or(QByteArray("Unknown"));
    return type + " " + master.get("serialnum").text().trimmed() +
           (p.in_usb_mode ? " Connected on USB..." : " Connected...");
}

// The logger answered with a configuration the program cannot use. True when the user chose
// to go on in diagnostic mode.
bool go_on_in_diagnostic_mode(Registry& reg, const QByteArray& reason) {
    App& a = app();
    a.display().message_box(
        "The Logger Configuration contains Fatal Errors\r\r" + reason +
            "\r\rZizizez can communicate with the logger\rbut loading the existing configuration "
            "will cause errors\r\rThe logger can be reset to a Factory Default\r or returned to "
            "the factory to be reset.",
        "Logger Configuration Error", MessageIcon::Stop);
    a.publics.waitwindowmesg = "Clear";
    // The question is asked only where a file diagnostic.on lies in the program folder; elsewhere
    // a bad configuration ends the attempt.
    if (!QFileInfo::exists(get_zelk_program_folder_path() + "diagnostic.on")) return false;
    if (a.dialogs().ask("Do you wish to connect in Diagnostic Mode\rwith the date set 01/01/2000 "
                        "and the logging interval\rset to 1 min ?",
                        "Logger Configuration Error", MessageIcon::Question,
                        Buttons::YesNo) != Answer::Yes)
        return false;
    // Found again by name, since the shared record pointer can move while the boxes wait. The
    // values written here replace the ones that could not be used, so that the connection can go
    // on.
    reg.go(find_named(reg.master, kTempName));
    reg.master.replace("lastprog", dbf::Value(QDateTime(QDate(2000, 1, 1), QTime(0, 0))));
    reg.master.replace("period", dbf::Value(60));
    reg.master.replace("start", dbf::Value(0));
    reg.master.replace("stop", dbf::Value(0));
    if (const auto& browse = dataset_hooks().browse_master) browse();
    return true;
}

// With get_db_con: an empty connected table takes the rows of the latest save of the same run.
void append_previous_download(Registry& reg) {
    if (!option("get_db_con")) return;
    dbf::Table& m = reg.master;
    const qint64 act = active_recno(m);
    dbf::Table* active = reg.tables.table("active");
    if (!act || !active) return;
    reg.go(act);
    const qint64 logtype = m.get("logtype").integer(), trips = m.get("trips").integer();
    const QByteArray serial = m.get("serialnum").text().trimmed();
    // Without a type, trip count and serial number the run is not identified, and blank records
    // would match each other.
    if (logtype == 0 || trips == 0 || serial.isEmpty()) return;
    QByteArray winner;
    qint64 best = 0;
    int considered = 0;
    m.scan([&](const dbf::RecordView& r) {
        if (r.value("active").logical() || r.value("logtype").integer() != logtype ||
            r.value("trips").integer() != trips || r.value("serialnum").text().trimmed() != serial)
            return true;
        const QByteArray name = r.value("filename").text().trimmed();
        const qint64 version = saved_version(name);
        // The highest version wins, and of two equal ones the first in record order. A name with
        // "ver_" but no digits after it has version 0 and is passed over.
        if (version >= 1 && version > best && !r.value("is_dds").logical()) {
            best = version;
            winner = name;
        }
        return ++considered < kMostCandidates;
    });
    // Rows are taken over only into an empty table; otherwise samples already there would be
    // doubled.
    if (winner.isEmpty() || active->count() > 0) return;
    const QString path = existing_dataset_table(safe_file_name(from_cp1252(winner)));
    if (path.isEmpty()) return;
    // A failure is left in errormessage and does not undo the connection.
    if (!active->append_from(path) || !active->flush())
        app().publics.errormessage = to_cp1252(active->error());
}

// The last row of a table: its sample number and time.
struct LastRow {
    qint64 rows = 0;
    qint64 sample = 0;
    qint64 msecs = 0;
    friend bool operator==(const LastRow&, const LastRow&) = default;
};

// Leaves the table on its last row. An empty table gives all zeros, which holds_unsaved_rows tests
// through the row count.
LastRow last_row(dbf::Table& t) {
    LastRow r;
    r.rows = t.count();
    if (r.rows > 0 && t.go_bottom()) {
        r.sample = t.get(0).integer();
        r.msecs = t.get(1).msecs();
    }
    return r;
}

} // namespace

// The number after the first "ver_" in a name: "Tank ver_12" gives 12, a name without "ver_"
// counts as version 1, and "ver_" with no digit after it gives 0.
qint64 saved_version(const QByteArray& filename) {
    const qsizetype at = filename.indexOf("ver_");
    if (at < 0) return 1;
    qsizetype end = at + 4;
    while (end < filename.size() && filename[end] >= '0' && filename[end] <= '9')
        ++end;
    // At most 18 digits are converted, as any 18-digit number fits in a qint64 while a longer one
    // might overflow and come back as 0.
    return end == at + 4 ? 0
                         : filename.mid(at + 4, std::min<qsizetype>(end - at - 4, 18)).toLongLong();
}

namespace {

// Whether the connected logger's table holds rows that no saved dataset of the same logger run
// holds (same type, serial number and trip count, same row count and last sample). `table` is
// left open on that table. Nothing, with errormessage, when the table cannot be read.
std::optional<bool> holds_unsaved_rows(Registry& reg, qint64 recno, dbf::Table& table) {
    // A record that cannot be reached, a missing table file and a table without rows all mean that
    // there is nothing to keep.
    if (!reg.go(recno)) return false;
    const QString path = existing_dataset_table(kConnectedLogger);
    if (path.isEmpty()) return false;
    // The table is opened a second time from its file below, so rows still held by the "active"
    // table have to be written out first.
    if (dbf::Table* active = reg.tables.table("active")) active->flush();
    if (!table.open(path, dbf::OpenMode::ReadOnly)) {
        app().publics.errormessage = to_cp1252(table.error());
        return std::nullopt;
    }
    const LastRow ours = last_row(table);
    if (ours.rows == 0) return false;

    // Saved already when a dataset of the same run holds the same rows.
    dbf::Table& m = reg.master;
    const qint64 logtype = m.get("logtype").integer(), trips = m.get("trips").integer();
    const QByteArray serial = m.get("serialnum").text().trimmed();
    bool saved = false;
    m.scan([&](const dbf::RecordView& r) {
        const QByteArray name = r.value("filename").text().trimmed();
        // Passes over the record itself, the working names, records flagged is_dds and other
        // logger runs.
        if (r.recno() == recno || reserved(name) || r.value("is_dds").logical() ||
            r.value("logtype").integer() != logtype || r.value("trips").integer() != trips ||
            r.value("serialnum").text().trimmed() != serial)
            return true;
        const QString copy = existing_dataset_table(safe_file_name(from_cp1252(name)));
        dbf::Table other;
        // A copy counts as a save when its row count, last sample number and last time all agree.
        // With 500 rows here and 480 in the save, the data is still unsaved. A copy that is
        // missing or cannot be opened does not count, so doubt leads to keeping the data.
        if (!copy.isEmpty() && other.open(copy, dbf::OpenMode::ReadOnly) && last_row(other) == ours)
            saved = true;
        return !saved;
    });
    return !saved;
}

} // namespace

bool logger_data_unsaved(qint64 recno) {
    auto reg = registry();
    dbf::Table table;
    // A table that cannot be read answers false here, with the reason in errormessage;
    // keep_unsaved_logger_data reports that same case as a failure.
    return reg && holds_unsaved_rows(*reg, recno, table).value_or(false);
}

// True means the caller may go on to drop or replace the record: its samples are saved, have just
// been kept, or there were none to keep. False means they could not be read or copied, with the
// reason in errormessage, and the record must stay.
bool keep_unsaved_logger_data(qint64 recno) {
    Publics& p = app().publics;
    auto reg = registry();
    if (!reg || !reg->go(recno)) return true;
    dbf::Table table;
    const std::optional<bool> unsaved = holds_unsaved_rows(*reg, recno, table);
    if (!unsaved) return false;
    if (!*unsaved) return true;
    dbf::Table& m = reg->master;

    reg->go(recno);
    const QString base = safe_file_name(from_cp1252(default_dataset_name() + "_Unsaved"));
    QString name = from_cp1252(proper_case(to_cp1252(base)));
    // A name is taken when either a table file or a registry record has it. If the name ending in
    // "_Unsaved" is in use, the next ones tried end in "_Unsaved_2", "_Unsaved_3" and so on.
    for (int n = 2; !existing_dataset_table(name).isEmpty() || find_named(m, to_cp1252(name)) != 0;
         ++n)
        name = from_cp1252(proper_case(to_cp1252(base + "_" + QString::number(n))));
    // The file is copied before the record is touched, so a failed copy leaves the registry as it
    // was.
    if (!table.copy_to(get_zelk_dbf_folder_path() + name + ".dbf")) {
        p.errormessage = "The data not yet saved could not be kept: " + to_cp1252(table.error());
        return false;
    }
    reg->go(recno);
    // The logger's record itself becomes the kept dataset. Under its new name the later removal of
    // connected or disconnected records no longer finds it, and with live cleared it is not taken
    // for the connected logger.
    m.replace("filename", dbf::Value(to_cp1252(name)));
    m.replace("descript", dbf::Value(QByteArray("Downloaded data kept at a new connection")));
    m.replace("live", dbf::Value(false));
    message_display("The downloaded data not yet saved was kept as dataset " + to_cp1252(name));
    return true;
}

// The attempt runs under kTempName and takes the name kConnectedLogger only once the configuration
// has been accepted. Failures after the temporary record is made go through connection_failed,
// which renames it for deletion. Returning early also releases the port, as held is destroyed.
void ConnectionMade() {
    App& a = app();
    Publics& p = a.publics;
    auto reg = registry();
    if (!reg) {
        message_display(p.errormessage);
        return;
    }
    dbf::Table& m = reg->master;
    p.waitwindowmesg = "Connecting to Logger - Please Wait...";
    // Earlier misses must not count against the new connection.
    p.disconnects = 0;
    // The reads hold the port; what opens after them starts exchanges of its own.
    std::optional<PortInUse> held(std::in_place);
    p.sys_status = p.in_usb_mode ? "Connecting on USB" : "Connecting";

    // A record still connected may hold a download no save holds: it is kept before it goes.
    QList<qint64> connected;
    m.scan([&](const dbf::RecordView& r) {
        if (r.value("filename").text().trimmed() == kConnectedLogger) connected << r.recno();
        return true;
    });
    // Done after the scan has ended, because keeping a record changes the very filename the scan
    // tests and scans master again.
    for (qint64 rec : connected)
        if (!keep_unsaved_logger_data(rec)) {
            // Its samples could not be copied: the record and its table stay as they are.
            message_display(p.errormessage);
            p.sys_status = "Not Connected";
            p.sys_connected = false;
            return;
        }
    // Leftovers of earlier attempts go first, so that looking up kTempName below finds this
    // attempt's record. Connected records whose samples were just kept have another name by now
    // and survive.
    remove_named(*reg, {kConnectedLogger, kTempName, kDeleteName});
    const qint64 temp = append_pair(*reg);
    if (!temp) {
        message_display(p.errormessage);
        return;
    }
    m.replace("filename", dbf::Value(QByteArray(kTempName)));
    reg->go(temp);

    if (!command(CommandGetConfig, "Downloading Configuration")) {
        connection_failed(*reg, true);
        return;
    }
    // The record is looked up by name again after an exchange, since the shared pointer can move
    // while the program waits for the logger.
    reg->go(find_named(m, kTempName));
    const QByteArray verdict = valid_configeration(reg->record());
    // A bad configuration still goes on when the user accepts diagnostic mode; the record then
    // holds the replacement values.
    if (verdict != "OK" && !go_on_in_diagnostic_mode(*reg, verdict)) {
        // What the successful read left in errormessage must not stand as the outcome.
        p.errormessage = "The Logger Configuration contains Fatal Errors: " + verdict;
        connection_failed(*reg, true);
        return;
    }

    reg->go(find_named(m, kTempName));
    const qint64 lost = find_named(m, kDisconnectedLogger);
    bool same = false;
    // Serial number and trip count decide whether the lost logger is back. If 0001234 was lost on
    // trip 1 and answers with trip 1, its old record resumes; with trip 2 it is a new run and gets
    // a new table.
    if (lost) {
        const QByteArray serial = m.get("serialnum").text().trimmed();
        const qint64 trips = m.get("trips").integer();
        reg->go(lost);
        same = m.get("serialnum").text().trimmed() == serial && m.get("trips").integer() == trips;
    }
    if (same) {
        // The logger whose link was lost: its record and samples come back as they were.
        drop_pair(*reg, find_named(m, kTempName));
        // Old flags are cleared before the new ones are set, because the lookups of the live and
        // active records stop at the first one flagged.
        clear_flags(m, true);
        // Looked up afresh rather than through lost, whose number was read before the temporary
        // pair was dropped.
        reg->go(find_named(m, kDisconnectedLogger));
        m.replace("active", dbf::Value(true));
        m.replace("live", dbf::Value(true));
        m.replace("filename", dbf::Value(QByteArray(kConnectedLogger)));
    } else {
        reg->go(find_named(m, kTempName));
        // The calibration is read for the current generation only; for other types vref stays as
        // the configuration left it.
        if (is_current_generation(m.get("logtype").integer())) {
            if (!command(CommandGetCal, "Downloading Calibration")) {
                connection_failed(*reg, false);
                return;
            }
            reg->go(find_named(m, kTempName));
            const QByteArray& c = p.configstring;
            // The count is two bytes, low byte first: 16 at index 123 and 2 at index 124 give 16 +
            // 512 = 528. The string needs more than 124 bytes for the second index to exist; a
            // shorter one gives 0. The quint8 casts keep bytes above 127 from turning negative
            // where char is signed.
            const double count = c.size() > 124 ? quint8(c[123]) + 256.0 * quint8(c[124]) : 0.0;
            RegistryRecord record = reg->record();
            if (dbf::Table* probes = reg->tables.table("probes"))
                m.replace("vref", dbf::Value(ConvertBatVolt(count, int(m.get("vrefch").integer()),
                                                            record, *probes)));
        }
        // Another logger's samples that no save holds are kept before the table is replaced.
        if (const qint64 other = find_named(m, kDisconnectedLogger);
            other && !keep_unsaved_logger_data(other)) {
            connection_failed(*reg, false);
            return;
        }
        clear_flags(m, true);
        reg->go(find_named(m, kTempName));
        m.replace("active", dbf::Value(true));
        m.replace("live", dbf::Value(true));
        m.replace("filename", dbf::Value(QByteArray(kConnectedLogger)));
        if (!newtable(kConnectedLogger)) {
            // Undoes the three writes above. connection_failed looks for kTempName, so without the
            // old name the record would stay behind as a connected logger.
            m.replace("active", dbf::Value(false));
            m.replace("live", dbf::Value(false));
            m.replace("filename", dbf::Value(QByteArray(kTempName)));
            connection_failed(*reg, false);
            return;
        }
    }

    set_options("updateok", false);
    // The name "active" may still stand for the dataset shown before, so it is closed and opened
    // again on the connected logger's table.
    reg->tables.close("active");
    const QString table = existing_dataset_table(kConnectedLogger);
    if (table.isEmpty() || !reg->tables.open("active", table))
        p.errormessage = to_cp1252(reg->tables.error());
    reg->go(find_named(m, kConnectedLogger));
    p.sys_status = connected_text(m);
    p.sys_connected = true;
    message_display(" ");
    // By now a resumed record has been renamed as connected, and one with unsaved samples as a
    // kept dataset, so what is removed here is a lost logger whose samples needed no keeping.
    remove_named(*reg, {kDisconnectedLogger});
    setactive();
    toolbar_update();
    // Must come before the presses at the end, as press_toolbar refuses a member that is not
    // enabled.
    toolbar_state().connection_made();
    held.reset();
    reg->go(active_recno(m));
    dbf::Table* logtype = reg->tables.table("logtype");
    // Without the logtype table the family cannot be told, and the decimal places are calculated.
    if (!logtype || !IsVr4(m.get("logtype").integer(), *logtype)) CalculateDecimalPlaces();
    for (const char* placeholder : {kEmptyName, kDeleteName}) {
        // The last record is never dropped, so the registry does not become empty here.
        if (m.count() <= 1) break;
        if (const qint64 rec = find_named(m, placeholder)) {
            drop_pair(*reg, rec);
            reg->go(active_recno(m));
            toolbar_update();
        }
    }
    // Comes after "active" has been opened on the connected table, because the rows are appended
    // to whatever that name stands for.
    append_previous_download(*reg);
    reg->go(active_recno(m));
    p.waitwindowmesg = "Clear";
    message_display(" ");
    toolbar_update();

    // At most one window opens: a nonzero systype comes before autoctrl, and autoctrl before
    // autort. When autoctrl is passed over because the toolbar is hidden, autort is still tried.
    if (m.get("systype").integer() != 0) openers().run("launch_system_form");
    // The USER-mode window, which hides the toolbar, is the whole interface of its users: the
    // technical Logger Control window would lie over it and take its clicks.
    else if (option("autoctrl") && !p.this_is_a_revo_op && toolbar_state().visible())
        press_toolbar(ToolbarMember::Command5);
    else if (option("autort") && !p.this_is_a_revo_op)
        press_toolbar(ToolbarMember::Command4);
    user_window_status();
}

void ConnectionLost() {
    App& a = app();
    Publics& p = a.publics;
    // The first three calls raise the count to 1, 2 and 3 and leave the connection standing; the
    // fourth finds 3 and ends it. The count returns to 0 in ConnectionMade.
    if (p.disconnects < 3) {
        ++p.disconnects;
        message_display("No Connection Ack..." + QByteArray::number(p.disconnects));
        return;
    }
    p.sys_status = p.in_usb_mode ? "No Logger Connected on USB..." : "No Logger Connected...";
    p.sys_connected = false;
    message_display("Connection Lost");
    openers().close("zelk_realtime");
    openers().close("zelk_control");
    toolbar_state().connection_lost();
    p.comm_port_in_use = false;
    set_options("updateok", false);
    if (auto reg = registry()) {
        // The record keeps its samples and changes only its flag and name. Under
        // kDisconnectedLogger ConnectionMade can find it and resume it when the same logger run
        // answers again.
        if (const qint64 live = connected_recno()) {
            reg->go(live);
            reg->master.replace("live", dbf::Value(false));
            reg->master.replace("filename", dbf::Value(QByteArray(kDisconnectedLogger)));
        }
        toolbar_update();
    }
    user_window_status();
}

void end_connection_for_port_move() {
    Publics& p = app().publics;
    // Does nothing without a connection, nor while an exchange holds the port.
    if (!p.sys_connected || exchange_holds_port()) return;
    // Any value from 3 up gets past the counting in ConnectionLost, so this single call ends the
    // connection.
    p.disconnects = 4; // at once
    ConnectionLost();
    // Set after the call, because ConnectionLost writes its own status and message, which these
    // replace.
    p.sys_status = "Not Connected";
    message_display(" ");
}

void CommsOn(bool on) {
    // Only switching on has an effect here; false leaves the timer as it is.
    if (on) app().display().start_timer1();
}

} // namespace zelk
