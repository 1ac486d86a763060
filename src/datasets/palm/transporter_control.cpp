/*
 * Manages the handheld transporter's serial port and its two tables for the control window.
 * Opening and closing the window form a pair around disable_xs() and enable_xs(). Port choice and
 * port search work on the one shared CommPort, closing it before they change its settings, and the
 * search hands its result to choose_transporter_port(), which stores and opens it. A missing table
 * counts as nothing to do, and the record functions bring an out-of-range position back to the top
 * before they read or write.
 */
#include "datasets/palm/transporter_control.h"

#include "app/app.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/dataset_texts.h"
#include "datasets/palm/palm_dialogue.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/serial_port_transport.h"
#include "logger_model/logger_texts.h"
#include "platform/dbf/table.h"

namespace zelk {

namespace {

dbf::Table* table(const char* alias) {
    Tables* tables = shared_tables();
    return tables ? tables->table(alias) : nullptr;
}

// Closes the serial control, sets `settings` and port `n`, and opens it through the open
// handler of `type`; commok.
bool reopen(const QByteArray& settings, qint64 n, int type) {
    CommPort& comm = link_context().comm();
    comm.close();
    comm.set_settings(settings);
    comm.set_port(n);
    return open_comm_port(comm, type);
}

QByteArray logger_speed() {
    const Publics& p = app().publics;
    // The code counts from 1 and the array from 0, so code 1 takes baud[0].
    const int code = saved_baud_code();
    // An unset or damaged code falls back to 19200, the cable's speed.
    return (code >= 1 && code <= int(p.baud.size())) ? p.baud[size_t(code - 1)] : p.baud[4];
}

} // namespace

void transporter_opening() {
    if (dbf::Table* loggers = table("transport_loggers")) {
        for (qint64 r = 1; r <= loggers->reccount(); ++r) {
            // Rows that cannot be reached or are marked deleted keep their old texts.
            if (!loggers->go(r) || loggers->deleted()) continue;
            loggers->replace("logtypetxt",
                             dbf::Value(logtypetext(loggers->get("logtype").integer())));
            loggers->replace("logstattxt",
                             dbf::Value(statustext(loggers->get("logstatus").integer())));
        }
        loggers->flush();
        loggers->go_top();
    }
    disable_xs();
    reopen(kTransporterSettings, app().tables().field("options", "trans_port").toLongLong(), 1);
}

void transporter_closing() {
    enable_xs();
}

bool choose_transporter_port(int n) {
    App& a = app();
    Publics& p = a.publics;
    // Stored before the port is tried, so a choice that fails to open is still the one
    // transporter_opening() uses next time.
    a.tables().replace("options", "trans_port", double(n));
    const bool opened = reopen(kTransporterSettings, n, 1);
    set_port_choice_failed(!opened);
    p.sys_status = opened ? QByteArray("Comm Port Setup Successful") : p.commmessage;
    message_display(" ");
    return opened;
}

int transporter_port_search(const std::function<void(int port, const QByteArray& text)>& show) {
    Publics& p = app().publics;
    // Lives until the function returns, so it also covers the final choice of the port.
    PortInUse searching;
    LinkContext& link = link_context();
    // The test and the ping go over the port being searched, whichever transport is current.
    SerialPortTransport serial(link.comm_ptr());
    int found = 0;
    for (int n = 1; n <= kTransporterPorts; ++n) {
        // `show` is called without a test, so the caller must pass a real callable; an empty
        // std::function would throw here.
        show(n, "Testing...");
        if (!reopen(logger_speed(), n, 2)) {
            show(n, p.commmessage);
            continue;
        }
        const bool loop = serial.testDTR_DSR();
        CommPort& comm = link.comm();
        // The loop-back result decides the speed of the ping, so the port is closed and opened
        // once more with the new settings.
        comm.close();
        comm.set_settings(loop ? "19200,n,8,1" : "9600,n,8,1");
        comm.open();
        if (serial.Pinglogger('X')) {
            show(n, "OK Logger Found");
            // A later port replaces an earlier one: answers on ports 2 and 4 give 4.
            found = n;
        } else {
            show(n, "OK No Logger Found");
        }
    }
    // The search leaves the port at a logger speed, so the found one is opened again with the
    // transporter's settings. With no answer, options.trans_port keeps its old value.
    if (found) choose_transporter_port(found);
    set_port_choice_failed(false);
    return found;
}

TransporterRecord transporter_record() {
    TransporterRecord r;
    dbf::Table* t = table("transport_master");
    if (!t || t->reccount() < 1) return r;
    if (t->recno() < 1 || t->recno() > t->reccount()) t->go_top();
    r.firmware = t->get("firmware").number();
    r.serialnum = t->get("serialnum").text();
    r.user = t->get("user").text();
    return r;
}

void store_transporter_id(const QByteArray& id) {
    dbf::Table* t = table("transport_master");
    if (!t) return;
    // An empty table gets one blank record first, so that the ID has a record to go into.
    if (t->reccount() < 1) t->append_blank();
    if (t->recno() < 1 || t->recno() > t->reccount()) t->go_top();
    const int index = t->field_index("user");
    if (index < 0) return;
    // With a field width of 8, an ID of 12 characters keeps its first 8.
    t->replace("user", dbf::Value(id.left(t->field(index).length)));
    t->flush();
}

} // namespace zelk
