// The logic of the graph window "Zelk2 Graph": the value columns of the work table drawn as
// coloured traces against time over the shown span, with an automatic, percentage or manual
// value scale, zooms by band and wheel, four pans, a full zoom-out, the pointer read-out, and
// the hand-over to the graph print dialog through the public graph arrays.
//
// The shown span is the work table's filter (start <= sam_dt <= end) with graph_from and
// graph_to; every reader of the work table sees only that span while the graph is zoomed.
// Times are milliseconds of the wall clock (dbf::Value::msecs). Pixel positions are window
// coordinates; the plot box is `plot`.
//
// A trace keeps, of the samples that fall into one pixel column, only the first, lowest,
// highest and last (views/graph/graph_trace.h), so drawing costs no more than the box is wide
// however many samples the span holds.
#pragma once

#include "views/graph/graph_picture.h"
#include "zelkmod/work_dataset.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

namespace zelk {

enum class Zelk2Scale { Auto = 1, Percentage = 2, Manual = 3 };
enum class PanPicture { First, Back, Forward, Last };

// The fixed trace colour of output channel n.
QColor zelk2_trace_colour(int n);

// The labels' number form: no decimals for a span of 10 or more, one for 1 or more, else two.
QString value_label_text(double value, double span);

class Zelk2GraphModel {
  public:
    explicit Zelk2GraphModel(WorkDataset& dataset);

    // Opening: the channel map is out_ch_map as it stands; every flag clear; the span from the
    // first row of any kind to the last periodic sample.
    void open(const QRect& plot);

    QRect plot;
    int outchannels = 0;
    std::vector<bool> graphchannel; // [n - 1]: channel n is drawn
    double graphmax = 0, graphmin = 0;
    qint64 graph_from = 0, graph_to = 0;
    Zelk2Scale scale = Zelk2Scale::Auto;
    bool pans_shown = false;
    // The three value labels (top, middle, bottom) and the two time labels.
    QString top_label, middle_label, bottom_label;
    QString from_label() const;
    QString to_label() const;

    void set_channel(int n, bool drawn);
    // The lowest and highest value of the channels switched on over the shown samples,
    // no-reading values left out (999999999 and -999999999 when none); a lowest of exactly 0
    // steps below 0 by a little for small spans.
    void calc_max_min();
    // Every trace again in the chosen scale, the value labels, min_dt .. max_dt and
    // min_chx .. max_chx of the publics.
    void draw_graphs();
    // The picture of the plot box and the traces of the last drawing.
    GraphPicture picture() const;
    const std::vector<GraphTrace>& traces() const { return traces_; }

    // Zooms and pans: false, leaving everything as it was, when the new span would hold fewer
    // than two periodic samples at different times.
    bool zoom_band(int band_left, int band_width); // the band's left edge and width in pixels
    bool wheel(bool forward, int pointer_x);
    bool pan(PanPicture picture);
    void full_zoom_out();

    // "Pointer at " and the time under the pointer, with each output channel's value of the
    // first row at or after it ("No Data" for no reading; blank past the last row).
    struct Readout {
        QString text;
        std::vector<QString> values; // [n - 1]
    };
    Readout readout(int pointer_x);
    // "Zoom from " start " to " end while a band is dragged.
    QString band_readout(int band_left, int band_right) const;

    // "Manual Scale": the automatic limits become the manual ones (graph_manual_*).
    void take_automatic_limits_as_manual();
    // The print hand-over: the graph arrays of the drawn channels and the 30 flags graph_channel.
    std::vector<bool> leave_graph_arrays();

    // The legend scroll bar at v: item n shows when v < n < v + 11, at top 13 + (n - v - 1) 40.
    static bool legend_item_shown(int n, int v) { return v < n && n < v + 11; }
    static int legend_item_top(int n, int v) { return 13 + (n - v - 1) * 40; }

  private:
    struct Shown {
        std::vector<qint64> rows, msecs; // the periodic samples of the span, in table order
        qint64 min_dt = 0, max_dt = 0;
    };
    Shown shown_samples();
    // Value positions (percent of the box, 0 at the top) of channel n over the shown samples.
    std::vector<double> value_positions(int n, const Shown& s) const;
    double time_position(qint64 t, const Shown& s) const;
    bool apply_span(qint64 from, qint64 to, bool show_pans);
    qint64 pointer_time(int x) const;

    WorkDataset& dataset_;
    std::vector<GraphTrace> traces_;
    double min_chx_ = 0, max_chx_ = 0;
};

} // namespace zelk
