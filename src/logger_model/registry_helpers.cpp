/*
 * Keeps the registry's two tables in step and derives values from a record's channels. The tables
 * pair by record number, so each deletion in master is followed by one at the same number in
 * submaster, and packing comes last because it renumbers records. Channel values are read through
 * a RegistryRecord, while the inputs and the result of the probe equations pass through the app's
 * shared publics. Failures are mostly reported as text in errormessage along with a false, zero or
 * empty result; a cancelled equation fault instead leaves by exception.
 */
#include "logger_model/registry_helpers.h"

#include "logger_model/catalogues.h"
#include "logger_model/decimal_places.h"
#include "logger_model/probe_equations.h"
#include "shell/abandon.h"
#include "shell/app.h"
#include "shell/dialogs.h"
#include "shell/status_display.h"
#include "shell/status_message.h"

#include <QHash>

#include <algorithm>

namespace zelk {

namespace {

// The live value of a compensation channel, 0 for none.
double live_value(qint64 channel) {
    // Channels count from 1 and rt_si from 0, so channel 30 reads element 29. The range test also
    // keeps channel 0, meaning no compensation, from wrapping round to a huge index.
    if (channel < 1 || channel > 30) return 0;
    return app().publics.rt_si[size_t(channel - 1)];
}

// `index` is the channel's place within its own code string, so channel 16 comes with index 0 of
// rprobes. A code missing from the string or the catalogue leaves 0 places, and the gain is still
// taken into account.
void set_places(RegistryRecord& record, dbf::Table& probes, int channel, const QByteArray& codes,
                int index) {
    int places = 0;
    if (index < codes.size()) {
        // The cast keeps codes above 127 positive; with a signed char, code 200 would be looked up
        // as -56.
        const auto probe = probe_by_id(probes, quint8(codes[index]));
        if (probe) places = probe->dispdplace;
    }
    const double gain = record.channel_number(channel, "sclgain");
    record.set_channel(channel, "dp", channel_decimal_places(places, gain));
}

} // namespace

bool removedups(dbf::Table& master, dbf::Table& submaster) {
    // The last record of each name survives: walk backwards and delete every earlier one.
    // Names differing only in letter case name one data table (the look-ups ignore case).
    QHash<QByteArray, qint64> kept;
    // Going down by record number makes the first sighting of a name its last record. With "A",
    // "B", "a" in records 1 to 3, records 3 and 2 are kept and 1 is deleted.
    for (qint64 n = master.reccount(); n >= 1; --n) {
        // A record already marked deleted must not claim its name, or the live record before it
        // would be deleted as a duplicate.
        if (!master.go(n) || master.deleted()) continue;
        const QByteArray name = master.get("filename").text().toLower();
        if (!kept.contains(name)) {
            kept.insert(name, n);
            continue;
        }
        master.delete_record();
        // submaster can be shorter than master; a record without a partner is then deleted alone.
        if (n <= submaster.reccount() && submaster.go(n)) submaster.delete_record();
    }
    // submaster is packed only once master has been, so an error found in master is the one
    // reported.
    if (master.pack() && submaster.pack()) return true;
    const QString why = !master.error().isEmpty() ? master.error() : submaster.error();
    app().publics.errormessage = "The registry could not be packed: " + why.toLatin1();
    return false;
}

QByteArray shorttablename(const QByteArray& path) {
    // lastIndexOf gives -1 when a separator is absent, so a bare name starts at cut + 1 = 0 and is
    // kept whole. "data\my file.dbf" gives "My File.dbf".
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    QByteArray name = path.mid(cut + 1).toLower();
    bool word_start = true;
    for (char& c : name) {
        if (word_start && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // Only a space starts a new word; a letter after a dot, hyphen or digit stays in lower
        // case.
        word_start = c == ' ';
    }
    return name;
}

double ConvertBatVolt(double a2d, int channel, RegistryRecord& record, dbf::Table& probes) {
    Publics& p = app().publics;
    if (channel < 1 || channel > 15) return 0;
    // The equations take their inputs from these shared publics, so all of them must be set before
    // run_probe_equations, and values left by an earlier conversion are overwritten.
    p.x = a2d;
    p.a = live_value(record.channel_integer(channel, "comp1"));
    p.b = live_value(record.channel_integer(channel, "comp2"));
    p.co = record.channel_number(channel, "caloff");
    p.cg = record.channel_number(channel, "calgain");
    p.so = record.channel_number(channel, "scloff");
    p.sg = record.channel_number(channel, "sclgain");
    p.ap = record.number("t1avgtime");

    // The catalogue's last record counts as missing here (the catalogue ships a spare one).
    const qint64 code = record.channel_integer(channel, "probe");
    // With 40 records in the catalogue, code 38 is the highest accepted and 39 is refused.
    const auto probe = code + 1 < probes.reccount() ? probe_by_record(probes, code) : std::nullopt;
    if (!probe) {
        p.errormessage = "Error in finding probe type";
        if (!p.this_is_a_revo_op)
            app().display().message_box(p.errormessage, "Error", MessageIcon::Stop);
        return 0;
    }
    // The equations leave their result in p.x, and the scale is applied to it afterwards: x = 2.5
    // with sg = 2 and so = 0.1 gives 5.1.
    run_probe_equations(*probe, channel, EquationFaults::Box);
    return p.x * p.sg + p.so;
}

void CalculateDecimalPlaces(RegistryRecord& record, dbf::Table& probes) {
    // The clamp keeps the loop within the channels held in master; a count of zero or less gives
    // no pass.
    const int local = std::clamp(int(record.integer("numofch")), 0, 15);
    const QByteArray codes = record.bytes("probes");
    for (int n = 1; n <= local; ++n)
        set_places(record, probes, n, codes, n - 1);
    if (!record.logical("hasremote")) return;
    const QByteArray remote = record.bytes("rprobes");
    // All fifteen remote channels are set, whatever numofch says; channel 30 takes byte 14 of
    // rprobes.
    for (int n = 16; n <= 30; ++n)
        set_places(record, probes, n, remote, n - 16);
}

QByteArray eqerror_text(int equation, int column, const QByteArray& error) {
    return equation_fault_text(equation, column, error) +
           "\r\rOK to continue processing data\r\rCancel to stop processing data";
}

void eqerror_cancel(dbf::Table& master, dbf::Table& submaster) {
    // The number is taken before anything moves or packs the tables, because it is also the key to
    // the partner record.
    const qint64 n = master.recno();
    // The partner is deleted only if the master record was, so that the pair stays matched. The
    // clean-up of the publics below runs in either case.
    if (!master.eof() && master.delete_record()) {
        if (n <= submaster.reccount() && submaster.go(n)) submaster.delete_record();
        master.pack();
        submaster.pack();
    }
    Publics& p = app().publics;
    p.waitwindowmesg = "Clear";
    message_display("Process Stoped");
    p.comm_port_in_use = false;
}

void eqerror(int equation, int column, const QByteArray& error, dbf::Table& master,
             dbf::Table& submaster) {
    if (app().publics.this_is_a_revo_op) return;
    const Answer answer = app().dialogs().ask(eqerror_text(equation, column, error), kEqerrorTitle,
                                              MessageIcon::Stop, Buttons::OkCancel);
    if (answer != Answer::Cancel) return;
    // The clean-up has to come before the throw, which leaves this function and its callers at
    // once.
    eqerror_cancel(master, submaster);
    throw AbandonAction{};
}

std::optional<double> humidity_reading(qint64 logtype, const dbf::Table& view) {
    // Field indexes count from 0, so index 3 is the fourth field. The bounds test lets a view with
    // fewer fields simply fail to match.
    const auto named = [&view](int index, std::initializer_list<const char*> names) {
        if (index >= view.field_count()) return false;
        const QByteArray name = view.field(index).name.toLower();
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
    };
    if (logtype >= 54 && logtype <= 56 && named(3, {"ch2pnt", "ch2ave"}))
        return view.get(3).number();
    if (logtype == 100 || logtype == 102) {
        if (named(3, {"ch3pnt", "ch3ave"})) return view.get(3).number();
        if (named(4, {"ch3pnt", "ch3ave"})) return view.get(4).number();
    }
    return std::nullopt;
}

std::optional<HumidityCalibration> calchumidity(double hum75, double hum33) {
    // Equal readings would make the divisor of the gain zero.
    if (hum75 == hum33) {
        app().publics.errormessage =
            "The 75% and 33% humidity readings are equal: no calibration can be made";
        return std::nullopt;
    }
    HumidityCalibration c;
    // Readings of 70 and 31.3 give gain 38.7 / 38.7 = 1 and offset -(36 - 31.3) = -4.7. Reading x
    // gain - offset then comes to 36 at the lower point and 74.7 at the upper.
    c.gain = 38.7 / (hum75 - hum33);
    c.offset = -(36 - hum33 * c.gain);
    return c;
}

bool append_vnsensor(dbf::Table& vnsensor, const RegistryRecord& record, const QDate& today) {
    // The chain stops at the first step that fails, so true means that every field was stored and
    // the table flushed.
    return vnsensor.append_blank() &&
           vnsensor.replace("humoffset", record.channel_number(3, "caloff")) &&
           vnsensor.replace("humgain", record.channel_number(3, "calgain")) &&
           vnsensor.replace("presoffset", record.channel_number(5, "caloff")) &&
           vnsensor.replace("presgain", record.channel_number(5, "calgain")) &&
           vnsensor.replace("date", today) && vnsensor.flush();
}

} // namespace zelk
