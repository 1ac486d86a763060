// The Pager page's strings: the dial-out and pager (message) strings a logger with a modem
// sends when an alarm fires, in one of three layouts by logger type, their SMS form, and the
// writes that carry them to the logger (configuration page 1, and page 8 for three pairs).
//
// Stored strings are 30-character record fields holding the text without surrounding blanks
// and one zero byte; a text of 30 characters or more keeps its first 30 and no zero byte.
#pragma once

#include "logger_model/registry_record.h"

#include <QByteArray>

#include <array>
#include <optional>

namespace zelk {

// One pair (one-pair layout: alarmstr1, alarmstr2), two pairs with an SMS choice each (dual-SMS
// loggers), three pairs with the retry settings (loggers with remote channels).
enum class PagerLayout { OnePair, TwoPairs, ThreePairs };
PagerLayout pager_layout(bool hasremote, bool dualsms);

// The entries of "Control Character to Add to Strings" with their bytes, in list order.
struct PagerControl {
    const char* name;
    char byte;
};
inline constexpr std::array<PagerControl, 9> kPagerControls = {{{"NULL", 0},
                                                                {"ACK", 6},
                                                                {"BELL", 7},
                                                                {"BS", 8},
                                                                {"LF", 10},
                                                                {"CR", 13},
                                                                {"NAK", 21},
                                                                {"ESC", 27},
                                                                {"Ctrl Z", 26}}};
inline constexpr int kDefaultPagerControl = 5; // "CR"

// "Add Ctrl Chr": the box's text without surrounding blanks, then the entry's byte.
QByteArray add_control_character(const QByteArray& box, int entry);

// A box text as a record field stores it.
QByteArray stored_pager_string(const QByteArray& box);

// The SMS strings of a pair: the dial field "AT" CR "AT+CMGS=" "number" CR and the zero byte,
// the message field the text, Ctrl Z and the zero byte, both cut to 30. The number must be
// digits with an optional leading "+" (anything else would put further commands into the
// modem's command line); a message must not hold a Ctrl Z, which would end the message early
// and hand the rest to the modem as commands. Refused texts give no strings.
std::optional<QByteArray> sms_dial_string(const QByteArray& number);
std::optional<QByteArray> sms_message_string(const QByteArray& message);
inline constexpr char kPagerTitle[] = "Pager Alarm Strings";
inline constexpr char kBadSmsNumberText[] =
    "The SMS number may hold only digits, with a \"+\" in front if needed.";
inline constexpr char kBadSmsMessageText[] = "The SMS message may not hold a Ctrl Z character.";

// A stored dial and message pair read back for the two-pair layout: the number and the message
// when the pair holds the SMS pattern (the newer form with "AT" and a carriage return in front,
// or the older one without), nothing otherwise.
struct SmsPair {
    QByteArray number, message;
};
std::optional<SmsPair> parse_sms_pair(const QByteArray& dial, const QByteArray& message);

// The record fields of each box of a layout (boxes 1 .. 2, 4 or 6).
struct PagerFields {
    std::array<const char*, 6> fields;
    int boxes;
};
PagerFields pager_fields(PagerLayout layout);

// The page's editable state.
struct PagerState {
    PagerLayout layout = PagerLayout::OnePair;
    std::array<QByteArray, 6> boxes;                 // modemstring1 .. modemstring6
    std::array<bool, 2> sms{false, false};           // sms1, sms2 (two pairs)
    int almretime = 1, almrenum = 1, pagstrwait = 1; // three pairs
};

// Load: the layout from the record, then its boxes (and for two pairs the SMS ticks, which a
// load only ever sets; for three pairs the spin values).
void load_pager_state(PagerState& state, const RegistryRecord& record);

// "Default" of pair `pair` (1-3) from the options' pager defaults; one pair: the dial-out box
// alone becomes modemstr, alarmnum and alarmmesg joined.
struct PagerDefaults {
    QByteArray modemstr, alarmnum, alarmmesg;
};
PagerDefaults pager_defaults(); // from options, trimmed
void default_pair(PagerState& state, int pair, const PagerDefaults& defaults);
void clear_pair(PagerState& state, int pair);

// "Write Pager Alarm Strings to Logger": the strings into the record, then to the logger
// (three pairs: page 8 once, the retry settings, page 1 through `command`; two and one pair:
// page 1). The record keeps the strings when a logger write fails. False when an SMS text was
// refused (a box says why; nothing stored or sent) or a write failed; a failed page-8 write
// is shown on the status line after the page-1 result, not replaced by it.
bool write_pager_strings(const PagerState& state, RegistryRecord& record);

// "Test Pager Alarm Dialout": the logger's alarm dial-out test through `command`.
bool test_pager_dialout();

} // namespace zelk
