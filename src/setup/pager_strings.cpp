/*
 * Turns the pager page's texts into record fields and back, and sends them to the logger.
 * load_pager_state() picks the layout, trims the field texts and unpacks SMS pairs into a plain
 * number and message; write_pager_strings() packs them again, fills the record and then sends it.
 * Between the two, default_pair() and clear_pair() change only the PagerState. pager_fields() ties
 * boxes to record fields for both directions, with the first string of a pair at index 2 * pair,
 * counting pairs from 0.
 */
#include "setup/pager_strings.h"

#include "app/app.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/write_commands.h"
#include "logger_model/config_build.h"
#include "setup/alarm_page.h"

namespace zelk {

namespace {

constexpr qsizetype kStringField = 30;
constexpr char kCtrlZ = 26;
constexpr char kCr = 13;
constexpr char kSmsCommand[] = "AT+CMGS=\"";
constexpr char kSmsLead[] = "AT\rAT+CMGS=\"";

// Only blanks go: control characters are part of a pager string.
QByteArray trim_blanks(const QByteArray& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == ' ')
        ++start;
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.mid(start, end - start);
}

// The characters of `d` from index `from` up to, not including, its second double quote.
QByteArray up_to_second_quote(const QByteArray& d, qsizetype from) {
    const qsizetype first = d.indexOf('"');
    const qsizetype second = first < 0 ? -1 : d.indexOf('"', first + 1);
    // With fewer than two quotes `second` is -1, which is below the offsets used here, so the
    // result is empty.
    if (second < from) return {};
    return d.mid(from, second - from);
}

bool has_second_quote(const QByteArray& d) {
    const qsizetype first = d.indexOf('"');
    return first >= 0 && d.indexOf('"', first + 1) >= 0;
}

// Without the shared tables or the options table the text is empty, and default_pair() then blanks
// the boxes it fills.
QByteArray options_text(const char* field) {
    Tables* tables = shared_tables();
    dbf::Table* options = tables ? tables->table("options") : nullptr;
    return options ? options->get(field).text().trimmed() : QByteArray();
}

} // namespace

PagerLayout pager_layout(bool hasremote, bool dualsms) {
    if (hasremote) return PagerLayout::ThreePairs;
    return dualsms ? PagerLayout::TwoPairs : PagerLayout::OnePair;
}

QByteArray add_control_character(const QByteArray& box, int entry) {
    // The clamp keeps the index inside the nine entries; a combo box with no selection gives -1,
    // which becomes entry 0.
    const PagerControl& c = kPagerControls[size_t(std::clamp(entry, 0, 8))];
    return trim_blanks(box) + QByteArray(1, c.byte);
}

QByteArray stored_pager_string(const QByteArray& box) {
    return pager_text(trim_blanks(box)).left(kStringField);
}

std::optional<QByteArray> sms_dial_string(const QByteArray& number) {
    for (qsizetype k = 0; k < number.size(); ++k) {
        const char c = number[k];
        // A plus sign passes only as the first character: "+123" is accepted and "1+23" is
        // refused.
        if (!(c >= '0' && c <= '9') && !(c == '+' && k == 0)) return std::nullopt;
    }
    // The lead is 12 characters, and the closing quote, carriage return and zero byte add 3, so a
    // number of 15 characters fills the 30 exactly.
    return (kSmsLead + number + "\"\r" + '\0').left(kStringField);
}

std::optional<QByteArray> sms_message_string(const QByteArray& message) {
    if (message.contains(kCtrlZ)) return std::nullopt;
    // A message of 28 characters fills the field exactly, with the Ctrl Z and the zero byte.
    return (message + kCtrlZ + '\0').left(kStringField);
}

std::optional<SmsPair> parse_sms_pair(const QByteArray& dial, const QByteArray& message) {
    if (!message.contains(kCtrlZ) || !has_second_quote(dial)) return std::nullopt;
    const QByteArray text = message.left(message.indexOf(kCtrlZ));
    // The longer lead is tried first because it contains the shorter command, so the test below
    // would match it too and cut at the wrong offset. With the number +123 the lead ends at index
    // 12 and the second quote is at 16, which gives the 4 characters between.
    if (dial.contains(kSmsLead))
        return SmsPair{up_to_second_quote(dial, qsizetype(sizeof kSmsLead) - 1), text};
    if (dial.contains(kSmsCommand) && dial.contains(kCr))
        return SmsPair{up_to_second_quote(dial, qsizetype(sizeof kSmsCommand) - 1), text};
    return std::nullopt;
}

PagerFields pager_fields(PagerLayout layout) {
    switch (layout) {
    case PagerLayout::OnePair:
        return {{"alarmstr1", "alarmstr2"}, 2};
    case PagerLayout::TwoPairs:
        return {{"alarmdial1", "alarmresp1", "alarmdial2", "alarmresp2"}, 4};
    case PagerLayout::ThreePairs:
        break;
    }
    return {{"alarmdial1", "alarmresp1", "alarmdial2", "alarmresp2", "alarmdial3", "alarmresp3"},
            6};
}

void load_pager_state(PagerState& state, const RegistryRecord& record) {
    state.layout = pager_layout(record.logical("hasremote"), record.sub("dualsms").logical());
    const PagerFields f = pager_fields(state.layout);
    // Only the layout's own boxes are loaded; later entries of state.boxes keep what they held.
    for (int k = 0; k < f.boxes; ++k)
        state.boxes[size_t(k)] = trim_blanks(record.text(f.fields[size_t(k)]));
    if (state.layout == PagerLayout::ThreePairs) {
        state.almretime = int(record.integer("almretime"));
        state.almrenum = int(record.integer("almrenum"));
        state.pagstrwait = int(record.integer("pagstrwait"));
    } else if (state.layout == PagerLayout::TwoPairs) {
        for (int pair = 0; pair < 2; ++pair) {
            QByteArray& dial = state.boxes[size_t(2 * pair)];
            QByteArray& message = state.boxes[size_t(2 * pair + 1)];
            if (const std::optional<SmsPair> sms = parse_sms_pair(dial, message)) {
                state.sms[size_t(pair)] = true;
                dial = sms->number;
                message = sms->message;
            }
        }
    }
}

PagerDefaults pager_defaults() {
    return {options_text("modemstr"), options_text("alarmnum"), options_text("alarmmesg")};
}

void default_pair(PagerState& state, int pair, const PagerDefaults& d) {
    if (pair < 1 || pair > 3) return;
    if (state.layout == PagerLayout::OnePair) {
        state.boxes[0] = d.modemstr + d.alarmnum + d.alarmmesg;
        return;
    }
    // Pairs count from 1 here: pair 2 fills boxes[2] and boxes[3].
    state.boxes[size_t(2 * pair - 2)] = d.modemstr + d.alarmnum;
    state.boxes[size_t(2 * pair - 1)] = d.alarmmesg;
}

void clear_pair(PagerState& state, int pair) {
    if (pair < 1 || pair > 3) return;
    state.boxes[size_t(2 * pair - 2)].clear();
    state.boxes[size_t(2 * pair - 1)].clear();
}

bool write_pager_strings(const PagerState& state, RegistryRecord& record) {
    const PagerFields f = pager_fields(state.layout);
    // The fields are prepared here first, so a refused SMS text in the second pair leaves the
    // record untouched, the first pair's fields included.
    std::array<QByteArray, 6> stored;
    for (int k = 0; k < f.boxes; ++k)
        stored[size_t(k)] = stored_pager_string(state.boxes[size_t(k)]);
    if (state.layout == PagerLayout::TwoPairs) {
        for (int pair = 0; pair < 2; ++pair) {
            if (!state.sms[size_t(pair)]) continue;
            const std::optional<QByteArray> dial =
                sms_dial_string(trim_blanks(state.boxes[size_t(2 * pair)]));
            const std::optional<QByteArray> message =
                sms_message_string(trim_blanks(state.boxes[size_t(2 * pair + 1)]));
            if (!dial || !message) {
                app().display().message_box(!dial ? kBadSmsNumberText : kBadSmsMessageText,
                                            kPagerTitle, MessageIcon::Warning);
                return false;
            }
            stored[size_t(2 * pair)] = *dial;
            stored[size_t(2 * pair + 1)] = *message;
        }
    }
    for (int k = 0; k < f.boxes; ++k)
        record.set(f.fields[size_t(k)], dbf::Value(stored[size_t(k)]));

    std::optional<QByteArray> modem_failure;
    if (state.layout == PagerLayout::ThreePairs) {
        {
            // `busy` lives only inside these braces, so it is gone before page 1 is sent.
            const PortInUse busy;
            // The error text is copied at once, before the page 1 send can replace it.
            if (!commandputmodemstrings()) modem_failure = app().publics.errormessage;
        }
        record.set("almretime", state.almretime);
        record.set("almrenum", state.almrenum);
        record.set("pagstrwait", state.pagstrwait);
    }
    // Page 1 is sent even after the modem strings failed, and the record already holds the retry
    // settings by then.
    const bool written = send_config_page1(record);
    if (modem_failure) {
        message_display("Modem String Write Failed ~ " + *modem_failure);
        return false;
    }
    return written;
}

bool test_pager_dialout() {
    const bool ok = command(Commandtestalarm, "Test Alarms");
    // Shown after success as well as after failure.
    message_display(app().publics.errormessage);
    return ok;
}

} // namespace zelk
