// Loggers on cables for the USER-mode connection tests: each a simulated type 60 logger of its
// own serial number behind a radio module that is never put into command mode, which passes
// every byte straight through as a cable does, on a pseudo-terminal mapped to a port number.
#pragma once

#include "remote_fixture.h"

namespace zelk::test {

inline constexpr char kCableGuard[] = "ZELKRF01";

class UserCableTest : public RemoteTest {
  protected:
    sim::SimLogger& add_cable(qint64 port, qint64 serial) {
        Cable& c = cables_[port];
        c.logger = std::make_unique<sim::SimLogger>(60);
        c.logger->set_clock(now());
        c.logger->set_parameter_timeout_ms(800);
        c.logger->set_page(2, cal_page("Air Temp"));
        Type60Logger::log(*c.logger, 1, 20);
        QByteArray image = Type60Logger::image(20);
        image[2] = char(serial & 0xff);
        image[3] = char((serial >> 8) & 0xff);
        image[4] = char((serial >> 16) & 0xff);
        c.logger->set_config_image(image);
        c.line = std::make_unique<sim::SimRadio>(c.logger.get(), kCableGuard, now(), scheduler());
        EXPECT_TRUE(c.line->open()) << c.line->pty().error_text().toStdString();
        clock().add_peer(&c.line->pty());
        link_context().settings.set_comm_device_path(port, c.line->slave_path());
        return *c.logger;
    }
    QByteArray connected_serial() { return s().master().get("serialnum").text().trimmed(); }

  private:
    struct Cable {
        std::unique_ptr<sim::SimLogger> logger;
        std::unique_ptr<sim::SimRadio> line;
    };
    std::map<qint64, Cable> cables_;
};

} // namespace zelk::test
