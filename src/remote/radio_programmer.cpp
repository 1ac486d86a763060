/*
 * Talks to a radio module in framed commands and keeps its set-up bytes in a table between reads
 * and writes. Each button action prepares the port, sends a frame, collects the reply until enough
 * bytes are in or time runs out, and hands it to a function that turns it into a message box.
 * Those reply functions touch neither port nor table, so they can be used on plain byte strings. A
 * read fills the table row by row, and a write sends the rows back in the same order, so the row
 * position alone says which byte is meant.
 */
#include "remote/radio_programmer.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "platform/dbf/table.h"
#include "platform/wait.h"
#include "remote/borrowed_port.h"

#include <algorithm>

namespace zelk {

namespace {

// A full reply is the firmware version, the current destination and then the 76 set-up bytes: 78
// in all.
constexpr qsizetype kSetupReplyBytes = kRadioSetupRows + 2;
constexpr int kLastSetupValue = 255;

QString radiomemmap_path() {
    return app().publics.folder_system + "radiomemmap.dbf";
}

bool open_radiomemmap(dbf::Table& t) {
    if (t.open(radiomemmap_path())) return true;
    app().publics.errormessage = t.error().toLocal8Bit();
    return false;
}

QByteArray right10(qint64 n) {
    return QByteArray::number(n).rightJustified(10, ' ');
}

} // namespace

QByteArray radio_guard_prefix() {
    QByteArray out;
    for (quint8 b : kRadioGuardPrefix)
        out += char(b);
    return out;
}

QByteArray radiomemmap_descript(int row) {
    static const char* const kFirst[] = {
        "Not used",          "Radio Module Address",  "Data Destination",
        "Alarm Destination", "PowerDown Level",       "Unit Type",
        "Wakeup Char",       "Power Down Time (sec)", "Data Size"};
    if (row >= 1 && row <= 9) return kFirst[row - 1];
    if (row < 17 || row > kRadioSetupRows) return "Not used";
    // From row 17 on, two rows make a hop, the odd one first: row 17 gives (17 - 15) / 2 = 1,
    // "Hop1 Destination", row 18 gives (18 - 16) / 2 = 1, "Hop1 Next Hop", and row 76 ends with
    // "Hop30 Next Hop".
    const bool destination = row % 2 == 1;
    const int hop = destination ? (row - 15) / 2 : (row - 16) / 2;
    return "Hop" + QByteArray::number(hop) + (destination ? " Destination" : " Next Hop");
}

bool reload_radiomemmap() {
    dbf::Table t;
    const bool made = t.create(
        radiomemmap_path(), {dbf::character_field("descript", 30), dbf::numeric_field("value", 3)},
        dbf::TableForm::FoxPro2);
    bool ok = made;
    // The first step that fails stops the loop, and ok stays false through to the error message.
    for (int row = 1; ok && row <= kRadioSetupRows; ++row)
        ok = t.append_blank() && t.replace("descript", dbf::Value(radiomemmap_descript(row))) &&
             t.replace("value", dbf::Value(0));
    ok = ok && t.close();
    if (!ok) app().publics.errormessage = t.error().toLocal8Bit();
    return ok;
}

std::vector<SetupRowValue> radiomemmap_rows() {
    std::vector<SetupRowValue> rows;
    dbf::Table t;
    if (!open_radiomemmap(t)) return rows;
    t.scan([&](const dbf::RecordView& r) {
        rows.push_back({r.value("descript").text(), r.value("value").integer()});
        return true;
    });
    return rows;
}

bool set_radiomemmap_value(int row, qint64 value) {
    if (value < 0 || value > kLastSetupValue || row < 1) return false;
    dbf::Table t;
    // Rows count from 1, so row 1 skips nothing; a row beyond the last record ends at eof and is
    // refused.
    if (!open_radiomemmap(t) || !t.go_top() || !t.skip(row - 1) || t.eof()) return false;
    return t.replace("value", dbf::Value(value)) && t.close();
}

ModuleFrame module_frame(int command, int parameter) {
    return {QByteArray(2, char(255)),
            radio_guard_prefix() + char(command & 0xFF) + char(parameter & 0xFF)};
}

QByteArray sentence_length_text(qsizetype got, qsizetype wanted) {
    // Meant for lengths that differ: equal ones would be called too long, so callers compare
    // first.
    return (got < wanted ? "Data Sentence Too Short" : "Data Sentence Too Long") + right10(got);
}

SetupRead read_setup_reply(const QByteArray& reply) {
    if (reply.size() != kSetupReplyBytes)
        return {{sentence_length_text(reply.size(), kSetupReplyBytes), "Radio Setup Read Error"},
                std::nullopt};
    // The cast to quint8 comes first because char may be signed, which would make bytes from 128
    // up negative. The version is in tenths: 23 is shown as 2.3.
    const int tenths = quint8(reply[0]);
    const int destination = quint8(reply[1]);
    const QByteArray text =
        "Good Radio Setup Read\r\rCurrent Destination = " + right10(destination) +
        "\r\rFirmware Version  = " +
        QByteArray::number(tenths / 10.0, 'f', 1).rightJustified(5, ' ');
    return {{text, "Radio Setup"}, reply.mid(2)};
}

ModuleBox destination_reply_box(const QByteArray& reply, int destination) {
    if (reply.size() != 3) return {sentence_length_text(reply.size(), 3), "Radio Setup Read Error"};
    // The module echoes the new address before "OK": for destination 7 the reply must be the byte
    // 7, then "O" and "K".
    const bool updated = quint8(reply[0]) == quint8(destination) && reply.mid(1) == "OK";
    return {updated ? "Destination Address Updated OK" : "Destination Address Update Failed",
            "Radio Setup"};
}

ModuleBox write_reply_box(const QByteArray& reply) {
    return {reply.startsWith("OK") ? "Radio Configeration Update OK"
                                   : "Radio Configeration Update Failed",
            "Radio Setup"};
}

void RadioProgrammer::set_port(qint64 port) {
    port_ = std::clamp<qint64>(port, 1, kRadioModulePorts);
}

void RadioProgrammer::set_destination(int destination) {
    destination_ = std::clamp(destination, 0, kLastSetupValue);
}

ModuleBox RadioProgrammer::shown(const ModuleBox& box) {
    app().display().message_box(box.text, box.title, MessageIcon::Warning);
    return box;
}

void RadioProgrammer::prepare_port() {
    comms_timer(false);
    CommPort& comm = borrowed_port();
    // Closed before the new port number and settings are given, then opened again with them.
    comm.close();
    comm.set_port(port_);
    comm.set_settings("19200,n,8,1");
    open_comm_port(comm, 1); // a port that does not open is told; the steps go on
}

void RadioProgrammer::send_frame(int command, int parameter, const QByteArray& data) {
    const ModuleFrame frame = module_frame(command, parameter);
    send_to_port(frame.preamble);
    send_to_port(frame.body);
    // Only the write command carries data; for the others the frame is complete here.
    if (command != 2) return;
    pause(kSetupDataPauseMs);
    send_to_port(data);
}

// May return fewer bytes than asked for when time runs out, or more, since each read is appended
// whole. Callers therefore judge the reply by its size or content.
QByteArray RadioProgrammer::collect(qsizetype count) {
    QByteArray got;
    wait_until(
        [&] {
            got += read_port();
            return got.size() >= count;
        },
        kModuleReplyMs);
    return got;
}

std::optional<ModuleBox> RadioProgrammer::change_destination() {
    prepare_port();
    // For an RS485 module the port is set up but nothing is sent, and the empty result tells the
    // caller that no box was shown.
    if (kind_ == ModuleKind::Rs485) return std::nullopt;
    send_frame(0, destination_);
    return shown(destination_reply_box(collect(3), destination_));
}

std::optional<ModuleBox> RadioProgrammer::read_setup() {
    prepare_port();
    // Only an RS232 module is asked for its set-up; with RS485 the code just listens for the 78
    // bytes.
    if (kind_ == ModuleKind::Rs232) send_frame(1, 128);
    const SetupRead read = read_setup_reply(collect(kSetupReplyBytes));
    if (read.setup) {
        dbf::Table t;
        if (open_radiomemmap(t)) {
            int row = 0;
            // Stops at whichever ends first, the table or the 76 bytes, so at() stays within the
            // reply.
            for (bool more = t.go_top(); more && !t.eof() && row < kRadioSetupRows;
                 more = t.skip(1))
                t.replace("value", dbf::Value(quint8(read.setup->at(row++))));
            t.close();
        }
    }
    return shown(read.box);
}

std::optional<ModuleBox> RadioProgrammer::write_setup() {
    prepare_port();
    if (kind_ == ModuleKind::Rs485) return std::nullopt;
    const std::vector<SetupRowValue> rows = radiomemmap_rows();
    // The row count and then each value are checked before the frame goes out, so a bad table
    // never leaves the module with half a set-up.
    if (rows.size() != size_t(kRadioSetupRows))
        return shown({"The set-up table holds " + QByteArray::number(qsizetype(rows.size())) +
                          " rows, not 76: nothing was written to the module",
                      "Radio Setup"});
    QByteArray data;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].value < 0 || rows[i].value > kLastSetupValue)
            return shown({"Set-up byte " + QByteArray::number(qsizetype(i + 1)) + " (" +
                              rows[i].descript + ") is " + QByteArray::number(rows[i].value) +
                              ": a set-up byte is 0 to 255.\rNothing was written to the module",
                          "Radio Setup"});
        data += char(rows[i].value);
    }
    send_frame(2, 255, data);
    return shown(write_reply_box(collect(2)));
}

} // namespace zelk
