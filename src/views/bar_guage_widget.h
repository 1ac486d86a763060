// The live gauge bar_guage: one channel's latest real-time reading as a bar against a scale,
// a thermometer, an on/off lamp or a dial with a needle, as the probe catalogue gives the
// channel's probe. The placing window sets the channel, runs setup once and calls Refresh
// after every read; repaints come at most every 40 ms.
#pragma once

#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"
#include "views/gauge_model.h"
#include "views/repaint_throttle.h"

#include <QTimer>
#include <QWidget>

namespace zelk {

class BarGuage final : public QWidget {
    Q_OBJECT
  public:
    explicit BarGuage(QWidget* parent = nullptr);

    void set_channel(int channel) { channel_ = channel; }
    int channel() const { return channel_; }

    // Reads names, units, decimals, scale and gauge settings of the channel once.
    void setup(const RegistryRecord& record, dbf::Table& probes);
    void setup(const GaugeSetup& settings);
    const GaugeSetup& settings() const { return setup_; }

    // Redraws from rt_si, rt_a2d and rt_txt_type at the gauge's channel.
    void Refresh();
    // The same for a given reading.
    void show_reading(double v, double count, QByteArrayView style);
    // The same for a reading worked out elsewhere (a variant of the gauge).
    void show_gauge_reading(const GaugeReading& reading);
    const GaugeReading& reading() const { return reading_; }
    // The bearing the needle shows, when it shows.
    std::optional<double> needle_bearing() const { return needle_; }

    QSize sizeHint() const override { return {GaugeLayout::width, GaugeLayout::height}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void request_repaint();
    void paint_panel(class QPainter& p);
    void paint_scale(QPainter& p);
    void paint_bar(QPainter& p);
    void paint_dial(QPainter& p);

    int channel_ = 0;
    GaugeSetup setup_;
    GaugeReading reading_;
    std::optional<double> needle_;
    RepaintThrottle throttle_;
    QTimer held_repaint_;
    bool wind_warned_ = false; // the box was shown for the current stretch above 360
};

} // namespace zelk
