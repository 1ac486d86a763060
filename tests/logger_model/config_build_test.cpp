/*
 * Builds a configuration image from the current registry record with MasterToConfig, decodes it
 * with ConvertConfigStringtoMaster and compares what comes back. fill() writes a whole set-up into
 * the current master and submaster pair, build() turns that pair into image bytes and also
 * rewrites some of its fields, and snapshot() reads the pair into comparable text. These steps
 * share the current record, so append_pair() has to come between build and decode, or old values
 * could pass for decoded ones. Further tests pin single image bytes, the rebuilt strings, the
 * pager texts and a reset from the factory record.
 */
#include "logger_model/channel_fields.h"
#include "logger_model/codecs.h"
#include "logger_model/config_build.h"
#include "logger_model/config_image.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using namespace config_offset;

const QString kVersion = "7.2.31";

// The configuration fields that survive a build and a decode unchanged.
QList<QByteArray> round_trip_fields(bool dualsms) {
    QList<QByteArray> f = {
        "logtype",   "firmware",  "serialnum", "logstatus", "period",     "totsamples", "logtime",
        "trips",     "start",     "stop",      "lastprog",  "probes",     "rprobes",    "modes",
        "rmodes",    "raddress",  "prtall",    "prtz1",     "prtz2",      "prtz7",      "wdinc",
        "t1avgtime", "avgsubint", "startcond", "stdbaud",   "dlbaud",     "alarms",     "alarmwait",
        "almretime", "almrenum",  "user",      "alarmdir",  "pagstrwait", "systype",    "numofch",
        "vrefch",    "hasremote", "trendsize"};
    // Dual SMS types keep dial and response texts where the others keep two pager strings, so just
    // one of the two sets can come back from an image.
    if (dualsms)
        f << "alarmdial1"
          << "alarmresp1"
          << "alarmdial2"
          << "alarmresp2";
    else
        f << "alarmstr1"
          << "alarmstr2";
    // The channels' modes are left out here because the build alters bits 4 to 6;
    // EveryFamilyRoundTrips compares them separately.
    for (int n = 1; n <= 30; ++n)
        f << channel_field_name(n, "probe");
    for (int n = 16; n <= 30; ++n)
        for (const char* s : {"addr1", "addr2"})
            f << channel_field_name(n, s);
    return f;
}

// One logger to imitate. Type and firmware together decide how the image is laid out and read:
// type 60 with firmware 1.8 has a 16-bit start, so its start value has to fit in 16 bits, as -16
// does.
struct Family {
    const char* name;
    int type;
    double firmware;
    qint64 start, stop;
};

class ConfigBuildTest : public test::ModelTest {
  protected:
    // A set-up as the set-up windows leave it for a logger of `f`.
    void fill(const Family& f) {
        // The high half of byte k is k and the low half 15 - k. Each half is one less than its
        // address field: byte 2 is 0x2d, which decodes to addr1 3 and addr2 14 for channel 18.
        QByteArray address(15, '\0');
        for (int k = 0; k < 15; ++k)
            address[k] = char((k % 16) << 4 | (15 - k));
        set({{"logtype", f.type},
             {"firmware", f.firmware},
             {"serialnum", "0012345"},
             {"logstatus", 0x41},
             {"period", 600},
             {"totsamples", 4321},
             {"logtime", 123456},
             {"trips", 9},
             {"start", f.start},
             {"stop", f.stop},
             {"lastprog", QDateTime(QDate(2009, 3, 14), QTime(8, 5), Qt::UTC)},
             {"raddress", address},
             {"prtz1", 3},
             {"wdinc", 22},
             {"t1avgtime", 10},
             {"avgsubint", 2},
             {"startcond", QByteArray("\x83\x10\x27", 3)},
             {"stdbaud", 5},
             {"dlbaud", 8},
             {"alarms", QByteArray("\x81\x20\x4e\x07", 4) + QByteArray(20, '\0')},
             {"alarmwait", 30},
             {"almretime", 60},
             {"almrenum", 3},
             {"alarmstr1", "ATDT 555 0101"},
             {"alarmstr2", "Pager two"},
             {"alarmdial1", "+61400000001"},
             {"alarmresp1", "OK1"},
             {"alarmdial2", "+61400000002"},
             {"alarmresp2", "OK2"},
             {"user", "Pump shed north"},
             {"alarmdir", QByteArray("\x05")},
             {"pagstrwait", 4},
             {"systype", 1}});
        // The catalogue's facts of the type, as a decode left them.
        const LoggerType t = find_logger_type(logtype_, f.type).value();
        set({{"numofch", t.numofch},
             {"vrefch", t.vrefch},
             {"trendsize", t.trendsize},
             {"hasremote", t.hasremote},
             {"dualsms", t.dualsms}});
        // Probes 1 (thermistor), 10 (humidity), 0 (none) in turn; modes by channel.
        const int codes[] = {1, 10, 0};
        // The two patterns are out of step on purpose of coverage: channel 1 gets probe 10 with
        // mode 0x81, channel 2 no probe with mode 0x82, channel 3 probe 1 with mode 0.
        for (int n = 1; n <= t.numofch; ++n) {
            record_.set_channel(n, "probe", codes[n % 3]);
            record_.set_channel(n, "modes", n % 3 ? 0x80 | (n % 16) : 0);
        }
        // Types without remote channels get zeros here, since the build does not write remote
        // probes for them and a non-zero value would not come back.
        for (int n = 16; n <= 30; ++n) {
            record_.set_channel(n, "probe", t.hasremote && n % 2 ? 118 : 0);
            record_.set_channel(n, "modes", t.hasremote && n % 2 ? 0x81 : 0);
            // The builder writes raddress as stored; the address fields follow it.
            record_.set_channel(n, "addr1", (n - 16) % 16 + 1);
            // Matches the low half of the address byte plus one: channel 16 has 15 + 1 = 16,
            // channel 30 has 1 + 1 = 2.
            record_.set_channel(n, "addr2", 16 - (n - 16));
        }
    }

    // Reads the current pair into text keyed by field name, so records taken at different times
    // can be compared after the current record has moved on.
    std::map<QByteArray, QByteArray> snapshot() {
        std::map<QByteArray, QByteArray> values;
        for (const QByteArray& name : round_trip_fields(submaster_.get("dualsms").logical())) {
            // A field belongs to master if master knows the name, otherwise to submaster; the
            // callers need not know which.
            dbf::Table& t = master_.field_index(name) >= 0 ? master_ : submaster_;
            const dbf::FieldType type = t.field(t.field_index(name)).type;
            const dbf::Value v = t.get(name);
            if (type == dbf::FieldType::DateTime)
                values[name] = v.datetime().toString(Qt::ISODate).toLatin1();
            else if (type == dbf::FieldType::Numeric)
                values[name] = QByteArray::number(v.number()); // blank reads 0
            else
                values[name] = v.text();
        }
        return values;
    }

    // Builds from the current pair. The normal source needs no factory table, hence the null
    // pointer.
    QByteArray build() {
        return MasterToConfig(ConfigSource::Normal, record_, nullptr, probes_, kVersion);
    }
};

TEST_F(ConfigBuildTest, EveryFamilyRoundTrips) {
    const Family families[] = {
        {"one page, 16-bit start", 60, 1.8, -16, 86400},
        {"one page", 60, 3.3, 100000, 200000},
        {"newest generation", 83, 1.2, 0, -1},
        {"weather station", 100, 2.1, 3600, 0},
        {"remote channels", 101, 3.4, 7, 14},
        {"dual SMS", 120, 3.4, 7, 14},
    };
    for (const Family& f : families) {
        fill(f);
        QByteArray image = build();
        ASSERT_EQ(image.size(), kConfigImageSize) << f.name;
        // Taken after the build, because the build stores its rebuilt strings and trimmed pager
        // texts in the record; an earlier snapshot would differ from the decoded one.
        const auto written = snapshot();
        // The decode writes into this new blank pair, so a field that the decoder fails to set
        // shows up as a difference.
        append_pair();
        ASSERT_TRUE(ConvertConfigStringtoMaster(image, record_, catalogues_)) << f.name;
        const auto read = snapshot();
        for (const auto& [name, value] : written)
            EXPECT_EQ(read.at(name), value) << f.name << ": " << name.constData();
        // The builder recomputes mode bits 4-6 into the strings only; the reader takes the
        // channels' modes from the strings.
        for (int n = 1; n <= 30; ++n) {
            // Pads a shorter string with zero bytes so that the index below stays in range. The
            // index (n - 1) % 15 restarts for the remote string: channel 16 reads byte 0 and
            // channel 30 byte 14.
            const QByteArray modes =
                written.at(n <= 15 ? "modes" : "rmodes").leftJustified(15, '\0');
            EXPECT_EQ(record_.channel_integer(n, "modes"), quint8(modes[(n - 1) % 15]))
                << f.name << ": channel " << n;
        }
        // Where writer and reader differ: the program's own version, the logger's own state.
        EXPECT_EQ(master_.get("lpapp").text(), "ZiziZez") << f.name;
        // The image holds the major version as 57; the decode takes 50 off again.
        EXPECT_EQ(master_.get("lpmajor").integer(), 7) << f.name;
        EXPECT_EQ(master_.get("lpminor").integer(), 2) << f.name;
        EXPECT_EQ(master_.get("memsize").integer(), 0) << f.name;
        // Gives the next family a blank pair, so nothing decoded for this one leaks into its
        // set-up.
        append_pair();
    }
}

TEST_F(ConfigBuildTest, TheUserTextKeepsItsBytesAsReceivedThroughACopyOfTheRecord) {
    fill({"one page", 60, 3.3, 100000, 200000});
    QByteArray image = build();
    // As a logger sends it: the text, a blank, zero bytes to the end.
    const QByteArray received = QByteArray("Shed 4 ") + QByteArray(53, '\0');
    // kUser counts from the start of the second page. Seven text bytes and 53 zeros fill the
    // 60-byte field exactly, so the image keeps its length, which the decode checks.
    image.replace(kConfigPageSize + kUser, 60, received);
    append_pair();
    ASSERT_TRUE(ConvertConfigStringtoMaster(image, record_, catalogues_));
    EXPECT_EQ(record_.bytes("user"), received);

    // A registry copy made field by field, as a save makes it, keeps them too.
    const qint64 original = master_.recno();
    // The values are collected before append_pair(), because get() reads the current record and
    // appending makes the blank one current.
    QList<dbf::Value> mv, sv;
    for (int i = 0; i < master_.field_count(); ++i)
        mv << master_.get(i);
    for (int i = 0; i < submaster_.field_count(); ++i)
        sv << submaster_.get(i);
    append_pair();
    for (int i = 0; i < master_.field_count(); ++i)
        ASSERT_TRUE(master_.replace(i, mv[i]));
    for (int i = 0; i < submaster_.field_count(); ++i)
        ASSERT_TRUE(submaster_.replace(i, sv[i]));
    // Shows that the next check reads the copy and not the record it was made from.
    ASSERT_NE(master_.recno(), original);
    EXPECT_EQ(record_.bytes("user"), received);
    // And the configuration built from the copy sends them back unchanged.
    EXPECT_EQ(build().mid(kConfigPageSize + kUser, 60), received);
}

TEST_F(ConfigBuildTest, ProbeAndModeStringsAreRebuilt) {
    set({{"logtype", 60}, {"numofch", 5}, {"hasremote", false}});
    // Channels 1 and 3 have probes and 2, 4 and 5 have none, while all five start with the same
    // mode byte 0x71, so differences in the result come from the probe alone.
    const int codes[] = {3, 0, 7, 0, 0};
    for (int n = 1; n <= 5; ++n) {
        record_.set_channel(n, "probe", codes[n - 1]);
        record_.set_channel(n, "modes", 0x70 | 0x01); // bits 4-6 set, Point
    }
    record_.set_channel(16, "probe", 118); // no remote channels: not written
    const QByteArray b = build();
    EXPECT_EQ(b.mid(kProbes, 15), QByteArray("\x03\x00\x07", 3) + QByteArray(12, '\0'));
    // Probe 3 (thermistor) has a negative coefficient, 7 (J thermocouple) uses the internal
    // reference. Empty channels lose bit 6 but keep bits 4 and 5.
    EXPECT_EQ(b.mid(kModes, 5), QByteArray("\x61\x31\x51\x31\x31"));
    EXPECT_EQ(b.mid(kModes + 5, 10), QByteArray(10, '\0'));
    EXPECT_EQ(b.mid(kRprobes, 15), QByteArray(15, '\0'));
    EXPECT_EQ(master_.get("prtz7").integer(), 0);
    EXPECT_EQ(record_.bytes("modes"), b.mid(kModes, 15)); // kept in the record
}

TEST_F(ConfigBuildTest, FixedBytes) {
    set({{"logtype", 120},
         {"numofch", 15},
         {"lastprog", QDateTime(QDate(2009, 3, 14), QTime(8, 5), Qt::UTC)},
         {"start", -16},
         {"dualsms", false},
         {"alarmdial2", "ignored"}});
    const QByteArray b = build();
    // The year is split in two: 2009 becomes 20 and 9, followed by month 3, day 14, hour 8, minute
    // 5 and second 0, one binary byte each.
    EXPECT_EQ(b.mid(kLastprog, 7), QByteArray("\x14\x09\x03\x0e\x08\x05\x00", 7));
    // -16 as a 32-bit two's complement number, low byte first.
    EXPECT_EQ(b.mid(kStart, 4), QByteArray("\xf0\xff\xff\xff"));
    EXPECT_EQ(quint8(b[kConfigPageSize + kMajor]), 57);
    EXPECT_EQ(quint8(b[kConfigPageSize + kMinor]), 2);
    // The record's dualsms flag decides, not the type: 120 is a dual SMS type, yet with the flag
    // off the text stays out of the image.
    EXPECT_EQ(b.mid(kConfigPageSize + kAlarmdial2, 60), QByteArray(60, '\0'));
    EXPECT_EQ(b.mid(kAirPComp, 2), QByteArray("\x5b\x00", 2)); // airpresscomp 91
    // The major version is stored plus 50 (7 gives 57, 12 gives 62). The third part is dropped,
    // and a missing minor counts as 0.
    EXPECT_EQ(version_bytes("7.2.31"), std::make_pair(57, 2));
    EXPECT_EQ(version_bytes("12"), std::make_pair(62, 0));
}

TEST_F(ConfigBuildTest, PagerTextsDoNotGrowWithEachBuild) {
    set({{"logtype", 60}, {"numofch", 5}, {"alarmstr1", "  Call 555  "}});
    const QByteArray first = build();
    EXPECT_EQ(master_.get("alarmstr1").text(), "Call 555");
    // The eight characters are closed by a zero byte and filled with blanks to 30: 9 + 21.
    EXPECT_EQ(first.mid(kConfigPageSize + kAlarmstr1, 30),
              QByteArray("Call 555\0", 9) + QByteArray(21, ' '));
    build();
    // The third image equals the first, so neither the zero byte nor the padding finds its way
    // back into the stored text.
    EXPECT_EQ(build(), first);
}

TEST_F(ConfigBuildTest, ResetTakesTheFactoryRecordAndTheLoggersTrips) {
    set({{"logtype", 60}, {"trips", 12}, {"alarmstr1", "mine"}});
    ASSERT_TRUE(freset_.append_blank());
    ASSERT_TRUE(freset_.replace("logtype", 64));
    // Differs from the registry's 12, so the trips byte in the image tells which record it came
    // from.
    ASSERT_TRUE(freset_.replace("trips", 0));
    ASSERT_TRUE(freset_.replace("period", 300));
    ASSERT_TRUE(freset_.replace("probes", QByteArray("\x05\x06", 2)));
    ASSERT_TRUE(freset_.replace("alarmstr1", " factory "));
    // The factory record supplies type, period and probes, while the trip count and the pager
    // texts come from the registry record.
    const QByteArray b = MasterToConfig(ConfigSource::Reset, record_, &freset_, probes_, kVersion);
    EXPECT_EQ(quint8(b[kLogtype]), 64);
    EXPECT_EQ(quint8(b[kTrips]), 12);
    EXPECT_EQ(StringToInt(b.mid(kPeriod, 2)), 300);
    EXPECT_EQ(b.mid(kProbes, 2), QByteArray("\x05\x06", 2));
    EXPECT_EQ(b.mid(kConfigPageSize + kAlarmstr1, 4), "mine");
    // The factory record's own pager text is trimmed in place, although the image carries the
    // registry's.
    EXPECT_EQ(freset_.get("alarmstr1").text(), "factory");
    // the registry's strings are not rebuilt: the field stays blank (zero bytes)
    EXPECT_EQ(master_.get("probes").text(), QByteArray(master_.get("probes").text().size(), '\0'));
    // An empty text would satisfy the comparison above trivially, since its expected length is
    // taken from the text itself.
    EXPECT_FALSE(master_.get("probes").text().isEmpty());
}

} // namespace
} // namespace zelk
