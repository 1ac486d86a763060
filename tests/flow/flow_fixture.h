// The flow setup wizard's ground: the store's App with the simulated logger behind the USB
// cable, connected as a KV-ZN (types 54, 64, 72, 82: analog inputs 1-3, the fast pulse input
// on channel 4) or a KV-MultiChannel (type 101: analog inputs 1-8, pulse inputs 9 and 10),
// and the wizard walked to its last step.
#pragma once

#include "app/publics.h"
#include "flow/flow_setup.h"
#include "logger_fixture.h"
#include "logger_images.h"
#include "logger_model/codecs.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {

class FlowLoggerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(l_.started); }
    ~FlowLoggerTest() override { QDir::setCurrent(start_folder_); }
    StoreApp& s() { return l_.s(); }
    Publics& p() { return s().publics(); }
    sim::SimLogger& logger() { return l_.logger(); }

    void connect(int type, qint64 serial = 4321) {
        const QByteArray p0 = type == 101
                                  ? page0(type, serial, 600, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
                                  : page0(type, serial, 600, {1, 2, 3, 4});
        logger().set_config_image(p0 + page1("Flow site"));
        for (int page = 2; page <= 7; ++page)
            logger().set_page(page, cal_page("Block " + QByteArray::number(page)));
        logger().set_page(8, QByteArray(256, '\0'));
        ConnectionMade();
        ASSERT_TRUE(p().sys_connected) << p().errormessage.data();
        logger().clear_wire_log();
        s().display.boxes.clear();
        s().display.status_texts.clear();
    }

    dbf::Value field(int channel, const char* suffix) {
        const QByteArray name = ("ch" + QByteArray::number(channel) + suffix).left(10);
        return (channel <= 15 ? s().master() : s().submaster()).get(name);
    }
    QByteArrayList box_titles() {
        QByteArrayList t;
        for (const auto& b : l_.s().display.boxes)
            t << b.title;
        return t;
    }
    // Whether a status line ended with `text` (the link status comes first).
    bool shown(const QByteArray& text) {
        for (const QByteArray& t : s().display.status_texts)
            if (t.endsWith(text)) return true;
        return false;
    }
    // A 32-bit float of channel `channel`'s block on a calibration page, at `offset` in it
    // (22 calibration offset, 26 gain, 30 scale offset, 34 scale gain).
    static double page_float(const QByteArray& page, int channel, int offset) {
        const int at = 51 * ((channel - 1) % 5) + offset;
        return getfloat(StringToInt(page.mid(at, 4)));
    }

    // Steps 1 to 5 with these choices; the wizard at step 6.
    static void walk(FlowSetupWizard& w, const FlowChoices& c, int channel_entry = 0) {
        w.choices.sensortypeselect = c.sensortypeselect;
        w.next();
        w.choices.channelselect = w.channellist().value(channel_entry);
        w.next();
        w.choices.pulseunitsselect = c.pulseunitsselect;
        w.choices.analogunitsselect = c.analogunitsselect;
        w.next();
        w.choices.maxunitsselect = c.maxunitsselect;
        w.choices.mainsfreq = c.mainsfreq;
        w.next();
        w.choices.reportunitsselect = c.reportunitsselect;
        w.choices.reporttimesselect = c.reporttimesselect;
        w.next();
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    LoggerStore l_{root_.path(), RigKind::Usb};
};

} // namespace zelk::test
