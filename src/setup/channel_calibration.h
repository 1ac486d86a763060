// The channel calibration editor `calibration`: one channel of the connected logger's registry
// record at a time (names, probe, units and scale, calibration offset and gain, compensation
// channels, remote address, decimal places), the calibration points, the reading of the
// channel's current value, and Write, which stores the channel in the registry and sends it to
// the logger. The panel (calibration_widget.h) shows this state under the controls' own names
// (Text1 .. Text16, Combo1, Spinner1, Command1 .. Command13, Calculate, calnotes, Label7 ...),
// which other windows use to drive it from code.
//
// Boxes hold text as the panel shows it. A value put into a box from code has a typed value's
// effects (the change marks), with the few differences the set_box cases list. Buttons act the
// same when code presses them, also while they are disabled for the user.
//
// The editor works on the registry pair the tables stand on (the Logger Control window keeps
// the connected logger's record current): channels 1-15 in master, 16-30 in submaster.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace zelk {

class RegistryRecord;
struct CatalogueProbe;

inline constexpr int kCalibrationBoxes = 16; // Text1 .. Text16

// A control's state as the panel shows it.
struct CalControl {
    bool shown = true;
    bool enabled = true;
};

// What the editor needs of the page that holds it.
struct CalibrationHost {
    // The channel view: 1 local channels 1-15, 2 remote channels 16-30.
    std::function<int()> option_group;
    // Tab k (from 1) of the channel tab strip.
    std::function<void(int tab, const QByteArray& caption)> set_tab_caption;
    // The host window redrawn after a calibration read-back.
    std::function<void()> redraw;
    // The units menu with these entries: the entry chosen (from 1), or 0.
    std::function<int(const QByteArrayList& entries)> units_menu;
    // The scale calculator: {ret_offset, ret_gain} (999999999 in both when cancelled).
    std::function<std::pair<double, double>()> calc_units;
    // The program's help at a topic.
    std::function<void(int topic)> show_help;
};

enum class BoxEdit { Code, Typed };

// What the offline editor says after a write.
inline constexpr char kNothingSentText[] =
    "Nothing was sent to a logger: the channel is saved in the dataset registry only.";

class ChannelCalibration {
  public:
    ChannelCalibration();

    CalibrationHost host;
    // The second viewer's editor: the same edits of the registry with every exchange with the
    // logger taken out (no point, page, configuration, reading or stop is sent), the decimal
    // places always the probe's, and a write that says nothing was sent.
    bool offline = false;
    // The single-point results the calibration maths left (the offline editor computes none).
    std::optional<double> newcaloffset, newcalgain;

    // --- Loading -----------------------------------------------------------------------------
    // Titles the host's tabs for its view and loads its first channel (1 or 16).
    void Init();
    // Loads `channel` (1-30), first offering to write a changed channel.
    void reload(int channel);

    // --- Edits -------------------------------------------------------------------------------
    // Box n (1-16) takes `text`; its change marks by `how`.
    void set_box(int n, const QByteArray& text, BoxEdit how = BoxEdit::Code);
    const QByteArray& box(int n) const { return boxes_[size_t(std::clamp(n, 1, 16) - 1)]; }
    double number(int n) const;
    // Combo1: the user picks entry `index` (the probe change), or code sets it.
    void pick_probe(int index);
    void set_probe_index(int index);
    int probe_index() const { return probe_index_; }
    // Spinner1: turned by the user, or set from code.
    void set_spinner(int value, BoxEdit how = BoxEdit::Code);
    int spinner() const { return spinner_; }

    // --- Buttons (by a click or from code) ---------------------------------------------------
    // Units Select, Clear, Default, Calculate; names Reset, Clear; probe Reset; Calibration
    // Notes; remote Test.
    void Command1();
    void Command2();
    void Command3();
    void Calculate();
    void Command12();
    void Command13();
    void Command10();
    void calnotes();
    void Command11();
    // First or Single Point, Second Point, Read, calibration Clear and Reset, Write.
    void Command4();
    void Command5();
    void Command6();
    void Command7();
    void Command8();
    void Command9();
    // A key on the Read button: D shows the raw count in decimal, H in hexadecimal.
    void read_key(char key);
    // Runs a button by its name ("Command4", "Calculate", ...); false for an unknown name.
    bool press(const QByteArray& name);

    // --- State -------------------------------------------------------------------------------
    int channel() const { return channel_; }
    int caltype() const { return caltype_; }
    bool intcal() const { return intcal_; }
    bool is_mA() const { return is_mA_; }
    bool changed() const { return changed_; }
    bool probemodified() const { return probemodified_; }
    bool first_point() const { return first_point_; }
    bool second_point() const { return second_point_; }
    int help_topic() const { return help_topic_; }
    const QByteArrayList& allowedunits() const { return allowedunits_; }
    const QByteArrayList& allowedprobes() const { return allowedprobes_; }
    // Captions set by loading: Label7, and Label13 with Command4.
    const QByteArray& label7() const { return label7_; }
    const QByteArray& point_caption() const { return point_caption_; }
    // Every named control's state (boxes, lists, buttons, labels of the switched groups).
    const std::map<QByteArray, CalControl>& controls() const { return controls_; }
    CalControl control(const QByteArray& name) const;

  private:
    // Loading.
    void show_calibration_area(int caltype);
    void show_compensation(bool shown);
    void set_all_enabled(bool enabled);
    void lock_battery_channel();
    bool load_allowed_probes(const RegistryRecord& record);
    void load_allowed_units(const QByteArray& quantity);
    bool take_selected_unit(const QByteArray& quantity);
    void set_caption_of_channel_tab(const RegistryRecord& record);
    // The catalogue entry of the channel's stored probe.
    std::optional<CatalogueProbe> stored_probe() const;
    // Logger actions.
    void send_point(const QByteArray& point, int box);
    bool read_back(const QByteArray& code);
    bool read_channel();
    void write();
    void write_offline(RegistryRecord& record);
    void offline_point(int point);
    // Box n (4 or 11) holds an empty or zero gain: the "... Gain Not Valid" box, true.
    bool gain_refused(int n) const;
    bool store_channel(RegistryRecord& record);
    bool write_calibration_page();
    bool write_configuration();

    void set(const char* control, bool shown);
    void enable(const char* control, bool enabled);

    std::array<QByteArray, kCalibrationBoxes> boxes_;
    std::map<QByteArray, CalControl> controls_;
    QByteArrayList allowedunits_, allowedprobes_;
    QByteArray label7_ = "Channel Name";
    QByteArray point_caption_ = "First Point";
    int channel_ = 1;
    int caltype_ = 0;
    bool intcal_ = false;
    bool is_mA_ = false;
    bool changed_ = false;
    bool probemodified_ = false;
    bool first_point_ = false;
    bool second_point_ = false;
    int help_topic_ = 0;
    int probe_index_ = -1;
    int spinner_ = 0;
};

// Calibration page of a channel: 2 + (channel - 1) div 5.
int calpage(int channel);
// The remote address byte of a channel: (addr1 - 1) x 16 + (addr2 - 1), a 0 counting as 1.
int remote_address_byte(int addr1, int addr2);
// The mode byte Write derives: bit 4 for an internal-reference probe, bit 5 for a negative
// coefficient, bit 7 always; no bit is cleared.
int written_mode_byte(int mode, bool intref, bool negco);
// A calibration point's value text: plain decimal, or for probes 135-139 the actual value
// unscaled and divided by 10, cut to 15 characters.
QByteArray calibration_point_value(double actual, int probe, double scale_offset,
                                   double scale_gain);
// How a number shows in a box: plain decimal without trailing zeros.
QByteArray box_number(double value);
// The Read button's raw-count texts: "43519 dec", "A9FF hex".
QByteArray raw_count_text(double count, bool hex);

// The closing steps of a channel's set-up, on the registry pair master and submaster stand on
// (the calibration editor and the flow setup wizard):
// The channel's mode byte given bits 4 and 5 by its probe's catalogue entry and bit 7 (none
// cleared), lastprog set to now, and the strings probes, modes, rprobes, rmodes and raddress
// rebuilt from the channel fields.
void derive_record_strings(RegistryRecord& record, int channel);
// "Sending Calibration Data" and up to three tries of CommandPutCal(page, Normal), 0.3 s apart
// with a retry line; after the third the box "Calibration Write Failed" and false.
bool send_calibration_page(int page);
// The input cleared, 0.2 s, "Sending Configeration" and up to three tries of CommandPutConfig
// (Normal) as above; after the third the box "Configeration Write Failed" and false.
bool send_configuration();
// 0.2 s, then the stop through `command` ("Stopping Logger"); errormessage and the status line
// end with "New Calibration written to Logger" or "... but Logger not stopped".
bool stop_after_new_calibration();

} // namespace zelk
