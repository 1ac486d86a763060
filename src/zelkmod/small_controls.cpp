/*
 * Converts between ticks and the bit masks kept in records, looks codes up in catalogues and runs
 * the logger download. read_mode_row delivers a channel's stored mode byte in the form that
 * mode_to_kinds takes apart and kinds_to_mode builds. dl_process::process fetches, tells the host
 * or the user the outcome and then emits processed; its other operations only show that they were
 * called.
 */
#include "zelkmod/small_controls.h"

#include "app/app.h"
#include "app/status_display.h"
#include "platform/dbf/table.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

namespace zelk {

// Tick 0 is the lowest bit: ticks 0 and 3 give 1 + 8 = 9.
int ticks_to_byte(const std::array<bool, 8>& ticks) {
    int value = 0;
    for (int i = 0; i < 8; ++i)
        if (ticks[size_t(i)]) value |= 1 << i;
    return value;
}

std::array<bool, 8> byte_to_ticks(int value) {
    std::array<bool, 8> ticks{};
    for (int i = 0; i < 8; ++i)
        ticks[size_t(i)] = value & (1 << i);
    return ticks;
}

// Ticks 0 to 7 fill value2 and 8 to 15 fill value3, so tick 9 sets bit 1 of value3, worth 2.
EventMasks ticks_to_masks(const std::array<bool, 16>& ticks) {
    EventMasks m;
    for (int i = 0; i < 8; ++i) {
        if (ticks[size_t(i)]) m.value2 |= 1 << i;
        if (ticks[size_t(i + 8)]) m.value3 |= 1 << i;
    }
    return m;
}

std::array<bool, 16> masks_to_ticks(int value2, int value3) {
    std::array<bool, 16> ticks{};
    for (int i = 0; i < 8; ++i) {
        ticks[size_t(i)] = value2 & (1 << i);
        ticks[size_t(i + 8)] = value3 & (1 << i);
    }
    return ticks;
}

std::optional<QByteArray> code_name(const char* alias, qint64 code) {
    dbf::Table* t = zelk2_table(alias);
    const int f = t ? t->field_index("code") : -1;
    // A successful locate leaves the table on the match, which is where the name is then read.
    if (f < 0 || !t->locate([&](const dbf::RecordView& r) { return qint64(r.number(f)) == code; }))
        return std::nullopt;
    return t->get("name").text().trimmed();
}

const char* comparison_text(int value2) {
    return value2 == 1 ? kLessThan : kGreaterThan;
}

// Any text but kLessThan counts as greater than, as any value but 1 does in comparison_text.
int comparison_value(const QByteArray& text) {
    return text == kLessThan ? 1 : 2;
}

// Maximum is bit 7 and minimum bit 6, so the order here is not bit order: 0xA0 means average and
// maximum.
ReadingKinds mode_to_kinds(int mode) {
    return {bool(mode & 0x10), bool(mode & 0x20), bool(mode & 0x80), bool(mode & 0x40)};
}

int kinds_to_mode(const ReadingKinds& k) {
    return (k.point ? 16 : 0) + (k.average ? 32 : 0) + (k.maximum ? 128 : 0) + (k.minimum ? 64 : 0);
}

ModeRow read_mode_row(int channel) {
    ModeRow row;
    dbf::Table* m1 = zelk2_table("master1");
    dbf::Table* m2 = zelk2_table("master2");
    dbf::Table* types = zelk2_table("logtype");
    if (!m1 || !m2 || !types || m1->eof()) return row;
    const qint64 type = m1->get("logtype").integer();
    const int f = types->field_index("logtypenum");
    const bool known = f >= 0 && types->locate([&](const dbf::RecordView& r) {
        return qint64(r.number(f)) == type;
    });
    // An unknown logger type has 0 channels, so no channel from 1 up is shown.
    const qint64 channels = known ? types->get("channels").integer() : 0;
    if (channel > channels) return row;
    // Channel 7 reads the fields C07long, C07probe and C07mode.
    const QByteArray c = "C" + num_to_str2(channel);
    row.shown = true;
    row.label = "Ch " + QByteArray::number(channel) + " " + m2->get(c + "long").text().trimmed();
    row.probe = m2->get(c + "probe").integer();
    const QByteArray mode = m2->get(c + "mode").text();
    // Where char is signed, a byte with the maximum bit set would turn negative without the cast.
    row.stored = mode.isEmpty() ? 0 : quint8(mode[0]);
    return row;
}

namespace {

void called(const char* operation) {
    app().display().message_box(QByteArray("dl_process.") + operation + " was called", "",
                                MessageIcon::None);
}

} // namespace

void dl_process::process() {
    // dltype 0: every sample the logger holds; 1: the samples after the dataset's last.
    last = fetch_zelk2_logger(dltype == 0 ? Zelk2Fetch::All : Zelk2Fetch::Update);
    if (last.ok) {
        // The host may have left show_dataset unset, so it is tested before the call.
        if (const auto& show = zelk2().host.show_dataset) show(last.recno);
    } else {
        app().display().message_box(last.message, "New / Update Data", MessageIcon::Warning);
    }
    // Emitted after a failure too.
    emit processed();
}

void dl_process::connect_logger() {
    called("connect");
}

void dl_process::startlogger() {
    called("startlogger");
}

void dl_process::zero_pressure() {
    called("zero_pressure");
}

} // namespace zelk
