/*
 * Turns the rows the work table's filter lets through into scaled, coloured traces and label
 * texts. After open() fixes the channels and the span, draw_graphs() gathers the samples once,
 * settles the value limits, publishes them and builds one reduced trace per drawn channel;
 * picture() only wraps what that drawing left. Zooms by band and wheel and the pans work out a new
 * start and end and pass them to apply_span(), which tests the span, sets the filter and redraws.
 * A changed flag, scale or plot box shows only after another draw_graphs().
 */
#include "zelkmod/zelk2_graph.h"

#include "app/app.h"
#include "app/publics.h"
#include "link/dataset_procedures.h"
#include "logger_model/no_data.h"
#include "platform/cp1252.h"
#include "platform/dbf/value.h"
#include "views/number_text.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Starting values turned the wrong way round, so the first real reading replaces both. A lowest
// still at kNoLowest therefore means that no reading was found, which draw_graphs() tests.
constexpr double kNoLowest = 999999999, kNoHighest = -999999999;

// Folds NaN into kNoData, so that one comparison catches both forms of a missing reading.
double reading(double v) {
    return std::isnan(v) ? kNoData : v;
}

QString when(qint64 msecs) {
    return app().environment.date_time.datetime_text(dbf::Value::from_msecs(msecs).datetime());
}

// The row of the channel map for the 1-based channel n, or null outside the map.
const VariantRow* map_row(int n) {
    const auto& map = app().publics.out_ch_map;
    return n >= 1 && size_t(n) <= map.size() ? &map[size_t(n - 1)] : nullptr;
}

} // namespace

// Channels 12 to 15 repeat the blue of channel 1; a number outside 1 to 15 gives black.
QColor zelk2_trace_colour(int n) {
    static const QColor colours[] = {{0, 0, 255},   {0, 255, 0},   {255, 0, 0},  {255, 0, 255},
                                     {0, 255, 255}, {255, 128, 0}, {0, 0, 128},  {0, 128, 0},
                                     {128, 0, 0},   {128, 0, 128}, {0, 128, 128}};
    if (n >= 1 && n <= 11) return colours[n - 1];
    if (n >= 12 && n <= 15) return QColor(0, 0, 255);
    return QColor(0, 0, 0);
}

// With a span of 4, 3.46 becomes "3.5"; with a span of 20 it becomes "3". For -0.04 and a span of
// 1 the text is first "-0.0": two zeros and a point make up all 3 characters after the sign, so
// the sign goes.
QString value_label_text(double value, double span) {
    const int decimals = span >= 10 ? 0 : span >= 1 ? 1 : 2;
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to nothing has no sign ("-0" is 0).
    if (text.startsWith('-') && text.mid(1).count('0') + text.count('.') == text.size() - 1)
        text.remove(0, 1);
    return text;
}

Zelk2GraphModel::Zelk2GraphModel(WorkDataset& dataset) : dataset_(dataset) {}

// Draws nothing: the traces and value labels stay empty until draw_graphs(). Without visible rows,
// graph_from and graph_to keep their earlier values.
void Zelk2GraphModel::open(const QRect& box) {
    plot = box;
    outchannels = int(app().publics.out_ch_map.size());
    graphchannel.assign(size_t(outchannels), false);
    traces_.clear();
    if (const auto first = dataset_.first_visible()) graph_from = dataset_.msecs(*first);
    if (const auto last = dataset_.last_visible_sample()) graph_to = dataset_.msecs(*last);
    top_label = middle_label = bottom_label = QString();
    pans_shown = false;
}

QString Zelk2GraphModel::from_label() const {
    return when(graph_from);
}

QString Zelk2GraphModel::to_label() const {
    return when(graph_to);
}

void Zelk2GraphModel::set_channel(int n, bool drawn) {
    if (n >= 1 && n <= outchannels) graphchannel[size_t(n - 1)] = drawn;
}

// Rows come in table order, which need not be time order, so the earliest and latest time are
// searched for, not read from the ends. Without samples both times stay 0.
Zelk2GraphModel::Shown Zelk2GraphModel::shown_samples() {
    Shown s;
    for (qint64 row : dataset_.visible()) {
        if (!dataset_.is_sample(row)) continue;
        const qint64 t = dataset_.msecs(row);
        if (s.rows.empty()) s.min_dt = s.max_dt = t;
        s.min_dt = std::min(s.min_dt, t);
        s.max_dt = std::max(s.max_dt, t);
        s.rows.push_back(row);
        s.msecs.push_back(t);
    }
    return s;
}

void Zelk2GraphModel::calc_max_min() {
    double lowest = kNoLowest, highest = kNoHighest;
    const Shown s = shown_samples();
    for (int n = 1; n <= outchannels; ++n) {
        if (!graphchannel[size_t(n - 1)]) continue;
        const std::span<const double> column = dataset_.column(n);
        for (qint64 row : s.rows) {
            // A column may be shorter than the table; a row past its end counts as having no
            // reading.
            const double v = reading(row < qint64(column.size()) ? column[size_t(row)] : NAN);
            if (v == kNoData) continue;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    graphmin = lowest;
    graphmax = highest;
    // A curve resting on 0 would lie on the bottom edge, so the minimum drops slightly: with
    // readings from 0 to 5 the span is 5 and graphmin becomes -0.01. From a span of 100 on it
    // stays 0.
    if (lowest == 0) {
        const double span = highest - lowest;
        graphmin = span < 0.1   ? -0.0001
                   : span < 1   ? -0.001
                   : span < 10  ? -0.01
                   : span < 100 ? -0.1
                                : 0;
    }
}

// Percent of the width from the left. With a single time the division would be by zero, so it goes
// to the middle.
double Zelk2GraphModel::time_position(qint64 t, const Shown& s) const {
    if (s.max_dt == s.min_dt) return 50;
    return double(t - s.min_dt) / double(s.max_dt - s.min_dt) * 100;
}

std::vector<double> Zelk2GraphModel::value_positions(int n, const Shown& s) const {
    std::vector<double> pos;
    pos.reserve(s.rows.size());
    const std::span<const double> column = dataset_.column(n);
    const auto value_at = [&](qint64 row) {
        return reading(row < qint64(column.size()) ? column[size_t(row)] : NAN);
    };
    // Each channel fills the box by itself: with a range of 2 to 6, a reading of 3 lies at 100 -
    // 25 = 75, a quarter up from the bottom. A flat channel runs along the middle.
    if (scale == Zelk2Scale::Percentage) {
        // The channel's own range, the no-reading value included.
        double lo = 0, hi = 0;
        for (size_t i = 0; i < s.rows.size(); ++i) {
            const double v = value_at(s.rows[i]);
            lo = i == 0 ? v : std::min(lo, v);
            hi = i == 0 ? v : std::max(hi, v);
        }
        for (qint64 row : s.rows)
            pos.push_back(hi == lo ? 50 : 100 - (value_at(row) - lo) / (hi - lo) * 100);
        return pos;
    }
    // The limits are those of the last draw_graphs(), which widens equal ones, so the range is not
    // zero after a drawing. With limits 10 and 30, a reading of 15 lies at 75. The automatic scale
    // puts missing readings on the bottom line, since its limits leave them out.
    const double range = max_chx_ - min_chx_;
    for (qint64 row : s.rows) {
        const double v = value_at(row);
        if (scale == Zelk2Scale::Auto && v == kNoData)
            pos.push_back(100);
        else
            pos.push_back(100 - (v - min_chx_) / range * 100);
    }
    return pos;
}

void Zelk2GraphModel::draw_graphs() {
    Publics& p = app().publics;
    const Shown s = shown_samples();
    const bool any =
        std::find(graphchannel.begin(), graphchannel.end(), true) != graphchannel.end();
    // With no channel on or no sample shown, the public times keep their last values.
    if (any && !s.rows.empty()) {
        p.min_dt = dbf::Value::from_msecs(s.min_dt).datetime();
        p.max_dt = dbf::Value::from_msecs(s.max_dt).datetime();
    }
    bool blank = false;
    switch (scale) {
    case Zelk2Scale::Auto:
        calc_max_min();
        min_chx_ = graphmin;
        max_chx_ = graphmax;
        // A constant reading of 5 gets the limits 4 and 6 and so runs through the middle.
        if (min_chx_ == max_chx_) {
            max_chx_ += 1;
            min_chx_ -= 1;
        }
        blank = min_chx_ == kNoLowest;
        break;
    case Zelk2Scale::Percentage:
        min_chx_ = 0;
        max_chx_ = 100;
        break;
    case Zelk2Scale::Manual:
        min_chx_ = p.graph_manual_min;
        max_chx_ = p.graph_manual_max;
        // Equal limits would divide by nothing: widened as the automatic scale widens them.
        if (min_chx_ == max_chx_) {
            max_chx_ += 1;
            min_chx_ -= 1;
        }
        break;
    }
    p.min_chx = min_chx_;
    p.max_chx = max_chx_;
    if (scale == Zelk2Scale::Percentage) {
        top_label = "100%";
        middle_label = "50%";
        bottom_label = "0%";
    } else if (blank) {
        top_label = middle_label = bottom_label = QString();
    } else {
        // Readings from 0 to 5 have the limits -0.01 and 5, a span of 5.01 and the labels "5.0",
        // "2.5" and "0.0".
        const double span = max_chx_ - min_chx_;
        top_label = value_label_text(max_chx_, span);
        middle_label = value_label_text(min_chx_ + span / 2, span);
        bottom_label = value_label_text(min_chx_, span);
    }

    traces_.clear();
    TraceMapping m;
    m.left = plot.left();
    m.top = plot.top();
    m.width = plot.width();
    m.height = plot.height();
    m.first_sample = s.min_dt;
    m.last_sample = s.max_dt;
    // The mapping needs a time span that is not zero; one millisecond on either side supplies it.
    if (m.first_sample == m.last_sample) {
        // One time only: in the middle, as its time position says.
        --m.first_sample;
        ++m.last_sample;
    }
    // The heights handed over are already percentages, so the mapping runs from 0 to 100 in every
    // scale, whatever the value limits are.
    m.low = 0;
    m.high = 100;
    // Typed limits can leave readings outside 0 to 100; the positions of the other two scales stay
    // within it.
    m.clamp = scale != Zelk2Scale::Manual;
    for (int n = 1; n <= outchannels; ++n) {
        if (!graphchannel[size_t(n - 1)] || s.rows.empty()) continue;
        // value_positions() counts down from the top, while the mapping's low end is 0, so each
        // position is turned over before the trace is reduced.
        std::vector<double> heights = value_positions(n, s);
        for (double& h : heights)
            h = 100 - h;
        TraceRows rows;
        rows.sample = s.msecs;
        rows.value = heights;
        rows.begin = 0;
        rows.end = heights.size();
        traces_.push_back({n, zelk2_trace_colour(n), reduced_trace(rows, m), 0});
    }
}

GraphPicture Zelk2GraphModel::picture() const {
    GraphPicture g;
    GraphGeometry& geo = g.geometry;
    geo.box_left = plot.left();
    geo.box_top = plot.top();
    geo.box_width = plot.width();
    geo.box_height = plot.height();
    // Ten ticks per axis, shifted by one step: in a box 200 high the value ticks lie 20 to 200
    // below the top, while in one 400 wide the time ticks lie 0 to 360 from the left.
    for (int k = 0; k < 10; ++k) {
        const int y = geo.box_top + geo.box_height * (k + 1) / 10;
        const int x = geo.box_left + geo.box_width * k / 10;
        geo.value_ticks[size_t(k)] = QLine(geo.box_left, y, geo.box_left + 5, y);
        geo.time_ticks[size_t(k)] = QLine(x, geo.box_bottom() - 5, x, geo.box_bottom());
    }
    g.traces = traces_;
    return g;
}

// The common end of zooms and pans. The span is tested before anything is changed, so a refusal
// leaves filter, labels and traces as they were.
bool Zelk2GraphModel::apply_span(qint64 from, qint64 to, bool show_pans) {
    // Two samples at different times at least, so the span has a width to draw over.
    const std::span<const qint64> order = dataset_.by_time();
    const auto lo = std::lower_bound(order.begin(), order.end(), from,
                                     [&](qint64 row, qint64 t) { return dataset_.msecs(row) < t; });
    std::optional<qint64> first_time;
    bool wide = false;
    for (auto it = lo; it != order.end() && dataset_.msecs(*it) <= to && !wide; ++it) {
        if (!dataset_.is_sample(*it)) continue;
        if (!first_time)
            first_time = dataset_.msecs(*it);
        else
            wide = dataset_.msecs(*it) != *first_time;
    }
    if (!wide) return false;
    // The filter must be set before the drawing, which reads only the visible rows.
    dataset_.set_filter_msecs(from, to);
    graph_from = from;
    graph_to = to;
    draw_graphs();
    // Once shown, the pans stay through later pans, which pass false; open() and full_zoom_out()
    // hide them.
    pans_shown = pans_shown || show_pans;
    return true;
}

// Pixels are measured against the first and last shown sample, over which the traces are
// stretched. In a box 400 wide over 800 seconds, a band 100 from the left and 50 wide starts 200
// seconds in and lasts 100.
bool Zelk2GraphModel::zoom_band(int band_left, int band_width) {
    const Shown s = shown_samples();
    if (s.rows.empty() || plot.width() <= 0) return false;
    const double span = double(s.max_dt - s.min_dt);
    const qint64 start =
        s.min_dt + qint64(std::llround(double(band_left - plot.left()) / plot.width() * span));
    const qint64 end = start + qint64(std::llround(double(band_width) / plot.width() * span));
    return apply_span(start, end, true);
}

// Forward keeps a quarter of the span: over 0 to 800, a pointer at 60% picks quarter 2, so 400 to
// 600.
bool Zelk2GraphModel::wheel(bool forward, int pointer_x) {
    const qint64 s = graph_to - graph_from;
    if (forward) {
        // The quarter under the pointer, counted across the plot box.
        const double fraction =
            plot.width() > 0 ? double(pointer_x - plot.left()) / plot.width() : 0;
        const int quarter = fraction <= 0.25 ? 0 : fraction <= 0.5 ? 1 : fraction <= 0.75 ? 2 : 3;
        const qint64 start = graph_from + s * quarter / 4;
        return apply_span(start, start + s / 4, true);
    }
    // Backward gives four times the span about the same centre: 1000 to 1200 becomes 700 to 1500,
    // then is cut to the range of the samples.
    qint64 start = graph_from - s * 3 / 2;
    qint64 end = start + 4 * s;
    if (const auto range = dataset_.sample_time_range()) {
        start = std::max(start, range->first);
        end = std::min(end, range->second);
    }
    return apply_span(start, end, true);
}

// Keeps the width of the span and moves it by half, stopping at the ends of the data. With a span
// of 200 from 1000 and the last sample at 1250, Forward would end at 1300, so it starts at 1050
// instead.
bool Zelk2GraphModel::pan(PanPicture picture) {
    const auto range = dataset_.sample_time_range();
    if (!range) return false;
    const qint64 s = graph_to - graph_from;
    const auto [t0, t1] = *range;
    qint64 start = 0;
    switch (picture) {
    case PanPicture::First:
        start = t0;
        break;
    case PanPicture::Back:
        start = std::max(graph_from - s / 2, t0);
        break;
    case PanPicture::Forward:
        start = graph_from + s / 2;
        if (start + s > t1) start = t1 - s;
        break;
    case PanPicture::Last:
        start = t1 - s;
        break;
    }
    return apply_span(start, start + s, false);
}

// Goes round apply_span(), so a table with fewer than two sample times is redrawn as well. The
// filter is cleared first, because the new span is read from the visible rows.
void Zelk2GraphModel::full_zoom_out() {
    dataset_.clear_filter();
    draw_graphs();
    if (const auto first = dataset_.first_visible()) graph_from = dataset_.msecs(*first);
    if (const auto last = dataset_.last_visible_sample()) graph_to = dataset_.msecs(*last);
    pans_shown = false;
}

// The pixel right of the box's left edge stands for graph_from: with the edge at 10 and a width of
// 400, x = 211 gives the middle of the span. An x outside the box gives a time outside the span.
qint64 Zelk2GraphModel::pointer_time(int x) const {
    const double fraction = plot.width() > 0 ? double(x - plot.left() - 1) / plot.width() : 0;
    return graph_from + qint64(std::llround(double(graph_to - graph_from) * fraction));
}

Zelk2GraphModel::Readout Zelk2GraphModel::readout(int pointer_x) {
    Readout r;
    const qint64 t = pointer_time(pointer_x);
    r.text = "Pointer at " + when(t);
    r.values.assign(size_t(outchannels), QString());
    // The binary search below needs the visible rows sorted by time.
    dataset_.set_dt_order(true);
    const std::span<const qint64> rows = dataset_.visible_by_time();
    const auto at = std::lower_bound(rows.begin(), rows.end(), t, [&](qint64 row, qint64 time) {
        return dataset_.msecs(row) < time;
    });
    if (at == rows.end()) return r;
    for (int n = 1; n <= outchannels; ++n) {
        // Taken without reading(), since the two missing forms differ here: kNoData gives "No
        // Data", NaN leaves the text blank.
        const double v = dataset_.value(n, *at);
        const VariantRow* m = map_row(n);
        QString& text = r.values[size_t(n - 1)];
        if (v == kNoData)
            text = "No Data";
        else if (!std::isnan(v) && m)
            text = QString::fromLatin1(fixed_number_text(v, 10, (*m)[3].toInt())).trimmed() + " " +
                   from_cp1252((*m)[2].toByteArray());
    }
    return r;
}

QString Zelk2GraphModel::band_readout(int band_left, int band_right) const {
    return "Zoom from " + when(pointer_time(band_left)) + " to " + when(pointer_time(band_right));
}

// Uses the channels and samples shown now, whatever the scale is, and overwrites graphmin and
// graphmax; neither the scale nor the drawing changes.
void Zelk2GraphModel::take_automatic_limits_as_manual() {
    calc_max_min();
    Publics& p = app().publics;
    p.graph_manual_max = graphmax;
    p.graph_manual_min = graphmin;
}

// Hands over every shown sample as a pair of percentages, not the reduced traces, placed by the
// limits of the last draw_graphs(). The arrays count from 1 and the flags from 0; channels past 30
// are left out, and the array of a channel not drawn is not touched, so the flags tell which ones
// to read.
std::vector<bool> Zelk2GraphModel::leave_graph_arrays() {
    std::vector<bool> flags(30, false);
    const Shown s = shown_samples();
    GraphArrays& arrays = graph_arrays();
    for (int n = 1; n <= std::min(outchannels, 30); ++n) {
        if (!graphchannel[size_t(n - 1)]) continue;
        flags[size_t(n - 1)] = true;
        const std::vector<double> y = value_positions(n, s);
        std::vector<PlotPoint> points;
        points.reserve(y.size());
        for (size_t i = 0; i < y.size(); ++i)
            points.push_back({time_position(s.msecs[i], s), y[i]});
        arrays.graph[n] = std::move(points);
    }
    return flags;
}

} // namespace zelk
