/*
 * Keeps one channel's settings as sixteen box texts plus probe, unit and control-state data, and
 * applies the side effects of edits, loads and button presses. Init captions the tabs and calls
 * reload, which reads the registry record and the probe catalogue, fills the boxes and then
 * switches control groups. Boxes are written through set_box, which carries a change to dependent
 * boxes and sets the change marks; the constructor and set_probe_index write the array directly to
 * leave the marks alone. Because loading itself goes through set_box, reload clears the marks near
 * its end.
 */
#include "setup/channel_calibration.h"

#include "app/app.h"
#include "app/dialogs.h"
#include "app/publics.h"
#include "app/tables.h"
#include "link/remote_commands.h"
#include "logger_model/catalogues.h"
#include "logger_model/remote_query.h"
#include "setup/calibration_catalogue.h"
#include "setup/control_record.h"

#include <cmath>

namespace zelk {

namespace {

constexpr char kNotAvailable[] = "Not Available";
// Compared with == in Calculate, which works because a whole number of this size is held exactly
// in a double.
constexpr double kCalculatorCancelled = 999999999;

// The controls the panel names, with the groups that loading shows and hides.
constexpr const char* kEntryBoxes[] = {"Text1",  "Text2",  "Text3",  "Text4",  "Text5",  "Text6",
                                       "Text7",  "Text8",  "Text9",  "Text10", "Text11", "Text12",
                                       "Text13", "Text14", "Text15", "Text16"};
constexpr const char* kButtons[] = {"Command1",  "Command2",  "Command3",  "Command4",  "Command5",
                                    "Command6",  "Command7",  "Command8",  "Command9",  "Command10",
                                    "Command11", "Command12", "Command13", "Calculate", "calnotes"};
constexpr const char* kLabels[] = {"Label7",  "Label10", "Label13", "Label14", "Label15",
                                   "Label16", "Label17", "Label18", "Label19", "Label20",
                                   "Label21", "Label22", "Label23"};
// Shown for every calibration type but 0, while kSecondPoint is shown for type 2 alone;
// show_calibration_area applies both.
constexpr const char* kFirstPoint[] = {"Label13", "Label17", "Text6", "Text8", "Command4"};
constexpr const char* kSecondPoint[] = {"Label14", "Text7", "Text9", "Command5"};
constexpr const char* kCompensation[] = {"Label15", "Label18", "Label19", "Text13", "Text14"};
constexpr const char* kRemoteAddress[] = {"Label20", "Label22", "Label21",
                                          "Text15",  "Text16",  "Command11"};
// Locked on the battery reference channel (Write and Test stay).
constexpr const char* kBatteryLock[] = {
    "Text1",     "Text2",     "Text3",     "Text4",     "Text5",    "Text6",
    "Text7",     "Text10",    "Text11",    "Text12",    "Text13",   "Text14",
    "Text15",    "Text16",    "Combo1",    "Spinner1",  "Command1", "Command2",
    "Command3",  "Command4",  "Command5",  "Command6",  "Command7", "Command8",
    "Command10", "Command12", "Command13", "Calculate", "calnotes"};
// Logger types on which probe code 22 makes is_mA_ true; neither the probe nor the type is enough
// alone.
constexpr int kMaLoggerTypes[] = {54, 64, 72, 101};

} // namespace

// Channels count from 1, so the subtraction comes before the integer division: 1 to 5 give page 2,
// 6 gives 3 and 30 gives 7.
int calpage(int channel) {
    return 2 + (channel - 1) / 5;
}

// Addresses 3 and 5 give 2 x 16 + 4 = 36. The result fits in one byte and is unique to its pair
// while both addresses stay within 1-16; no upper limit is applied here.
int remote_address_byte(int addr1, int addr2) {
    return std::max(addr1 - 1, 0) * 16 + std::max(addr2 - 1, 0);
}

// Bits are only added: mode 0x05 with intref becomes 0x95, and with negco as well 0xB5. A bit 4 or
// 5 already in mode survives when its flag is false. The mask drops anything above bit 7.
int written_mode_byte(int mode, bool intref, bool negco) {
    return (mode | 0x80 | (intref ? 0x10 : 0) | (negco ? 0x20 : 0)) & 0xFF;
}

// The fixed eight decimals guarantee a point, so stripping zeros stops there and 100 stays "100"
// rather than "1"; 2.5 goes from "2.50000000" to "2.5". A tiny negative value rounds to
// "-0.00000000", is cut to "-0" and shows as "0". Infinities and NaN also show as "0".
QByteArray box_number(double value) {
    if (!std::isfinite(value)) return "0";
    QByteArray t = QByteArray::number(value, 'f', 8);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t == "-0" ? "0" : t;
}

QByteArray calibration_point_value(double actual, int probe, double scale_offset,
                                   double scale_gain) {
    // A zero gain takes the plain form too, which keeps the division below defined. For probe 135
    // with actual 212, offset 32 and gain 1.8, the value is 180 / 1.8 / 10 = 10.
    if (probe < 135 || probe > 139 || scale_gain == 0) return box_number(actual);
    return QByteArray::number((actual - scale_offset) / scale_gain / 10, 'g', 12).left(15);
}

// Halves round away from zero. The hexadecimal form keeps the low 16 bits and pads to four digits,
// so 10 gives "000A hex" and -1 gives "FFFF hex".
QByteArray raw_count_text(double count, bool hex) {
    const qint64 whole = std::llround(count);
    if (!hex) return QByteArray::number(whole) + " dec";
    return QByteArray::number(quint64(whole) & 0xFFFF, 16).toUpper().rightJustified(4, '0') +
           " hex";
}

ChannelCalibration::ChannelCalibration() {
    // Indexing the map is enough to create an entry, with the defaults of shown and enabled.
    for (const char* name : kEntryBoxes)
        controls_[name];
    for (const char* name : kButtons)
        controls_[name];
    for (const char* name : kLabels)
        controls_[name];
    controls_["Combo1"];
    controls_["Spinner1"];
    // Index n - 1 holds Text n, so these are offset 0 and gain 1 for the scale (Text3, Text4) and
    // for the calibration (Text10, Text11). Direct writes leave changed_ false on a new editor.
    boxes_[2] = "0";
    boxes_[3] = "1";
    boxes_[9] = "0";
    boxes_[10] = "1";
}

// A name not in the map reads as shown and enabled, and the lookup adds no entry.
CalControl ChannelCalibration::control(const QByteArray& name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? CalControl{} : it->second;
}

void ChannelCalibration::set(const char* control, bool shown) {
    controls_[control].shown = shown;
}

void ChannelCalibration::enable(const char* control, bool enabled) {
    controls_[control].enabled = enabled;
}

// Empty or unreadable text counts as 0.
double ChannelCalibration::number(int n) const {
    return box(n).trimmed().toDouble();
}

// --- Edits and their change marks ----------------------------------------------------------------

void ChannelCalibration::set_box(int n, const QByteArray& text, BoxEdit how) {
    // A number outside 1-16 is ignored here, whereas box() clamps it to the nearest valid box.
    if (n < 1 || n > kCalibrationBoxes) return;
    boxes_[size_t(n - 1)] = text;
    switch (n) {
    case 3:
    case 4:
        changed_ = true;
        // Typing a new scale resets the two point values, but a scale set from code leaves them.
        // The nested calls use BoxEdit::Code; they end quickly because boxes 6, 7 and 12 trigger
        // no further boxes.
        if (how == BoxEdit::Typed) {
            set_box(6, "0");
            set_box(7, "0");
        }
        set_box(12, "");
        break;
    case 5:
        changed_ = true;
        // New units are copied to both point unit boxes, and unlike a scale change they reset the
        // point values for code-set text as well.
        set_box(8, text);
        set_box(9, text);
        set_box(6, "0");
        set_box(7, "0");
        set_box(12, "");
        break;
    // Text12 is stored without any mark, so clearing it never makes the channel count as changed.
    case 12:
        break;
    case 15:
    case 16:
        // A remote address sets probemodified_ and not changed_, and only when typed.
        if (how == BoxEdit::Typed) probemodified_ = true;
        break;
    default:
        changed_ = true;
    }
}

void ChannelCalibration::set_probe_index(int index) {
    // Any index outside the list, such as the -1 indexOf gives for a missing name, means no
    // selection.
    probe_index_ = index >= 0 && index < allowedprobes_.size() ? index : -1;
    // The list set from code marks nothing, the boxes it clears included.
    boxes_[5] = "0";
    boxes_[6] = "0";
    boxes_[11].clear();
}

void ChannelCalibration::set_spinner(int value, BoxEdit how) {
    spinner_ = std::clamp(value, 0, 9);
    if (how == BoxEdit::Typed) changed_ = true;
}

void ChannelCalibration::pick_probe(int index) {
    if (index < 0 || index >= allowedprobes_.size()) return;
    // The selection and both marks are set before the catalogue lookup, so a listed name without a
    // catalogue entry still counts as a probe change, though the other settings stay as they are.
    set_probe_index(index);
    probemodified_ = true;
    changed_ = true;
    const std::optional<CatalogueProbe> p = catalogue_probe_named(allowedprobes_[index]);
    if (!p) return;
    caltype_ = p->caltype;
    intcal_ = p->intcal;
    help_topic_ = p->helpidnum;
    // The offset field alone decides for both values: when it equals kKeepCalibration, the present
    // offset and gain texts are kept.
    const bool keep = p->offset == kKeepCalibration;
    const QByteArray offset = keep ? box(10) : box_number(p->offset);
    const QByteArray gain = keep ? box(11) : box_number(p->gain);
    if (is_vr4_logger() && !offline) spinner_ = std::clamp(p->dispdplace, 0, 9);
    show_calibration_area(caltype_);
    show_compensation(p->allowcomp);
    set_box(13, p->allowcomp ? "1" : "0");
    set_box(14, "0");
    load_allowed_units(p->quantity);
    // Fills the scale and unit boxes, which through set_box also resets the point values, the
    // point units and Text12. If no unit is found, those boxes keep their text.
    take_selected_unit(p->quantity);
    set_box(10, offset);
    set_box(11, gain);
    set_box(1, p->longdname.trimmed());
    set_box(2, p->shortdname.trimmed());
}

// --- Loading ---------------------------------------------------------------------------------

void ChannelCalibration::show_calibration_area(int caltype) {
    // A type outside 0-3 leaves the groups and the caption as they were. Type 0 hides both groups,
    // 1 and 3 show the first, and 2 shows both.
    if (caltype < 0 || caltype > 3) return;
    for (const char* c : kFirstPoint)
        set(c, caltype != 0);
    for (const char* c : kSecondPoint)
        set(c, caltype == 2);
    if (caltype == 1 || caltype == 3) point_caption_ = "Single Point";
    if (caltype == 2) point_caption_ = "First Point";
}

void ChannelCalibration::show_compensation(bool shown) {
    for (const char* c : kCompensation)
        set(c, shown);
}

// Spinner1 is not covered; reload sets its enabled state separately.
void ChannelCalibration::set_all_enabled(bool enabled) {
    for (const char* c : kEntryBoxes)
        enable(c, enabled);
    for (const char* c : kButtons)
        enable(c, enabled);
    enable("Combo1", enabled);
}

// Only disables. The lock is lifted by set_all_enabled when another channel loads.
void ChannelCalibration::lock_battery_channel() {
    for (const char* c : kBatteryLock)
        enable(c, false);
}

void ChannelCalibration::load_allowed_units(const QByteArray& quantity) {
    allowedunits_ = unit_names(quantity.trimmed());
}

bool ChannelCalibration::take_selected_unit(const QByteArray& quantity) {
    const std::optional<UnitDefinition> unit = selected_unit(quantity);
    if (!unit) return false;
    set_box(3, box_number(unit->offset));
    set_box(4, box_number(unit->gain));
    set_box(5, unit->unit);
    return true;
}

bool ChannelCalibration::load_allowed_probes(const RegistryRecord& record) {
    const QByteArray type = channel_type(record.integer("logtype"), channel_);
    const QList<qint64> codes = channel_type_probes(type);
    // Returning before the clear keeps the previous list intact, and false tells reload to stop
    // there.
    if (codes.isEmpty()) return false;
    allowedprobes_.clear();
    // Codes without a catalogue entry are skipped, so a position in allowedprobes_ need not match
    // one in codes; look probes up by name.
    for (qint64 code : codes)
        if (const std::optional<CatalogueProbe> p = catalogue_probe(code))
            allowedprobes_ << p->name.trimmed();
    if (type == "ST GEN")
        for (int n = 1; n <= 8; ++n)
            if (app().publics.custeq(n) != "x") allowedprobes_ << "Custom" + QByteArray::number(n);
    return true;
}

void ChannelCalibration::Init() {
    is_mA_ = false;
    const std::optional<ControlTables> t = control_tables();
    if (!t) return;
    const bool remote = host.option_group && host.option_group() == 2;
    // The local view captions as many tabs as the logger has channels, at most 15: a count of 20
    // gives 15. In the remote view tab 1 stands for channel 16 and tab 15 for channel 30. A host
    // without option_group gets the local view.
    const int tabs = remote ? 15 : std::clamp(int(t->record.integer("numofch")), 0, 15);
    for (int k = 1; k <= tabs; ++k) {
        const int n = remote ? k + 15 : k;
        if (host.set_tab_caption)
            host.set_tab_caption(k, t->record.channel_text(n, "long").trimmed() + " (Ch" +
                                        QByteArray::number(n) + ")");
    }
    reload(remote ? 16 : 1);
}

void ChannelCalibration::reload(int channel) {
    first_point_ = false;
    second_point_ = false;
    // Must run while channel_ and the boxes still belong to the old channel, and before the tables
    // are fetched below, so the record is looked up after any write. Loading goes on whatever the
    // answer.
    if (changed_ && app().dialogs().ask(
                        "Do you want to save the modified Cofigeration to the logger",
                        "Logger Control", MessageIcon::Question, Buttons::OkCancel) == Answer::Ok)
        write();
    const std::optional<ControlTables> t = control_tables();
    if (!t) return;
    const RegistryRecord& r = t->record;
    channel_ = std::clamp(channel, 1, 30);
    label7_ = "Logger Channel Number " + QByteArray::number(channel_) + " Name";
    const qint64 probe_code = r.channel_integer(channel_, "probe");
    is_mA_ = probe_code == 22 && std::ranges::find(kMaLoggerTypes, int(r.integer("logtype"))) !=
                                     std::end(kMaLoggerTypes);
    const CatalogueProbe probe = catalogue_probe(probe_code).value_or(CatalogueProbe{});
    caltype_ = probe.caltype;
    help_topic_ = probe.helpidnum;

    const QByteArray units = r.channel_text(channel_, "units");
    set_box(1, r.channel_text(channel_, "long"));
    set_box(2, r.channel_text(channel_, "short"));
    set_box(3, box_number(r.channel_number(channel_, "scloff")));
    set_box(4, box_number(r.channel_number(channel_, "sclgain")));
    set_box(5, units);
    set_box(6, "0");
    set_box(7, "0");
    intcal_ = probe.intcal;
    // The points are entered in the probe's own calibration units when it has intcal set and names
    // such units; otherwise in the channel's units.
    const QByteArray actual_units =
        intcal_ && !probe.calunits.trimmed().isEmpty() ? probe.calunits.trimmed() : units;
    // Has to follow set_box(5), which copies the channel units into boxes 8 and 9 and would
    // overwrite these.
    set_box(8, actual_units);
    set_box(9, actual_units);
    set_box(10, box_number(r.channel_number(channel_, "caloff")));
    set_box(11, box_number(r.channel_number(channel_, "calgain")));
    set_box(12, "");
    set_box(13, QByteArray::number(r.channel_integer(channel_, "comp1")));
    set_box(14, QByteArray::number(r.channel_integer(channel_, "comp2")));
    show_compensation(probe.allowcomp);
    // Stored compensation channels are shown as 0 when the probe does not allow compensation.
    if (!probe.allowcomp) {
        set_box(13, "0");
        set_box(14, "0");
    }
    const bool remote = channel_ >= 16;
    for (const char* c : kRemoteAddress)
        set(c, remote);
    if (remote) {
        set_box(15, QByteArray::number(r.channel_integer(channel_, "addr1")));
        set_box(16, QByteArray::number(r.channel_integer(channel_, "addr2")));
    }
    const bool vr4 = is_vr4_logger() && !offline;
    set("Spinner1", vr4);
    set("Label23", vr4);
    // Assigned directly, so no change mark is set. On other loggers, or offline, the earlier value
    // stays.
    if (vr4) spinner_ = std::clamp(int(r.channel_integer(channel_, "dp")), 0, 9);
    show_calibration_area(caltype_);
    load_allowed_units(probe.quantity);

    // A channel type the catalogue has no probes for leaves the list and the enabled state
    // of the channel before.
    if (!load_allowed_probes(r)) return;
    if (allowedprobes_.size() == 1 && allowedprobes_[0] == "None") {
        // Shown only: the registry keeps its name until a Write stores what the panel holds.
        set_box(1, kNotAvailable);
        set_box(2, "");
        set_all_enabled(false);
    } else {
        set_all_enabled(true);
        enable("Spinner1", !offline);
    }
    // A stored probe missing from the allowed list leaves nothing selected.
    set_probe_index(int(allowedprobes_.indexOf(probe.name.trimmed())));
    // The set_box calls above, including the "Not Available" name, set changed_. Clearing it after
    // them keeps a freshly loaded channel from raising the save question on the next reload.
    changed_ = false;
    probemodified_ = false;
    // Comes after set_all_enabled, which would otherwise undo the lock. With diagnostics on, the
    // reference channel stays editable.
    if (!app().environment.diagnostic_on && channel_ == int(r.integer("vrefch")))
        lock_battery_channel();
}

// --- Units, names, probe and remote buttons --------------------------------------------------

void ChannelCalibration::Command1() {
    if (!host.units_menu) return;
    const int k = host.units_menu(allowedunits_);
    // Menu entries count from 1, so 0 (nothing chosen) stops here and entry 1 is list index 0.
    if (k < 1 || k > allowedunits_.size()) return;
    const std::optional<UnitDefinition> unit = find_unit(allowedunits_[k - 1]);
    if (!unit) return;
    set_box(3, box_number(unit->offset));
    set_box(4, box_number(unit->gain));
    set_box(5, unit->unit);
}

void ChannelCalibration::Command2() {
    set_box(3, "0");
    set_box(4, "1");
    // The blank unit text also goes to boxes 8 and 9 through set_box.
    set_box(5, "      ");
}

// Reads the probe from the registry, not the one picked in the list, so Command3 and Command10 go
// back to the stored probe while a new pick is unwritten.
std::optional<CatalogueProbe> ChannelCalibration::stored_probe() const {
    const std::optional<ControlTables> t = control_tables();
    if (!t) return std::nullopt;
    return catalogue_probe(t->record.channel_integer(channel_, "probe"));
}

void ChannelCalibration::Command3() {
    if (const std::optional<CatalogueProbe> stored = stored_probe())
        take_selected_unit(stored->quantity);
}

void ChannelCalibration::Calculate() {
    if (!host.calc_units) return;
    const auto [offset, gain] = host.calc_units();
    // Either value being the cancel number is enough to leave the scale untouched.
    if (offset == kCalculatorCancelled || gain == kCalculatorCancelled) return;
    set_box(3, box_number(offset));
    set_box(4, box_number(gain));
}

void ChannelCalibration::Command12() {
    const std::optional<ControlTables> t = control_tables();
    if (!t) return;
    set_box(1, t->record.channel_text(channel_, "long"));
    set_box(2, t->record.channel_text(channel_, "short"));
}

void ChannelCalibration::Command13() {
    set_box(1, "");
    set_box(2, "");
}

void ChannelCalibration::Command10() {
    const std::optional<CatalogueProbe> stored = stored_probe();
    // Moves the list selection and resets boxes 6, 7 and 12, without the catalogue defaults that
    // pick_probe would load.
    set_probe_index(stored ? int(allowedprobes_.indexOf(stored->name.trimmed())) : -1);
}

void ChannelCalibration::calnotes() {
    if (host.show_help) host.show_help(help_topic_);
}

void ChannelCalibration::Command11() {
    if (offline) return;
    Tables* tables = shared_tables();
    dbf::Table* types = tables ? tables->table("remote_types") : nullptr;
    if (!types) return;
    // Text16 is passed before Text15; keep this order. An empty address box is passed as 0.
    remote_test(int(number(16)), int(number(15)), *types,
                [](int bus_address) { return CommandGetremote(bus_address, 15, 0, "M", 0); });
}

// The result says that the name is known, not that the action succeeded. The control's enabled
// state is not consulted, so locked buttons still run from code. A new button needs an entry in
// this table as well as in kButtons.
bool ChannelCalibration::press(const QByteArray& name) {
    static const std::map<QByteArray, void (ChannelCalibration::*)()> actions = {
        {"Command1", &ChannelCalibration::Command1},
        {"Command2", &ChannelCalibration::Command2},
        {"Command3", &ChannelCalibration::Command3},
        {"Command4", &ChannelCalibration::Command4},
        {"Command5", &ChannelCalibration::Command5},
        {"Command6", &ChannelCalibration::Command6},
        {"Command7", &ChannelCalibration::Command7},
        {"Command8", &ChannelCalibration::Command8},
        {"Command9", &ChannelCalibration::Command9},
        {"Command10", &ChannelCalibration::Command10},
        {"Command11", &ChannelCalibration::Command11},
        {"Command12", &ChannelCalibration::Command12},
        {"Command13", &ChannelCalibration::Command13},
        {"Calculate", &ChannelCalibration::Calculate},
        {"calnotes", &ChannelCalibration::calnotes}};
    const auto it = actions.find(name);
    if (it == actions.end()) return false;
    (this->*(it->second))();
    return true;
}

} // namespace zelk
