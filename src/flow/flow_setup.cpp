/*
 * Leads the user through choosing a flow sensor, its channel and its units for the connected
 * logger, and supplies the texts for each step. The constructor refuses to start without a
 * supported logger; otherwise next and back both go through enter, which rebuilds the channel list
 * whenever step 2 is entered. view and summary only read the current step and the choices, so they
 * can be called again after any change. Options are numbered from 1, and the order of the caption
 * lists gives those numbers their meaning.
 */
#include "flow/flow_setup.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/tables.h"
#include "datasets/connected_record.h"
#include "logger_model/logger_family.h"
#include "setup/channel_calibration.h"

#include <algorithm>

namespace zelk {

namespace {

constexpr char kErrorTitle[] = "Flow Setup Wizard Error";

// Option 3 of the pulse units is index 2, US Gallon. Numbers out of range take the nearest
// caption, so 0 gives the first. The list must not be empty, since the clamp needs an upper bound
// of at least 1.
QByteArray option_caption(const QByteArrayList& captions, int option) {
    return captions.value(std::clamp(option, 1, int(captions.size())) - 1);
}

// The box text breaks its lines with carriage returns. The first line is fixed and the caller
// supplies only the second.
void refuse(const QByteArray& second_line) {
    app().display().message_box("No Logger Connected\r" + second_line + "\r", kErrorTitle,
                                MessageIcon::Warning);
}

} // namespace

// The order runs parallel to the short sensor names in summary(), which are picked by the number
// of the sensor kind.
const QByteArrayList& sensor_type_captions() {
    static const QByteArrayList c = {
        "Pulse Flow Sensor (use KV-PA amplified connector or KV-PS standard connector)",
        "4 to 20mA Flow Sensor (use KV-20a connector)",
        "0 to 100mV Flow Sensor (use KV-0.1v connector)",
        "0 to 10V Flow Sensor (use KV-10v connector)", "Pump Run Monitor (use KV-ACM connector)"};
    return c;
}

const QByteArrayList& pulse_unit_captions() {
    static const QByteArrayList c = {"Litre", "UK Gallon", "US Gallon", "Cubic Meter"};
    return c;
}

// Each volume is followed by its three times, which makes twelve entries. Option 5 is index 4:
// volume 4 / 3 = 1 and time 4 % 3 = 1, so UK Gallon per Minute. Changing the order of the pulse
// units renumbers these options as well.
const QByteArrayList& analog_unit_captions() {
    static const QByteArrayList c = [] {
        QByteArrayList list;
        for (const QByteArray& volume : pulse_unit_captions())
            for (const char* time : {" per Second", " per Minute", " per Hour"})
                list << volume + time;
        return list;
    }();
    return c;
}

const QByteArrayList& mains_captions() {
    static const QByteArrayList c = {"50Hz Mains Frequency", "60Hz Mains Frequency"};
    return c;
}

// Sharing the list keeps the numbers for sensor units and report units the same.
const QByteArrayList& report_unit_captions() {
    return pulse_unit_captions();
}

const QByteArrayList& report_time_captions() {
    static const QByteArrayList c = {"per Second", "per Minute", "per Hour"};
    return c;
}

// An empty name marks a logger type that the wizard does not support, and the constructor relies
// on that. The multichannel test comes first and wins if both would match.
QByteArray flow_logger_name(qint64 logtype) {
    if (is_flow_multichannel_type(logtype)) return "KV-MultiChannel";
    if (is_flow_zn_type(logtype)) return "KV-ZN";
    return {};
}

// A refusal sets shutdown_ and returns before the first step, after which next and back do
// nothing.
FlowSetupWizard::FlowSetupWizard() {
    if (!app().publics.sys_connected) {
        refuse("The Flow Setup Wizard requires a connected logger");
        shutdown_ = true;
        return;
    }
    const std::optional<ConnectedLogger> logger = connected_logger();
    // A missing logger record and an unsupported type both end as an empty name, so one test
    // covers them. Past that test the optional surely holds a value.
    const QByteArray name = logger ? flow_logger_name(logger->id.logtype) : QByteArray();
    if (name.isEmpty()) {
        refuse("The Flow Setup Wizard requires a KV-ZN or KV-RX logger");
        shutdown_ = true;
        return;
    }
    // These copies serve the later steps: the channel list and the questions depend on the stored
    // type, not on a new look at the connection.
    logtype_ = logger->id.logtype;
    serialnum_ = logger->id.serialnum;
    heading_ = "Flow Setup Wizard working on " + name + " " + serialnum_;
    enter(1);
}

void FlowSetupWizard::next() {
    // On the last step this does nothing, so step_ never passes kFlowSetupSteps.
    if (shutdown_ || step_ >= kFlowSetupSteps) return;
    enter(step_ + 1);
}

void FlowSetupWizard::back() {
    if (shutdown_ || step_ <= 1) return;
    enter(step_ - 1);
}

// Step 2 does its work whether it is reached from step 1 or by going back from step 3. Either way
// the list is built anew and the channel choice returns to the first entry.
void FlowSetupWizard::enter(int step) {
    step_ = step;
    if (step != 2) return;
    // This is only a notice: the pump monitor can still be set up, and the channel list is built
    // afterwards.
    if (choices.kind() == SensorKind::PumpRun)
        app().display().message_box("This feature is still under development", "Under Development",
                                    MessageIcon::Warning);
    build_channellist();
}

// The list follows from the sensor type and the logger type, so both must be settled before. Pulse
// sensors get channels 9 and 10 on a multichannel logger, otherwise channel 4; analog ones get 1
// to 8 or 1 to 3.
void FlowSetupWizard::build_channellist() {
    channellist_.clear();
    const bool multichannel = is_flow_multichannel_type(logtype_);
    if (!choices.analog()) {
        if (multichannel)
            channellist_ << "Input Channel 9 Slow Pulse"
                         << "Input Channel 10 Fast Pulse";
        else
            channellist_ << "Input Channel 4 Pulse";
    } else {
        for (int n = 1; n <= (multichannel ? 8 : 3); ++n)
            channellist_ << "Input Channel " + QByteArray::number(n) + " Analog";
    }
    // The earlier selection may be absent from the new list, so the first entry is taken.
    choices.channelselect = channellist_.value(0);
    // Called last, so a listener finds the new list and a selection that belongs to it. The
    // callback may be unset.
    if (channels_changed) channels_changed();
}

// Builds the whole description of the step from scratch. The shown list holds the names of the
// controls that belong to the step, and nothing carries over from the step before.
FlowStepView FlowSetupWizard::view() const {
    FlowStepView v;
    const bool analog = choices.analog();
    const SensorKind kind = choices.kind();
    // Step 1 offers no way back, and on the last step finishing takes the place of next.
    v.back = step_ > 1;
    v.next = step_ < kFlowSetupSteps;
    v.finished = step_ == kFlowSetupSteps;
    switch (step_) {
    case 1:
        v.steplabel = "Step 1 ~ Select Sensor Type";
        v.question = "Select the Sensor Type for the sensor that you wish to connect to the logger";
        v.shown = {"sensortypeselect", "comment2", "comment3"};
        break;
    case 2:
        v.steplabel = "Step 2 ~ Select Logger Channel";
        if (!analog)
            v.question = is_flow_multichannel_type(logtype_)
                             ? "Enter the Logger Channel Number that the flow sensor "
                               "will be connected to. (9~10)"
                             : "Channel 4 has been selected automatically. It is the "
                               "only Fast Pulse input on a KV-ZN";
        else
            v.question = is_flow_multichannel_type(logtype_)
                             ? "Enter the Logger Channel Number that the flow sensor "
                               "will be connected to. (1~8)"
                             : "Enter the Logger Channel Number that the flow sensor "
                               "will be connected to. (1~3)";
        v.shown = {"channelselect"};
        break;
    case 3:
        v.steplabel = "Step 3 ~ Enter Sensor Units";
        v.question = analog ? "What Volume/Time Units does the flow sensor use ?"
                            : "What Volume Units does the flow sensor use ?";
        v.shown = {analog ? "analogunitsselect" : "pulseunitsselect"};
        break;
    case 4: {
        v.steplabel = "Step 4 ";
        // The unit chosen in step 3 becomes part of the question, so the user sees what the number
        // counts, such as pulses per Litre.
        const QByteArray unit =
            analog ? option_caption(analog_unit_captions(), choices.analogunitsselect)
                   : option_caption(pulse_unit_captions(), choices.pulseunitsselect);
        // The current, millivolt and volt sensors differ only in the signal that marks full span;
        // the number entered is the flow at that signal.
        switch (kind) {
        case SensorKind::Pulse:
            v.question = "Enter the number of pulses per " + unit;
            break;
        case SensorKind::Current:
            v.question = "Enter the number of " + unit + " for 100% Span (20mA)";
            break;
        case SensorKind::Millivolt:
            v.question = "Enter the number of " + unit + " for 100% Span (100mV)";
            break;
        case SensorKind::Volt:
            v.question = "Enter the number of " + unit + " for 100% Span (10V)";
            break;
        case SensorKind::PumpRun:
            v.question = "Enter the pumping volume in " + unit + " per second";
            break;
        }
        v.shown = {"maxunitsselect"};
        // The mains frequency matters to the pump monitor alone, so its control is added only
        // there.
        if (kind == SensorKind::PumpRun) v.shown << "mainsfreq";
        break;
    }
    case 5:
        v.steplabel = "Step 5 ~ Enter Logger Units Required";
        v.question = analog ? "What Volume Units and Time Periods would you like to appear on "
                              "Reports and Graphs ?"
                            : "What Volume Units would you like to appear on Reports and Graphs ?";
        v.shown = {"reportunitsselect"};
        // An analog sensor reports a rate and needs a time as well; a pulse sensor needs only a
        // volume.
        if (analog) v.shown << "reporttimesselect";
        break;
    default:
        v.steplabel = "Step 6";
        v.question = "The Wizard is now ready to send your settings to the logger. Press Finish "
                     "to continue.";
        v.shown = {"summary"};
        break;
    }
    return v;
}

// Repeats the choices as text in the order of the steps. It picks the unit list in the same way as
// view(), so both name the same unit.
QByteArray FlowSetupWizard::summary() const {
    const SensorKind kind = choices.kind();
    const bool analog = choices.analog();
    const QByteArray v = box_number(choices.maxunitsselect);
    const QByteArray u = analog ? option_caption(analog_unit_captions(), choices.analogunitsselect)
                                : option_caption(pulse_unit_captions(), choices.pulseunitsselect);
    const QByteArray r = option_caption(report_unit_captions(), choices.reportunitsselect);
    static const QByteArrayList kTimeWords = {"Second", "Minute", "Hour"};
    const QByteArray t = option_caption(kTimeWords, choices.reporttimesselect);
    static const QByteArrayList kKinds = {"Pulse Flow Sensor", "4 to 20mA Flow Sensor",
                                          "0 to 100mV Flow Sensor", "0 to 10V Flow Sensor",
                                          "Pump Run Monitor"};

    QByteArrayList lines = {"These are the settings that you have selected:", ""};
    // The sensor kinds count from 1 like the options, so the pulse sensor, 1, takes the first
    // name.
    lines << "Flow Sensor Type: " + option_caption(kKinds, int(kind));
    lines << "Flow Sensor on Channel: " + choices.channelselect;
    lines << "Flow Sensor Units: " + u;
    switch (kind) {
    case SensorKind::Pulse:
        lines << "Flow Sensor Pulses per unit: " + v + " pulses per " + u;
        break;
    case SensorKind::Current:
        lines << "Flow Sensor Span setting: 100% Span (20mA) = " + v + " " + u;
        break;
    case SensorKind::Millivolt:
        lines << "Flow Sensor Span setting: 100% Span (100mV) = " + v + " " + u;
        break;
    case SensorKind::Volt:
        lines << "Flow Sensor Span setting: 100% Span (10V) = " + v + " " + u;
        break;
    case SensorKind::PumpRun:
        lines << "Flow Sensor Pump units per second: " + v + " " + u + " per second";
        // Only option 2 means 60Hz; any other value reads as 50Hz.
        lines << (choices.mainsfreq == 2 ? "Mains Frequency is 60Hz" : "Mains Frequency is 50Hz");
        break;
    }
    lines << "Report Volumn Units: " + r;
    // Report unit 1 with time 2 gives Litre per Minute. The line is left out for pulse sensors,
    // which have no time choice.
    if (analog) lines << "Report Flow Units: " + r + " per " + t;
    // Carriage returns separate the lines, and the empty second element leaves a blank line under
    // the heading.
    return lines.join('\r');
}

} // namespace zelk
