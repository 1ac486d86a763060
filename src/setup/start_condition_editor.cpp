/*
 * Translates between a start condition as the user sees it (channel, direction, value) and the
 * three bytes stored in the record. User events change the state and then run process, which
 * stores the bytes once the value has passed its checks; display goes the other way. A channel's
 * scaling and its negco setting must be applied alike in both directions.
 */
#include "setup/start_condition_editor.h"

#include "app/app.h"
#include "app/status_display.h"

namespace zelk {

StartConditionEditor::StartConditionEditor(RegistryRecord record, dbf::Table& probes)
    : record_(record), probes_(&probes), channels_(start_condition_channels(record)) {
    display();
}

QByteArray StartConditionEditor::units() const {
    return channels_[row_].units;
}

void StartConditionEditor::display() {
    const QByteArray bytes = record_.bytes("startcond");
    for (int k = 0; k < 3; ++k)
        data_[size_t(k)] = k < bytes.size() ? quint8(bytes[k]) : 0;
    const StartCondition sc = decode_startcond(bytes);
    if (!sc.set) return;
    row_ = list_row_of_channel(channels_, sc.channel);
    if (channels_[row_].probe_code == 0) return; // the channel is no longer fitted
    const ConditionChannel c = condition_channel(channels_[row_], *probes_, ap());
    value_ = condition_value(c, sc.count);
    // With negco true the raw count runs against the value, so a set flag then means "Below". The
    // test in process is the exact reverse of this one.
    above_ = sc.flag != c.negco();
}

bool StartConditionEditor::process() {
    const StartConditionChannel& row = channels_[row_];
    if (row.channel == 0) return true; // "No Condition": nothing to store
    // Channel 5 gives 4 | 0x80 = 0x84; the comparison bit makes it 0xA4.
    data_[0] = (row.channel - 1) | 0x80;
    const ConditionChannel c = condition_channel(row, *probes_, ap());
    if (c.scale_gain == 0) {
        refuse(zero_scale_gain_text(row.name), kZeroScaleGainTitle);
        return false;
    }
    set_condition_context(c);
    // Scaling is undone before the search: value 50 with offset 10 and gain 2 looks for 20. The
    // zero gain check above keeps this division valid.
    const std::optional<double> count =
        threshold_count(c, (value_ - c.scale_offset) / c.scale_gain, 100);
    if (!count) {
        refuse(out_of_range_text(value_, row.name), kOutOfRangeTitle);
        return false;
    }
    refusal_.clear();
    const int whole = threshold_bytes_count(*count);
    // Low byte first: a count of 700 is stored as 188 and 2, since 2 * 256 + 188 = 700.
    data_[1] = whole % 256;
    data_[2] = whole / 256;
    if (above_ != c.negco()) data_[0] |= 0x20; // the bit describes the raw count
    QByteArray startcond(3, '\0');
    for (int k = 0; k < 3; ++k)
        startcond[k] = char(data_[size_t(k)]);
    record_.set("startcond", dbf::Value(startcond));
    return true;
}

void StartConditionEditor::refuse(const QByteArray& text, const char* title) {
    refusal_.refuse(row_, above_, value_, text, title, focus_value);
}

void StartConditionEditor::choose_row(int row) {
    if (row < 0 || row >= channels_.size()) return;
    row_ = row;
    if (channels_[row].channel != 0) {
        process();
        return;
    }
    // "No Condition" clears the working state, while the record keeps its stored startcond.
    value_ = 0;
    data_ = {};
}

void StartConditionEditor::choose_direction(bool above) {
    above_ = above;
    process();
}

void StartConditionEditor::leave_value(double value) {
    value_ = value;
    process();
}

QByteArray StartConditionEditor::byte_dump() const {
    QByteArrayList hex, dec, chars;
    // The character row comes from the record and the number rows from data_, so they can differ
    // after a refused value.
    const QByteArray stored = record_.bytes("startcond");
    for (int k = 0; k < 3; ++k) {
        const int d = data_[size_t(k)];
        hex << QByteArray::number(d & 0xff, 16).toUpper().rightJustified(2, '0');
        dec << QByteArray::number(d).rightJustified(3, ' ');
        chars << stored.mid(k, 1);
    }
    return hex.join("   ") + "\r" + dec.join(" ") + "\r" + chars.join("      ");
}

void StartConditionEditor::show_byte_dump() const {
    app().display().message_box(byte_dump(), kByteDumpTitle, MessageIcon::Warning);
}

} // namespace zelk
