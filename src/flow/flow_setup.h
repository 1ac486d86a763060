// The Flow Setup Wizard's logic (`flow_setup_wizard`, flow_setup_window.h is thin over it): the
// opening check on the connected logger, the six steps with what each shows, the channels
// offered at step 2, the step 6 summary, and Finish, which stores the channel set-up in the
// connected logger's registry pair and writes it to the logger (calibration page, then
// configuration, then the stop).
//
// The pair is the one flagged `live` when the wizard opened; Finish finds it again by that
// flag and refuses when another logger (another serial number or type) is connected by then.
#pragma once

#include "flow/flow_channel.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QSet>

#include <functional>

namespace zelk {

inline constexpr int kFlowSetupSteps = 6;
inline constexpr int kFlowSetupHelp = 450;

// The captions of the option groups, in option order.
const QByteArrayList& sensor_type_captions();
const QByteArrayList& pulse_unit_captions();
const QByteArrayList& analog_unit_captions();
const QByteArrayList& mains_captions();
const QByteArrayList& report_unit_captions();
const QByteArrayList& report_time_captions();

inline constexpr char kComment2[] =
    "The flow channel must be set  to the correct probe type and calibrated for the correct "
    "value. eg. for a 4 to 20mA sensor the channel probe type should be set to mA and the input "
    "should be calibrated before using the Flow Setup Wizard.";
inline constexpr char kComment3[] =
    "For a 0-10V sensor the channel probe type should be set to Voltage, The voltage divider "
    "fitted to the logger and  the input should be calibrated for 10V before using the Flow "
    "Setup Wizard.";

// What a step shows: its texts, the controls by name (sensortypeselect, comment2, comment3,
// channelselect, pulseunitsselect, analogunitsselect, maxunitsselect, mainsfreq,
// reportunitsselect, reporttimesselect, summary) and the three navigation buttons.
struct FlowStepView {
    QByteArray steplabel, question;
    QSet<QByteArray> shown;
    bool back = false, next = false, finished = false;
};

// The logger kinds the wizard serves: "KV-MultiChannel" (101), "KV-ZN" (54, 64, 72, 82); empty
// for any other type.
QByteArray flow_logger_name(qint64 logtype);

class FlowSetupWizard {
  public:
    // The opening check: no connected logger, or one of another type, shows its refusal box and
    // sets shutdown(); else the heading is set and step 1 shown.
    FlowSetupWizard();

    bool shutdown() const { return shutdown_; }
    int step() const { return step_; }
    QByteArray heading() const { return heading_; }
    FlowStepView view() const;
    // The entries of channelselect, rebuilt at every entry to step 2.
    const QByteArrayList& channellist() const { return channellist_; }
    // The summary box's text (lines joined by carriage returns).
    QByteArray summary() const;

    FlowChoices choices;

    // "Next >>" (steps 1-5) and "<< Back" (steps 2-6); elsewhere they do nothing.
    void next();
    void back();

    // "Finish" (step 6 only): true when the window is to close (the configuration write
    // succeeded, whether or not the stop did). On any refusal or failed write the registry pair
    // is left as it was and the wizard stays at step 6.
    bool finish();

    // Told whenever the step 2 list was rebuilt (the window refills its list).
    std::function<void()> channels_changed;

  private:
    void enter(int step);
    void build_channellist();

    bool shutdown_ = false;
    int step_ = 1;
    qint64 logtype_ = 0;
    QByteArray serialnum_;
    QByteArray heading_;
    QByteArrayList channellist_;
};

} // namespace zelk
