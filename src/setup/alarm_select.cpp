/*
 * Keeps one alarm condition as editable state (list row, direction, value and ten tick boxes) and
 * converts it to and from four bytes. display() decodes the record's `alarms` into that state; the
 * user events change the state and, with a channel chosen, go through process(), which encodes it
 * into data_ or refuses and leaves data_ as it was. The condition's bit in `alarmdir` is written
 * straight to the record, and show_clear_alarm_box() reads it back to tick Check10. Row 0 is "No
 * Alarm" with channel 0, and channels_ keeps at least that row, so channels_[row_] needs no test
 * for an empty list.
 */
#include "setup/alarm_select.h"

#include "app/app.h"
#include "app/status_display.h"

namespace zelk {

namespace {

AlarmChannel alarm_channel(const RegistryRecord& r, int n) {
    AlarmChannel c;
    static_cast<StartConditionChannel&>(c) = start_condition_channel(r, n);
    c.mode = int(r.channel_integer(n, "modes"));
    return c;
}

} // namespace

// A row's place in the list is not its channel number, because only channels with a nonzero probe
// byte get a row. The channel number comes from the byte's place: a nonzero `rprobes` byte at
// index 2 gives channel 16 + 2 = 18.
QList<AlarmChannel> alarm_channels(const RegistryRecord& record) {
    QList<AlarmChannel> list;
    AlarmChannel none;
    none.name = "No Alarm";
    none.units = " ";
    list.append(none);
    const auto fitted = [&](const char* field, int first) {
        const QByteArray probes = record.bytes(field);
        // Stops at 15 channels or at the end of a shorter field, so missing bytes count as no
        // probe fitted.
        for (int k = 0; k < 15 && k < probes.size(); ++k)
            if (probes[k] != 0) list.append(alarm_channel(record, first + k));
    };
    fitted("probes", 1);
    if (record.logical("hasremote")) fitted("rprobes", 16);
    return list;
}

// The lines are joined with a bare carriage return, and the channel name is trimmed so that its
// padding does not split the sentence.
QByteArray not_logged_text(const QByteArray& long_name) {
    const QByteArrayList lines = {"This channel is not presently selected for logging",
                                  "",
                                  "If you require an Alarm condition on this channel",
                                  "it must be selected for logging",
                                  "",
                                  "To do this - select the 'Start Logger' tab and set ",
                                  long_name.trimmed() + " to log Point, Average, Maximum",
                                  "or Minimum",
                                  "",
                                  "You will then need to start the logger for the Alarm",
                                  "Conditions to take effect"};
    return lines.join('\r');
}

// The number is clamped to 1-6 because it becomes a bit position and a byte offset. An empty list
// is replaced by one built from the record, so row 0 exists before Refresh() reads it.
AlarmSelect::AlarmSelect(RegistryRecord record, dbf::Table& probes, QList<AlarmChannel> channels,
                         int alarmnumber)
    : record_(record), probes_(&probes), channels_(std::move(channels)),
      alarmnumber_(std::clamp(alarmnumber, 1, 6)) {
    if (channels_.isEmpty()) channels_ = alarm_channels(record_);
    caption1_ = record_.text("alarm1name").trimmed();
    caption2_ = record_.text("alarm2name").trimmed();
    check_state(9).shown = false; // the computer alarm travels through unchanged
    check_state(10).shown = false;
    tick_own_mask();
    Refresh();
}

// Goes back to row 0, since the old row number may mean another channel, or none, in the new list.
void AlarmSelect::set_channels(QList<AlarmChannel> channels) {
    channels_ = channels.isEmpty() ? alarm_channels(record_).mid(0, 1) : std::move(channels);
    row_ = 0;
    units_ = channels_[0].units;
}

// Boxes 3 to 8 stand for conditions 1 to 6, so condition 3 owns Check5. Being read-only, it is
// passed over by set_check() and its bit goes into each encoding.
void AlarmSelect::tick_own_mask() {
    AlarmCheck& own = check_state(2 + alarmnumber_);
    own.ticked = true;
    own.read_only = true;
}

bool AlarmSelect::alarmdir_bit() const {
    const QByteArray dir = record_.bytes("alarmdir");
    return !dir.isEmpty() && (quint8(dir[0]) & (1 << (alarmnumber_ - 1)));
}

// leftJustified with truncation makes the field exactly one byte, so an empty field can be
// indexed. The other five conditions' bits are kept: condition 3 changes only 0x04.
void AlarmSelect::set_alarmdir_bit(bool set) {
    QByteArray dir = record_.bytes("alarmdir").leftJustified(1, '\0', true);
    const quint8 bit = quint8(1 << (alarmnumber_ - 1));
    dir[0] = char(set ? quint8(dir[0]) | bit : quint8(dir[0]) & ~bit);
    record_.set("alarmdir", dbf::Value(dir));
}

// Offered only when the record has `has_areset` and at least one output is ticked. The tick is the
// inverse of the `alarmdir` bit, so any change to that bit must come before this call.
void AlarmSelect::show_clear_alarm_box() {
    AlarmCheck& clear = check_state(10);
    if (!record_.logical("has_areset")) return;
    if (check(1).ticked || check(2).ticked) {
        clear.shown = true;
        clear.enabled = true;
        clear.ticked = !alarmdir_bit();
    } else {
        clear.shown = false;
        clear.enabled = false;
    }
}

void AlarmSelect::display() {
    const QByteArray alarms = record_.bytes("alarms");
    // Each condition has four bytes in a row: condition 3 starts at byte 8. Bytes beyond the end
    // of a short field are read as 0.
    const int first = 4 * (alarmnumber_ - 1);
    for (int k = 0; k < 4; ++k)
        data_[size_t(k)] = first + k < alarms.size() ? quint8(alarms[first + k]) : 0;
    // Bit 7 marks a condition in use. First byte 0xA4 has bit 7 set, channel 4 + 1 = 5 and the raw
    // comparison bit 0x20. With bit 7 clear the row stays as it was, normally row 0 from
    // set_channels().
    if (data_[0] & 0x80) {
        row_ = list_row_of_channel(channels_, (data_[0] & 0x1f) + 1);
        controls_enabled_ = true;
        for (int n = 1; n <= 9; ++n)
            check_state(n).enabled = true;
        check_state(1).ticked = data_[3] & 0x80;
        check_state(2).ticked = data_[3] & 0x40;
        for (int bit = 0; bit < 6; ++bit)
            check_state(3 + bit).ticked = data_[3] & (1 << bit);
        check_state(9).ticked = data_[0] & 0x40;
        // The loop above has just overwritten all six mask ticks from the stored byte, so the
        // condition's own tick is set again.
        tick_own_mask();
        if (channels_[row_].probe_code == 0) return; // the channel is no longer fitted
        const ConditionChannel c = condition_channel(channels_[row_], *probes_, ap());
        value_ = condition_value(c, data_[1] + 256 * data_[2]);
        // The stored bit compares raw counts. For a probe whose count falls as the value rises
        // (negco) the direction turns round, so a set bit then shows as "Less Than".
        greater_ = ((data_[0] & 0x20) != 0) != c.negco();
        show_clear_alarm_box();
    }
    units_ = channels_[row_].units;
}

void AlarmSelect::process() {
    const AlarmChannel& row = channels_[row_];
    if (row.channel == 0) return;
    const ConditionChannel c = condition_channel(row, *probes_, ap());
    // The value is divided by this gain below, so 0 has to be turned away first.
    if (c.scale_gain == 0) {
        refuse(zero_scale_gain_text(row.name), kZeroScaleGainTitle);
        return;
    }
    set_condition_context(c);
    // The user's scaling is undone before the search: with scale offset 10 and gain 2, a value of
    // 50 is looked up as 20.
    const std::optional<double> count =
        threshold_count(c, (value_ - c.scale_offset) / c.scale_gain, 1000);
    if (!count) {
        // Not stored at the end of the range, where the logger would compare with a count the
        // sensor never gives: the condition keeps its last good bytes.
        refuse(out_of_range_text(value_, row.name), kOutOfRangeTitle);
        return;
    }
    refusal_.clear();
    const int whole = threshold_bytes_count(*count);
    // Built in a local array and copied to data_ only when complete. Channel 5 gives 0x84, or 0xA4
    // with the raw comparison bit; a count of 1000 is stored as 232 and 3, since 3 * 256 + 232 =
    // 1000.
    std::array<int, 4> d{};
    d[0] = (row.channel - 1) | 0x80;
    d[1] = whole % 256;
    d[2] = whole / 256;
    if (greater_ != c.negco()) d[0] |= 0x20; // the bit describes the raw count
    if (check(1).ticked) d[3] |= 0x80;
    if (check(2).ticked) d[3] |= 0x40;
    for (int bit = 0; bit < 6; ++bit)
        if (check(3 + bit).ticked) d[3] |= 1 << bit;
    if (check(9).ticked) d[0] |= 0x40;
    data_ = d;
    show_clear_alarm_box();
}

void AlarmSelect::refuse(const QByteArray& text, const char* title) {
    refusal_.refuse(row_, greater_, value_, text, title, focus_value);
}

void AlarmSelect::Refresh() {
    // Check10 is left out of the loop because show_clear_alarm_box() and choose_row() decide its
    // state.
    controls_enabled_ = channels_[row_].channel != 0;
    for (int n = 1; n <= 9; ++n)
        check_state(n).enabled = controls_enabled_;
}

void AlarmSelect::choose_row(int row) {
    // Ignores -1, which a combo box gives when it has no current entry.
    if (row < 0 || row >= channels_.size()) return;
    row_ = row;
    Refresh();
    units_ = channels_[row].units;
    if (channels_[row].channel != 0) {
        process();
        // A mode byte whose low four bits are all 0, such as 0x10, logs no reading. The condition
        // is still encoded; the box only informs.
        if ((channels_[row].mode & 0x0f) == 0)
            app().display().message_box(not_logged_text(channels_[row].name), kNotLoggedTitle,
                                        MessageIcon::Information);
        // process() may have ticked Check10 from the old `alarmdir` bit, so the tick is removed
        // here, after it, together with setting the bit.
        check_state(10).ticked = false;
        set_alarmdir_bit(true);
        return;
    }
    // "No Alarm" does not go through process(), which returns at once for channel 0, so the four
    // bytes are zeroed here directly.
    check_state(1).ticked = false;
    check_state(2).ticked = false;
    value_ = 0;
    data_ = {};
    if (record_.logical("has_areset")) {
        AlarmCheck& clear = check_state(10);
        clear.shown = false;
        clear.enabled = false;
        clear.ticked = false;
        set_alarmdir_bit(false);
    }
}

void AlarmSelect::choose_direction(bool greater) {
    greater_ = greater;
    process();
}

void AlarmSelect::leave_value(double value) {
    value_ = value;
    process();
}

void AlarmSelect::set_check(int number, bool ticked) {
    if (number < 1 || number > 10) return;
    AlarmCheck& box = check_state(number);
    if (box.read_only) return;
    box.ticked = ticked;
    // Stored before process(), which reads the bit back and would otherwise undo the new tick.
    if (number == 10) set_alarmdir_bit(!ticked);
    process();
}

QByteArray AlarmSelect::bytes() const {
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = char(data_[size_t(k)]);
    return b;
}

QByteArray AlarmSelect::data_text(int k) const {
    return QByteArray::number(data_[size_t(std::clamp(k, 1, 4) - 1)], 16)
        .toUpper()
        .rightJustified(2, '0');
}

} // namespace zelk
