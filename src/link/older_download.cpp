/*
 * Receives the byte stream of an older logger into a shared buffer, checks it, and turns it into
 * rows of the active dataset table. The receiving step cuts the buffer down to the data bytes, and
 * the decoder relies on this because it works out the number of samples from the buffer's length.
 * Column widths, equations and coefficients come from the channel maps in the application's public
 * state, so those must be set before decoding. Equation inputs other than x also go through that
 * state and are overwritten for each converted column.
 */
#include "link/older_download.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "link/checksum.h"
#include "link/command.h"
#include "link/download_tables.h"
#include "link/sample_decoding.h"
#include "link/serial_transport.h"
#include "logger_model/equations.h"
#include "logger_model/logger_family.h"
#include "logger_model/probe_equations.h"
#include "platform/clock.h"
#include "platform/expr/expr.h"
#include "platform/wait.h"

#include <cmath>
#include <optional>

namespace zelk {

namespace {

constexpr qint64 kSilenceMs = 1000; // the stream has ended after one second without a byte
// Lies above 65535, the largest number two bytes can hold, so an unscaled two-byte value cannot be
// mistaken for it.
constexpr qint64 kNoReading = 65538;
constexpr qint64 kType25Floor = 6500; // type 25 readings below this are no reading

QByteArray whole_percent(double value) {
    return QByteArray::number(qint64(std::floor(value)));
}

void show_receive_progress(qint64 count) {
    const Publics& p = app().publics;
    // Bytes arrive in groups, so count may step over an exact hundred. Accepting remainders 0 to 4
    // catches more of those steps while still limiting screen updates: a step from 98 to 103
    // shows, one from 98 to 107 does not.
    if (count % 100 >= 5) return;
    const qint64 totsamples = app().tables().field("master", "totsamples").toLongLong();
    if (p.znkwsamplelength > 0 && totsamples > 0)
        message_display(
            "Downloading..." +
            whole_percent(double(count) / double(p.znkwsamplelength) / double(totsamples) * 100.0) +
            "%");
    else
        message_display("Downloading..." + QByteArray::number(count) + " bytes");
}

} // namespace

// For the bytes 200 and 100 the sum is 300, the remainder 44 and the result 211. A count beyond
// the vector's end is cut to its size.
int older_checksum(const std::vector<int>& bytes, size_t count) {
    qint64 sum = 0;
    for (size_t i = 0; i < count && i < bytes.size(); ++i)
        sum += bytes[i];
    return int(255 - sum % 256);
}

bool GetKWZNdata() {
    Publics& p = app().publics;
    Exchange exchange;
    SerialTransport& t = exchange.t();
    Clock& clock = current_clock();

    // The buffer gets its full size here so that the loop can store by index. It is cut to the
    // received length before returning, on failure as well.
    p.kwznrawdata.assign(kKwznRawDataBytes, 0);
    t.ClearSerialBuff();
    // Set in advance and replaced by the text of a failure, so the one display call at the end
    // serves both outcomes.
    p.errormessage = "Download Successful";
    qint64 sum = 0, count = 0;
    bool ok = true;
    bool overflow = false;
    int last_two[2] = {0, 0}; // the newest two bytes, also past the buffer's end

    if (!ping_sequence(t) || !ping_command(t, 'D', "Read Data Not Acknowledged")) {
        ok = false;
    } else {
        // The one-second limit already runs before the first byte, so a logger that acknowledges
        // "D" and then stays silent ends as "Data Too Short0"-style text with its count.
        qint64 noted = clock.elapsed_ms();
        for (;;) {
            const QByteArray got = t.GetSerialStr();
            for (char c : got) {
                const int byte = quint8(c);
                // Bytes past the end are not stored but still counted, so the error text gives the
                // length really received. The capacity includes the two trailing bytes.
                if (count < kKwznRawDataBytes)
                    p.kwznrawdata[size_t(count)] = byte;
                else
                    overflow = true;
                sum += byte;
                last_two[0] = last_two[1];
                last_two[1] = byte;
                ++count;
            }
            if (!got.isEmpty()) noted = clock.elapsed_ms();
            show_receive_progress(count);
            const qint64 left = kSilenceMs - (clock.elapsed_ms() - noted);
            if (left <= 0) break;
            wait_until(
                clock, [&t] { return t.inbuffercount() > 0; }, left);
            // The input is looked at once more after the wait, so a byte arriving just as the time
            // runs out is still read in another round.
            if (t.inbuffercount() == 0 && clock.elapsed_ms() - noted >= kSilenceMs) break;
        }
        message_display("Downloaded Finished");
        if (count < 2) {
            p.errormessage = "Data Too Short" + wide10(count);
            ok = false;
        } else if (overflow) {
            p.errormessage = "Data Too Long" + wide10(count);
            ok = false;
        } else {
            // The running sum includes the two trailing bytes, as the end is known only after the
            // silence. Data 10 and 20 followed by 225 and 13 sum to 268; taking off 225 and 13
            // leaves 30, and 255 - 30 = 225 matches the check byte.
            const qint64 data_sum = sum - last_two[0] - last_two[1];
            const qint64 expected = 255 - data_sum % 256;
            const qint64 logger = last_two[0]; // the second-to-last byte
            if (logger != expected) {
                p.errormessage = "Checksum Failed " + wide10(logger) + " " + wide10(expected);
                ok = false;
            }
        }
    }
    message_display(p.errormessage);
    pump_events();
    // The clamp covers a failed ping or a single byte, where count - 2 is negative, and an
    // overflow, where it may exceed the capacity. After a checksum failure the data bytes stay in
    // the buffer.
    p.kwznrawdata.resize(size_t(std::clamp<qint64>(count - 2, 0, kKwznRawDataBytes)));
    return ok;
}

// High 1 and low 2 make 258, which is kept, doubled to 516 or multiplied to 4128 depending on the
// type. A single byte normally becomes the high byte, so 100 gives 25600; channel 2 of type 22
// keeps it as 100.
qint64 older_raw_value(int logtype, int column, const OlderColumn& c, int high, int low) {
    qint64 raw;
    if (c.two_bytes) {
        const qint64 v = qint64(high) * 256 + low;
        if (has_scaled_units(logtype) || (logtype == 23 && column == 1))
            raw = v;
        else if (logtype == 25)
            raw = v * 2;
        else
            raw = v * 16;
    } else if (logtype == 22 && c.channel == 2) {
        raw = high;
    } else {
        raw = qint64(high) * 256;
    }
    // The floor applies after scaling: for a doubled value 3249 gives 6498 and counts as no
    // reading, while 3250 gives 6500 and is kept.
    if (logtype == 25 && raw < kType25Floor) raw = kNoReading;
    return raw;
}

bool ProcessKWZNData() {
    Publics& p = app().publics;
    const std::vector<int>& data = p.kwznrawdata;
    const qint64 total = qint64(data.size());
    dbf::Table* active = active_table();
    if (!active) {
        p.errormessage = kNoActiveFile;
        app().display().message_box(kNoActiveFile, "Zelk7", MessageIcon::None);
        return false;
    }
    const std::optional<LoggerTables> tables = logger_tables();
    if (!tables) return false;
    const RegistryRecord record = tables->record();
    const int logtype = int(record.integer("logtype"));
    const qint64 totsamples = record.integer("totsamples");
    const DecodePlan times = decode_plan(record); // lastprog + start, period

    // The last entry of outchmap is not used as a column. The test for an empty map is needed
    // because subtracting 1 from an unsigned zero would wrap to a huge count.
    const size_t columns =
        p.outchmap.empty() ? 0 : std::min(p.outchmap.size() - 1, p.outchprams.size());
    std::vector<OlderColumn> cols(columns);
    std::vector<qint64> offset(columns);
    qint64 length = 0;
    // Columns lie one after another within a sample. A first column of two bytes and a second of
    // one get offsets 0 and 2 and a length of 3, so 1000 data bytes hold 333 samples and the last
    // byte is ignored.
    for (size_t k = 0; k < columns; ++k) {
        cols[k].channel = p.outchprams[k][0].toInt();
        cols[k].two_bytes = p.outchmap[k] == 12;
        offset[k] = length;
        length += cols[k].two_bytes ? 2 : 1;
    }
    const qint64 samples = length > 0 ? total / length : 0;

    // Equations, compiled once.
    struct Conversion {
        expr::Expression first, second;
        bool has_first = false, has_second = false;
        double co, cg, so, sg;
        int comp1, comp2;
    };
    std::vector<Conversion> conv(columns);
    for (size_t k = 0; k < columns; ++k) {
        const VariantRow& row = p.outchprams[k];
        Conversion& c = conv[k];
        const QByteArray e1 = row[6].toByteArray().trimmed(), e2 = row[7].toByteArray().trimmed();
        auto compile = [](const QByteArray& text) {
            return expr::Expression::compile(
                std::string_view(text.constData(), size_t(text.size())), equations().scope(),
                {"x"});
        };
        // Text of at most one character after trimming counts as no equation, and x passes through
        // that stage unchanged.
        if ((c.has_first = e1.size() > 1)) c.first = compile(e1);
        if ((c.has_second = e2.size() > 1)) c.second = compile(e2);
        c.co = row[2].toDouble();
        c.cg = row[3].toDouble();
        c.so = row[9].toDouble();
        c.sg = row[10].toDouble();
        c.comp1 = row[4].toInt();
        c.comp2 = row[5].toInt();
    }
    auto fault = [](int which, int column, const std::string& error) {
        const QByteArray text =
            equation_fault_text(which, column, QByteArray::fromStdString(error));
        app().publics.errormessage = text;
        if (!app().publics.this_is_a_revo_op)
            app().display().message_box(text, "Zelk7", MessageIcon::None);
    };

    // The compensation store: the latest x of each column, empty until it has one.
    std::vector<std::optional<double>> store(columns);
    // Column numbers count from 1; zero, a number out of range or a column without a value yet
    // gives 0.0. The store is not cleared between samples, so a column without a reading leaves
    // its earlier x in use.
    const auto comp_of = [&](int column) {
        if (column < 1 || size_t(column) > columns || !store[size_t(column - 1)]) return 0.0;
        return *store[size_t(column - 1)];
    };
    const bool reverse = converts_samples_reversed(logtype);

    // Rows are collected in memory first, so the active table keeps its old contents until every
    // sample has been converted.
    StagedRows rows{int(columns)};
    rows.reserve(samples);
    std::vector<qint64> raw(columns);
    std::vector<double> si(columns);
    for (qint64 n = 1; n <= samples; ++n) {
        const qint64 at = (n - 1) * length;
        for (size_t k = 0; k < columns; ++k) {
            const int high = data[size_t(at + offset[k])];
            const int low = cols[k].two_bytes ? data[size_t(at + offset[k] + 1)] : 0;
            raw[k] = older_raw_value(logtype, int(k + 1), cols[k], high, low);
        }
        for (size_t i = 0; i < columns; ++i) {
            // A column must be converted after the one that compensates it, or it would use that
            // column's x from an earlier sample. With two columns, the reversed order handles
            // index 1 and then 0.
            const size_t k = reverse ? columns - 1 - i : i;
            if (raw[k] == kNoReading) {
                si[k] = kNoData;
                continue;
            }
            const Conversion& c = conv[k];
            double x = double(raw[k]);
            p.a = comp_of(c.comp1);
            p.b = comp_of(c.comp2);
            p.co = c.co;
            p.cg = c.cg;
            p.so = c.so;
            p.sg = c.sg;
            // The second equation works on the result of the first. When either fails, x keeps the
            // value it had before that equation.
            if (c.has_first) {
                const expr::Evaluation r = c.first.evaluate({&x, 1});
                if (r.ok())
                    x = r.value;
                else
                    fault(1, int(k + 1), r.error);
            }
            if (c.has_second) {
                const expr::Evaluation r = c.second.evaluate({&x, 1});
                if (r.ok())
                    x = r.value;
                else
                    fault(2, int(k + 1), r.error);
            }
            p.x = x;
            // The store takes x before gain and offset, so compensation does not use the final
            // units. With x = 20, sg = 1.8 and so = 32, the store holds 20 and the row gets 68.
            store[k] = x;
            si[k] = x * c.sg + c.so;
        }
        rows.begin_row(n, times.time_of(n));
        for (size_t k = 0; k < columns; ++k)
            rows.add_reading(raw[k], si[k]);
        if (n % 50 == 0) {
            // The value 101 forces the plain sample count when totsamples is unknown; the same
            // happens once n passes totsamples.
            const double pct = totsamples > 0 ? double(n) / double(totsamples) * 100.0 : 101.0;
            message_display(pct > 100 ? "Processing..." + QByteArray::number(n) + " samples"
                                      : "Processing..." + whole_percent(pct) + "%");
        }
    }

    // A row that does not fit is stored as the engine stores it; the decode is not stopped.
    active->zap();
    append_staged_rows(*active, rows);
    active->flush();
    return true;
}

bool CommandProcessData() {
    if (!logger_tables()) return false;
    // Tested before decoding because the decoder empties the active table; a refused record leaves
    // it untouched.
    if (is_current_generation(current_logtype())) {
        app().publics.errormessage = "Not an older-generation dataset";
        return false;
    }
    return ProcessKWZNData();
}

} // namespace zelk
