// Finish: the channel set-up into the connected logger's registry pair, its calibration page,
// the mode byte and record strings, the configuration and the stop.
#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "datasets/connected_record.h"
#include "flow/flow_setup.h"
#include "logger_model/registry_record.h"
#include "setup/channel_calibration.h"

namespace zelk {

namespace {

// Puts the pair back as it was unless the writes went through, also when a dropped link
// abandons the action half-way; and leaves master and submaster on the record they were on.
class PairGuard {
  public:
    PairGuard(Tables& tables, qint64 recno)
        : tables_(tables), was_(tables.table("master")->recno()) {
        tables_.go_registry(recno);
        copy_.emplace(*tables_.table("master"), *tables_.table("submaster"));
    }
    ~PairGuard() {
        if (!kept_) copy_->restore();
        if (was_ >= 1) tables_.go_registry(was_);
    }
    void keep() { kept_ = true; }

  private:
    Tables& tables_;
    qint64 was_;
    std::optional<RecordPairCopy> copy_;
    bool kept_ = false;
};

void store_channel(RegistryRecord& r, const FlowChannelSetup& s) {
    const int n = s.channel;
    r.set_channel(n, "long", dbf::Value(s.long_name));
    r.set_channel(n, "short", dbf::Value(s.short_name));
    r.set_channel(n, "units", dbf::Value(s.units));
    r.set_channel(n, "scloff", s.scloff);
    r.set_channel(n, "sclgain", s.sclgain);
    if (s.sets_calibration) {
        r.set_channel(n, "caloff", s.caloff);
        r.set_channel(n, "calgain", s.calgain);
    }
    r.set_channel(n, "comp1", 0);
    r.set_channel(n, "comp2", 0);
    r.set_channel(n, "probe", s.probe);
    r.set_channel(n, "dp", s.dp);
}

} // namespace

bool FlowSetupWizard::finish() {
    if (shutdown_ || step_ != kFlowSetupSteps) return false;
    StatusDisplay& display = app().display();
    Publics& p = app().publics;

    // The logger the wizard opened on, and no other.
    const std::optional<ConnectedLogger> logger = connected_logger();
    if (!p.sys_connected || !logger || logger->id.logtype != logtype_ ||
        logger->id.serialnum != serialnum_) {
        display.message_box("No Logger Connected\rThe Flow Setup Wizard requires a connected "
                            "logger\r",
                            "Flow Setup Wizard Error", MessageIcon::Warning);
        return false;
    }
    const std::optional<FlowFactors> factors = load_flow_factors();
    if (!factors) {
        display.message_box(p.errormessage, "Flow Setup Wizard Error", MessageIcon::Warning);
        return false;
    }
    QByteArray refusal;
    const std::optional<FlowChannelSetup> setup = flow_channel_setup(choices, *factors, &refusal);
    if (!setup) {
        display.message_box(refusal, "Flow Setup Wizard", MessageIcon::Warning);
        return false;
    }

    Tables& tables = *shared_tables();
    PairGuard guard(tables, logger->recno);
    RegistryRecord record(*tables.table("master"), *tables.table("submaster"));
    store_channel(record, *setup);

    if (!send_calibration_page(setup->page())) return false;
    message_display(p.errormessage);

    // Point readings as two-byte values; whatever else the mode held stays.
    const int n = setup->channel;
    record.set_channel(n, "modes", record.channel_integer(n, "modes") | 0x01);
    derive_record_strings(record, n);

    if (!send_configuration()) return false;
    guard.keep();
    stop_after_new_calibration();
    return true;
}

} // namespace zelk
