#include "setup/factory_reset.h"

#include "app/app.h"
#include "app/openers.h"
#include "app/port_in_use.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/status_message.h"
#include "app/tables.h"
#include "app/toolbar_state.h"
#include "datasets/connected_record.h"
#include "datasets/dataset_texts.h"
#include "link/command.h"
#include "link/page_commands.h"
#include "link/read_commands.h"
#include "link/write_commands.h"
#include "logger_model/catalogues.h"
#include "logger_model/channel_fields.h"
#include "logger_model/codecs.h"
#include "logger_model/config_image.h"
#include "logger_model/logger_family.h"
#include "logger_model/logger_texts.h"
#include "platform/cp1252.h"
#include "platform/wait.h"

namespace zelk {

namespace {

constexpr char kStandingBy[] = "Standing by for Factory Reset...";
constexpr char kAutoDetectDisabled[] = "Auto Detect disabled";
constexpr qint64 kBeforeCalibrationMs = 100;
constexpr qint64 kCalibrationPauseMs = 200;

Publics& publics() {
    return app().publics;
}

dbf::Table* shared(const char* alias) {
    Tables* tables = shared_tables();
    return tables ? tables->table(alias) : nullptr;
}

QByteArray retry_text(int attempt) {
    return publics().errormessage + " Retry " + QByteArray::number(attempt).rightJustified(10);
}

// The factory record's battery-channel calibration, replaced for one reset and put back on
// every way out, so the shipped defaults never keep one logger's calibration.
class BatteryCarry {
  public:
    BatteryCarry(int channel, double offset, double gain) : channel_(channel) {
        dbf::Table* t = table();
        if (!t) return;
        offset_ = t->get(channel_field_name(channel, "caloff"));
        gain_ = t->get(channel_field_name(channel, "calgain"));
        carried_ = t->replace(channel_field_name(channel, "caloff"), dbf::Value(offset)) &&
                   t->replace(channel_field_name(channel, "calgain"), dbf::Value(gain));
    }
    ~BatteryCarry() {
        dbf::Table* t = has_app() ? table() : nullptr;
        if (!t || !carried_) return;
        t->go(recno_);
        t->replace(channel_field_name(channel_, "caloff"), offset_);
        t->replace(channel_field_name(channel_, "calgain"), gain_);
        t->flush();
    }
    BatteryCarry(const BatteryCarry&) = delete;
    BatteryCarry& operator=(const BatteryCarry&) = delete;

  private:
    dbf::Table* table() {
        dbf::Table* t = shared(channel_ <= 15 ? "freset" : "subfreset");
        if (t && recno_ == 0) recno_ = t->recno();
        return t;
    }

    int channel_;
    qint64 recno_ = 0;
    dbf::Value offset_, gain_;
    bool carried_ = false;
};

} // namespace

int battery_channel(qint64 logtype) {
    if (is_older_generation(logtype)) return 0;
    dbf::Table* catalogue = shared("logtype");
    if (!catalogue) return 0;
    const std::optional<LoggerType> type = find_logger_type(*catalogue, logtype);
    return type && type->vrefch >= 1 && type->vrefch <= 30 ? type->vrefch : 0;
}

QList<int> factory_calibration_pages(qint64 logtype, bool hasremote) {
    if (is_older_generation(logtype)) return {};
    const int last = !is_multichannel(logtype) ? 2 : hasremote ? 7 : 4;
    QList<int> pages;
    for (int p = 2; p <= last; ++p)
        pages << p;
    return pages;
}

FactoryReset::FactoryReset(bool automatic) : automatic_(automatic) {}

void FactoryReset::open() {
    openers().close("zelk_control");
    toolbar_state().factory_reset_opened();
    const ConnectedLogger live = connected_logger().value_or(ConnectedLogger{});
    known_ = live.recno != 0;
    logtype_ = live.id.logtype;
    serialnum_ = live.id.serialnum;
    stand_by();
    build_choices();
}

bool FactoryReset::take_automatic_run() {
    if (!automatic_ || automatic_ran_) return false;
    automatic_ran_ = true;
    return true;
}

QByteArray FactoryReset::button_caption() const {
    return "Reset " + logtypetext(logtype_).trimmed() + " Serial# " + serialnum_ +
           " to factory default";
}

void FactoryReset::stand_by() {
    publics().sys_status = kStandingBy;
    publics().sys_connected = false;
    message_display(kAutoDetectDisabled);
}

void FactoryReset::build_choices() {
    choices_.clear();
    choice_records_.clear();
    chosen_ = 0;
    dbf::Table* freset = shared("freset");
    if (!freset || !known_) return;
    const qint64 type = logtype_;
    freset->scan([this, type](const dbf::RecordView& r) {
        if (r.value("logtype").integer() == type) {
            choices_ << r.value("descript").text().trimmed();
            choice_records_ << r.recno();
        }
        return true;
    });
}

void FactoryReset::choose(int index) {
    if (index >= 0 && index < choices_.size()) chosen_ = index;
}

bool FactoryReset::read_logger_id() {
    const std::optional<QByteArray> page = getpage0_with_U();
    const bool ok = page && page->size() >= 5;
    if (ok) {
        known_ = true;
        logtype_ = quint8(page->at(0));
        serialnum_ = serial_text(StringToInt(page->mid(2, 3)));
    } else {
        app().display().message_box("Bad Configuration Read", "Reset Error", MessageIcon::Warning);
    }
    stand_by();
    build_choices();
    message_display(">>>" + publics().errormessage);
    return ok;
}

qint64 FactoryReset::factory_record() const {
    // The record chosen is the one at the chosen place of the list: a description names its
    // record whole, so "A" never takes "A 2".
    if (choices_shown()) return choice_records_.value(chosen_, 0);
    return choice_records_.value(0, 0);
}

ResetOutcome FactoryReset::reset() {
    Tables* tables = shared_tables();
    dbf::Table* freset = shared("freset");
    dbf::Table* subfreset = shared("subfreset");
    dbf::Table* master = shared("master");
    dbf::Table* submaster = shared("submaster");
    const qint64 factory = factory_record();
    if (!tables || !freset || !subfreset || !master || !submaster || factory == 0 ||
        !freset->go(factory)) {
        app().display().message_box(
            "No Factory Reset Default Settings were Found for the connected logger",
            "Rest to Factory Default", MessageIcon::Information);
        return ResetOutcome::NoFactoryRecord;
    }
    syncfreset(*freset, *subfreset);

    // The connected logger's battery calibration, when the record at hand is this logger's.
    const int battery = battery_channel(logtype_);
    const ConnectedLogger live = connected_logger().value_or(ConnectedLogger{});
    std::optional<BatteryCarry> carry;
    if (live.recno) tables->go_registry(live.recno);
    if (battery && live.recno && live.id.logtype == logtype_ && live.id.serialnum == serialnum_) {
        const RegistryRecord record(*master, *submaster);
        carry.emplace(battery, record.channel_number(battery, "caloff"),
                      record.channel_number(battery, "calgain"));
    }
    const QDate today = app().clock().now().date();
    freset->replace("lastprog", dbf::Value(app().clock().now()));
    freset->replace("user", dbf::Value(logger_id_field(
                                "Factory Default Reset on " +
                                to_cp1252(app().environment.date_time.date_text(today)))));
    freset->replace("alarms", dbf::Value(QByteArray(24, '\0')));
    freset->flush();
    const bool hasremote = freset->get("hasremote").logical();

    QByteArrayList failures;
    {
        message_display("Sending Configeration");
        const PortInUse hold;
        if (is_current_generation(logtype_)) write_pages(factory, hasremote, failures);
        if (is_multichannel(logtype_) && hasremote) {
            message_display("Modem Page...");
            if (!commandputblankmodemstring()) {
                app().display().message_box("Modem Page Write Failed", "", MessageIcon::None);
                failures << "Modem Page: " + publics().errormessage;
            }
        }
    }
    publics().comm_port_in_use = false;
    publics().sys_connected = false;
    message_display(kAutoDetectDisabled);
    if (failures.isEmpty()) return ResetOutcome::Done;
    app().display().message_box("The Logger was NOT reset to its Factory Default\r\r" +
                                    failures.join("\r") +
                                    "\r\rCheck the connection to the logger and try again",
                                "Factory Reset Failed", MessageIcon::Warning);
    return ResetOutcome::Failed;
}

void FactoryReset::write_pages(qint64 factory, bool hasremote, QByteArrayList& failures) {
    dbf::Table* freset = shared("freset");
    bool configured = false;
    for (int attempt = 1; attempt <= kResetTries && !configured; ++attempt) {
        freset->go(factory);
        configured = CommandPutConfig(ConfigSource::Reset);
        if (!configured) message_display(retry_text(attempt));
    }
    if (configured) {
        message_display("Sending Calibration Data");
        pause(kBeforeCalibrationMs);
        for (const int page : factory_calibration_pages(logtype_, hasremote)) {
            bool written = false;
            for (int attempt = 1; attempt <= kResetTries && !written; ++attempt) {
                freset->go(factory);
                written = CommandPutCal(page, ConfigSource::Reset);
                if (!written) {
                    message_display(retry_text(attempt));
                    pause(kCalibrationPauseMs);
                }
            }
            if (!written)
                failures << "Calibration Page " + QByteArray::number(page) + ": " +
                                publics().errormessage;
            message_display("Cal Page " + QByteArray::number(page));
            pause(kCalibrationPauseMs);
        }
    } else {
        failures << "Configuration: " + publics().errormessage;
    }
    // The stop goes whatever came before; its outcome is only shown.
    command(CommandStop, "Downloading Configeration");
    message_display(publics().errormessage);
}

} // namespace zelk
