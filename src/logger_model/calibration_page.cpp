/*
 * Decodes calibration pages read from a logger into the registry record's channel fields, and
 * builds such pages back from a record. calibration_pages decides which pages a record has;
 * ConvertRawdata123toMaster checks that they all arrived before it writes, then decode_block
 * stores each block, followed by weather_station_rule where that applies. build_calibration_page
 * uses the same block offsets in the other direction, so the two must change together. Failed
 * field writes collect in the record and are turned into errormessage at the end of the decode.
 */
#include "logger_model/calibration_page.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/codecs.h"
#include "logger_model/logger_family.h"

#include <algorithm>

namespace zelk {

namespace {

// Offsets within a channel block.
constexpr int kLong = 0, kShort = 16, kCalOff = 22, kCalGain = 26, kScOff = 30, kScGain = 34,
              kUnits = 38, kTail = 44;

double float_at(const QByteArray& block, int offset) {
    return getfloat(StringToInt(byte_slice(block, offset, 4)));
}

// The cast matters where char is signed: an erased byte would read as -1 instead of 255 and pass
// the upper-bound checks in decode_block.
int byte_at(const QByteArray& b, int offset) {
    return quint8(b[offset]);
}

void decode_block(const QByteArray& block, int page, int n, bool vr4, RegistryRecord& r) {
    r.set_channel(n, "long", block.mid(kLong, 16));
    r.set_channel(n, "short", block.mid(kShort, 6));
    r.set_channel(n, "caloff", float_at(block, kCalOff));
    r.set_channel(n, "calgain", float_at(block, kCalGain));
    r.set_channel(n, "scloff", float_at(block, kScOff));
    r.set_channel(n, "sclgain", float_at(block, kScGain));
    r.set_channel(n, "units", block.mid(kUnits, 6));
    if (vr4) {
        // An erased page holds 255s: no channel has such a number, nor such decimals.
        const auto channel = [](int v) { return v <= 30 ? v : 0; };
        r.set_channel(n, "comp1", channel(byte_at(block, kTail)));
        r.set_channel(n, "comp2", channel(byte_at(block, kTail + 1)));
        if (byte_at(block, kTail + 2) <= 9) r.set_channel(n, "dp", byte_at(block, kTail + 2));
    } else {
        const int both = byte_at(block, kTail);
        const int shift = page >= 5 ? 15 : 0;
        // A nibble of 0 means no channel and must not be shifted: on page 5 a byte of 0x21 gives
        // comp1 = 16 and comp2 = 17, while 0x01 gives 16 and 0.
        const auto channel = [shift](int nibble) { return nibble ? nibble + shift : 0; };
        r.set_channel(n, "comp1", channel(both & 0x0f));
        r.set_channel(n, "comp2", channel(both >> 4));
    }
}

// The weather stations' own program keeps calibration and scale its own way.
void weather_station_rule(RegistryRecord& r, int n) {
    r.set_channel(n, "scloff", 0.0);
    r.set_channel(n, "sclgain", 1.0);
    // Flips the sign of the offset decode_block has just stored, so the rule must run once after
    // each decode; a second run would flip it back. Channel 11's fixed values come afterwards
    // because they replace this result.
    r.set_channel(n, "caloff", -r.channel_number(n, "caloff"));
    if (n == 11) {
        r.set_channel(n, "caloff", 0.0);
        r.set_channel(n, "calgain", 0.000092474);
    }
    if (n == 12) r.set_channel(n, "probe", 44);
}

void put(QByteArray& page, int offset, const QByteArray& bytes) {
    page.replace(offset, bytes.size(), bytes);
}

// The final true also cuts text longer than the width, so a long name cannot spill into the next
// field of the block.
QByteArray text_field(const RegistryRecord& r, int n, const char* word, int width) {
    return r.channel_text(n, word).leftJustified(width, ' ', true);
}

QByteArray float_bytes(double v) {
    return IntToStr4(makefloat(v));
}

int byte_value(qint64 v) {
    return int(std::clamp<qint64>(v, 0, 255));
}

} // namespace

std::vector<int> calibration_pages(qint64 logtype, int numofch, bool hasremote, bool is_vr4) {
    std::vector<int> pages;
    // Page 2 is the least result, even for 0 channels. The + 4 below rounds up: 12 channels give 1
    // + 16 / 5 = 4, so pages 2 to 4.
    int last = 2;
    if (is_vr4)
        last = std::clamp(1 + (numofch + 4) / 5, 2, 7);
    else if (is_multichannel(logtype))
        last = hasremote ? 7 : 4;
    for (int p = 2; p <= last; ++p)
        pages.push_back(p);
    if (!is_vr4 && is_multichannel(logtype) && hasremote) pages.push_back(kModemPage);
    return pages;
}

std::vector<int> calibration_pages(const RegistryRecord& record, dbf::Table& logtype) {
    const qint64 type = record.integer("logtype");
    return calibration_pages(type, int(record.integer("numofch")), record.logical("hasremote"),
                             IsVr4(type, logtype));
}

bool ConvertRawdata123toMaster(const std::vector<QByteArray>& raw_data, RegistryRecord& record,
                               Catalogues& catalogues) {
    const qint64 type = record.integer("logtype");
    if (is_older_generation(type)) {
        app().publics.errormessage =
            "Logger type " + QByteArray::number(type) + " keeps no calibration pages";
        return false;
    }
    const bool vr4 = IsVr4(type, catalogues.logtype);
    const std::vector<int> pages = calibration_pages(record, catalogues.logtype);
    // All pages are checked before the first field is set, so a short read leaves the record as it
    // was.
    for (const int p : pages) {
        if (size_t(p) > raw_data.size() || raw_data[size_t(p - 1)].size() < kCalPageSize) {
            app().publics.errormessage = "Calibration page " + QByteArray::number(p) +
                                         " is missing or shorter than 256 bytes";
            return false;
        }
    }
    // Drops failures left by earlier writes, so that the test after the loop sees only those of
    // this decode.
    record.clear_failure();
    const bool weather = !vr4 && is_weather_station_type(type) && record.text("lpapp") == "Vindra";
    for (const int p : pages) {
        const QByteArray page = raw_data[size_t(p - 1)].left(kCalPageSize);
        if (p == kModemPage) {
            const char* fields[] = {"alarmdial1", "alarmresp1", "alarmdial2",
                                    "alarmresp2", "alarmdial3", "alarmresp3"};
            for (int k = 0; k < 6; ++k)
                record.set(fields[k], page.mid(30 * k, 30));
            continue;
        }
        for (int b = 0; b < 5; ++b) {
            // Page 4, block 2 gives 5 x 2 + 2 + 1 = channel 13. All five blocks are stored, even
            // when numofch ends within the page.
            const int n = 5 * (p - 2) + b + 1;
            decode_block(page.mid(b * kCalBlockSize, kCalBlockSize), p, n, vr4, record);
            if (weather) weather_station_rule(record, n);
        }
    }
    if (record.failure().isEmpty()) return true;
    app().publics.errormessage =
        "The registry record could not take the calibration: " + record.failure().toLatin1();
    return false;
}

QByteArray build_calibration_page(int page, const RegistryRecord& record, bool vr4_tail) {
    // Zero-filled first, so the unused tail bytes and byte 255, which follows the 5 x 51 block
    // bytes, need no write.
    QByteArray out(kCalPageSize, '\0');
    const int first = 5 * (page - 2) + 1;
    // The older tail's nibbles count channels from the first of the page's own range.
    const int base = page >= 5 ? 15 : 0;
    // Inverse of the shift in decode_block: on page 5 channel 17 becomes 2, while channel 3 gives
    // -12 and is written as 0. The limit of 15 also keeps the value within four bits.
    const auto nibble = [base](qint64 channel) {
        const qint64 v = channel - base;
        return v >= 1 && v <= 15 ? int(v) : 0;
    };
    for (int b = 0; b < 5; ++b) {
        const int n = first + b;
        const int at = b * kCalBlockSize;
        put(out, at + kLong, text_field(record, n, "long", 16));
        put(out, at + kShort, text_field(record, n, "short", 6));
        put(out, at + kCalOff, float_bytes(record.channel_number(n, "caloff")));
        put(out, at + kCalGain, float_bytes(record.channel_number(n, "calgain")));
        put(out, at + kScOff, float_bytes(record.channel_number(n, "scloff")));
        put(out, at + kScGain, float_bytes(record.channel_number(n, "sclgain")));
        put(out, at + kUnits, text_field(record, n, "units", 6));
        const qint64 comp1 = record.channel_integer(n, "comp1");
        const qint64 comp2 = record.channel_integer(n, "comp2");
        if (vr4_tail) {
            out[at + kTail] = char(byte_value(comp1));
            out[at + kTail + 1] = char(byte_value(comp2));
            out[at + kTail + 2] = char(byte_value(record.channel_integer(n, "dp")));
        } else {
            out[at + kTail] = char(nibble(comp1) | (nibble(comp2) << 4));
        }
    }
    return out;
}

} // namespace zelk
