// Logger memory images for the Palm transporter's tests, built byte by byte from the logger's
// layouts (a type 60 logger: channel 1 Point in two bytes, channel 2 Average and Maximum in
// one byte each, ring pages 3-127; a type 120 logger with one-byte readings of channel 1), the
// ".pdb" and "ZelkCE" files that carry them, and a store App with the serial transport on a
// scripted Palm behind a pseudo-terminal.
#pragma once

#include "app/abandon.h"
#include "app/publics.h"
#include "command_fixture.h"
#include "datasets/connection.h"
#include "datasets/palm/palm_dialogue.h"
#include "download_sim.h"
#include "link/comm_error.h"
#include "link/comm_port.h"
#include "link/link_context.h"
#include "link/transport_switch.h"
#include "logger_images.h"
#include "palm_peer.h"
#include "platform/wait.h"
#include "store_fixture.h"

#include <QDir>

#include <map>

namespace zelk::test {

using PageMap = std::map<qint64, QByteArray>;

// Pages 0 to 127 of a type 60 logger that logged samples 1..last (a ring of 125 pages keeps
// the newest 8,000), with its status and the bad-sample count at bytes 132-134.
inline PageMap type60_pages(qint64 last, int logstatus = 0, qint64 bad_samples = 0) {
    QByteArray image = Type60Logger::image(last, logstatus);
    image[131] = char(bad_samples & 0xff);
    image[132] = char((bad_samples >> 8) & 0xff);
    image[133] = char((bad_samples >> 16) & 0xff);
    PageMap pages{{0, image.left(256)}, {1, image.mid(256, 256)}, {2, cal_page("Air Temp")}};
    QByteArray ring(Type60Logger::kDataPages * 256, char(0xff));
    for (qint64 n = std::max<qint64>(1, last - 8000 + 1); n <= last; ++n) {
        const qint64 at = ((n - 1) * Type60Logger::kLength) % ring.size();
        ring[at] = char(Type60Logger::point(n) & 0xff);
        ring[at + 1] = char(Type60Logger::point(n) >> 8);
        ring[at + 2] = char(Type60Logger::average(n));
        ring[at + 3] = char(Type60Logger::maximum(n));
    }
    for (int k = 0; k < Type60Logger::kDataPages; ++k)
        pages[Type60Logger::kFirstDataPage + k] = ring.mid(k * 256, 256);
    return pages;
}

// Only the pages that hold samples 1..last of a type 60 logger that has not wrapped.
inline PageMap type60_short(qint64 last) {
    PageMap all = type60_pages(last);
    PageMap pages;
    const qint64 top = 3 + (last * Type60Logger::kLength - 1) / 256;
    for (auto& [n, page] : all)
        if (n <= top) pages[n] = page;
    return pages;
}

// A type 120 logger (remote channels, calibration pages 2-9) with samples 1..last of one
// one-byte Point reading on channel 1, sample n reading n.
inline PageMap type120_pages(qint64 last) {
    QByteArray p0 = page0(120, 5678, 60, {1});
    put(p0, 8, le(last, 4));
    p0[16] = 2; // trips
    PageMap pages{{0, p0}, {1, page1("Far Site")}};
    for (int p = 2; p <= 9; ++p)
        pages[p] = cal_page(p == 2 ? "River Level" : "Remote");
    QByteArray data(256 * (1 + (last - 1) / 256), char(0xff));
    for (qint64 n = 1; n <= last; ++n)
        data[n - 1] = char(n);
    for (qint64 k = 0; k * 256 < data.size(); ++k)
        pages[10 + k] = data.mid(k * 256, 256);
    return pages;
}

inline qint64 last_page_of(const PageMap& pages) {
    return pages.empty() ? 0 : pages.rbegin()->first;
}

// A ".pdb" file of ZelkDT holding the pages in record order; record k holds `numbers`[k - 1]
// as its page number when given (to make a file out of order), else k - 1.
inline QByteArray pdb_bytes(const PageMap& pages, const QByteArray& type = "DATA",
                            const QByteArray& creator = "ZELK",
                            const std::vector<quint32>& numbers = {}) {
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * (3 - i))) & 0xff);
        return b;
    };
    QByteArray header(78, '\0');
    put(header, 0, QByteArray("Zelk data").leftJustified(32, '\0'));
    put(header, 60, type);
    put(header, 64, creator);
    const quint16 count = quint16(pages.size());
    header[76] = char(count >> 8);
    header[77] = char(count & 0xff);
    QByteArray list, records;
    const quint32 first_record = quint32(78 + 8 * count + 2);
    quint32 k = 0;
    for (const auto& [n, page] : pages) {
        list += be32(first_record + k * 1028) + be32(k);
        records += be32(k < numbers.size() ? numbers[k] : quint32(n));
        for (int i = 0; i < 256; ++i)
            records += QByteArray(3, char(0x55)) + page.mid(i, 1).leftJustified(1, '\0');
        ++k;
    }
    return header + list + QByteArray(2, '\0') + records;
}

// A "ZelkCE" file: 260-byte records, four bytes of noise before each page.
inline QByteArray zelkce_bytes(const PageMap& pages) {
    QByteArray file;
    for (const auto& [n, page] : pages)
        file += QByteArray("\x01\x02\x03\x04", 4) + page.leftJustified(256, '\0', true);
    return file;
}

inline PeerDataset peer_dataset(const QByteArray& name, const PageMap& pages,
                                const QByteArray& type_text = "ZN-60",
                                const QByteArray& serial = "0001234") {
    PeerDataset d;
    d.name = name;
    d.file_reply = type_text.leftJustified(10, ' ') + serial.leftJustified(10, ' ') +
                   QByteArray("20").leftJustified(10, ' ') + QByteArray("1").leftJustified(10, ' ');
    d.pages = pages;
    d.last_page = last_page_of(pages);
    return d;
}

// The store App on the serial transport over the scripted Palm, as a connection finds it.
class PalmTest : public ::testing::Test {
  protected:
    PalmTest() {
        store_ = std::make_unique<StoreApp>(root_.path(), std::make_unique<ScaledClock>());
        EXPECT_TRUE(peer.open()) << peer.error_text().toStdString();
        app().tables().replace("options", "baudrate1", 5.0);
        LinkContext& link = link_context();
        link.settings.set_comm_device_path(1, peer.slave_path());
        link.comm().set_port(1);
        EXPECT_TRUE(open_comm_port(link.comm(), 1)) << app().publics.commmessage.data();
        use_transport(TransportKind::Serial);
        link.hooks.foundpalm = [this] {
            foundpalm();
            in_use_after_dialogue = app().publics.comm_port_in_use;
        };
        palm_hooks().show_list = [this] {
            if (user) user();
        };
    }
    ~PalmTest() override {
        store_.reset();
        QDir::setCurrent(start_folder_);
    }

    StoreApp& s() { return *store_; }
    App& app() { return s().app(); }
    Publics& publics() { return s().publics(); }

    // A connect action that finds the Palm: it ends abandoned, and the event-handler boundary
    // clears comm_port_in_use (as the runner's guard put back the connect action's value).
    void connect_palm() {
        bool went_on = false;
        EXPECT_THROW(
            {
                ConnectionMade();
                went_on = true;
            },
            AbandonAction);
        EXPECT_FALSE(went_on);
        app().publics.comm_port_in_use = false;
    }
    // The warning boxes shown, as "title: text".
    QByteArrayList boxes() const {
        QByteArrayList out;
        for (const auto& b : store_->display.boxes)
            out << b.title + ": " + b.text;
        return out;
    }
    bool status_shown(const QByteArray& text) const {
        for (const QByteArray& line : store_->display.status_texts)
            if (line.endsWith("  " + text)) return true;
        return false;
    }

    QString start_folder_ = QDir::currentPath();
    QTemporaryDir root_;
    std::unique_ptr<StoreApp> store_;
    PalmPeer peer;
    std::function<void()> user; // what the user does while the list window is open
    bool in_use_after_dialogue = true;
};

} // namespace zelk::test
