// The factory-default reset of the window zelk_reset ("Reset Logger to Factory Default"): a
// factory-default record of `freset` (with its `subfreset` half), chosen by the logger's type,
// written into the logger as its configuration and calibration pages, then the logger stopped.
//
// The logger keeps its battery-voltage calibration: the battery channel (the logger type's
// `vrefch` in the `logtype` catalogue; none below type 50) of the connected logger's record is
// written in place of the factory record's for this one reset, and the factory record gets its
// own values back afterwards. The record's `lastprog`, `user` ("Factory Default Reset on " and
// the date) and `alarms` (cleared) are stamped and stay.
//
// What goes to the logger, by type: below 50 nothing; 50-99 configuration pages 0 and 1 and
// calibration page 2; 100 and up pages 0, 1 and 2-4, or with remote channels (`hasremote` of the
// factory record) 2-7 and after the stop the blank modem page 8. Every page gets up to ten tries.
//
// While the window is open the program counts the logger as not connected (sys_connected off,
// "Standing by for Factory Reset...", the toolbar's real-time and Logger Control buttons off),
// so the user connects again afterwards and reads the new configuration.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

#include <optional>

namespace zelk {

inline constexpr char kResetCaption[] = "Reset Logger to Factory Default";
inline constexpr int kResetHelpContext = 273;
inline constexpr int kResetTries = 10;

enum class ResetOutcome {
    NoFactoryRecord, // nothing was sent; the window stays open
    Done,            // every page written; the window closes
    Failed,          // some page was not written after its tries (the user has been told)
};

class FactoryReset {
  public:
    // Opened with an argument: automatic, the reset runs at the first activation.
    explicit FactoryReset(bool automatic);

    // The opening: the Logger Control window closed, the toolbar's real-time and Logger Control
    // buttons disabled, the connected logger's type and serial number taken, the link state
    // "Standing by", the choice list built.
    void open();

    bool automatic() const { return automatic_; }
    // The automatic reset, once: true the first time it is asked for (automatic mode only).
    bool take_automatic_run();

    qint64 logtype() const { return logtype_; }
    const QByteArray& serialnum() const { return serialnum_; }
    // The reset button: shown once a type is known (type 0 is a logger type of its own).
    bool button_shown() const { return known_; }
    QByteArray button_caption() const;

    // The factory records of the type: their trimmed descriptions, in table order. The list is
    // shown only with more than one.
    const QByteArrayList& choices() const { return choices_; }
    bool choices_shown() const { return choices_.size() > 1; }
    int chosen() const { return chosen_; }
    void choose(int index);

    // "Download the Logger ID from the Currently Connected Logger": the type and serial number
    // from page 0 of the logger ("Bad Configuration Read" when it cannot be read).
    bool read_logger_id();

    // The reset button.
    ResetOutcome reset();

  private:
    void stand_by();
    void build_choices();
    // The freset record number the reset uses; 0 for none.
    qint64 factory_record() const;
    // Configuration, calibration pages, stop; what was not written goes into `failures`.
    void write_pages(qint64 factory, bool hasremote, QByteArrayList& failures);

    bool automatic_;
    bool automatic_ran_ = false;
    bool known_ = false;
    qint64 logtype_ = 0;
    QByteArray serialnum_;
    QByteArrayList choices_;
    QList<qint64> choice_records_;
    int chosen_ = 0;
};

// The battery channel of a logger type, from the catalogue; 0 when it has none (and for every
// type below 50).
int battery_channel(qint64 logtype);
// The calibration pages written: 2, 2-4 or 2-7; none below type 50.
QList<int> factory_calibration_pages(qint64 logtype, bool hasremote);

} // namespace zelk
