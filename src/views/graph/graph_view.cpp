/*
 * Turns a dataset view's properties and sample data into a finished picture: time labels, value
 * scale, value labels and one trace per drawn legend row. Commands, clicks and drags change the
 * view's scale flags, its marked block or a legend row's draw flag, then call update(), which
 * derives the picture again from that state. update() first fixes the window in shown_first_ and
 * shown_last_, and the labels, extremes and traces read it from there. Legend rows count from 1,
 * while the data columns behind them count from 0, hence the n - 1 throughout.
 */
#include "views/graph/graph_view.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/main_timers.h"
#include "app/options_model.h"
#include "app/publics.h"
#include "views/graph/manual_scale.h"
#include "views/view_data.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

bool option_on(const char* field) {
    return option_value(field).toBool();
}

// Sets the graph's redraw flag for a scope; a redraw inside another leaves it set until the
// outer one ends.
class RedrawFlag {
  public:
    // Saving the earlier value instead of clearing the flag on exit is what lets littleupdate()
    // run inside update() without ending the outer redraw.
    RedrawFlag() : was_(flag()) { flag() = true; }
    ~RedrawFlag() { flag() = was_; }

  private:
    static bool& flag() { return app().publics.graph_redraw_flag; }
    bool was_;
};

} // namespace

std::pair<qint64, qint64> shown_samples(const ViewProperties& p) {
    if (p.block_marked()) return {p.viewblockstartnum, p.viewblockendnum};
    return {p.firstsamplenum, p.lastsamplenum};
}

// Field numbers count from 1 and attach() is given them less one, in the order of the readings, so
// legend row n finds its values in column n - 1.
GraphView::GraphView(DatasetView& view) : view_(view) {
    QList<int> fields;
    for (const ViewReading& r : view.props().readings)
        fields << r.fieldnumber - 1;
    data_.attach(view.copy_path(), fields);
    datarange_ = view.props().viewblockendrec - view.props().viewblockstartrec;
}

GraphView::~GraphView() {
    legend_.close();
}

void GraphView::setup(QSize panel) {
    picture_.geometry = graph_geometry(panel, true);
    picture_.white = option_on("graphcolbg");
}

// Without a table the column is built for 0 rows and the view keeps the legend it had.
bool GraphView::makelegend() {
    const Publics& p = app().publics;
    const QString folder =
        p.folder_system.isEmpty() ? get_zelk_system_folder_path() : p.folder_system;
    const bool made = legend_.make(folder, view_.props());
    if (made) view_.set_legend(legend_.alias(), legend_.path());
    column_.make(made ? legend_.count() : 0, view_.props().viewtype);
    return made;
}

void GraphView::graphresize(QSize panel) {
    picture_.geometry = graph_geometry(panel, false);
    picture_.white = option_on("graphcolbg");
}

void GraphView::resizelegend() {
    column_.rebuild(legend_.count(), view_.props().viewtype);
}

// The order matters: compute_scale() may replace graphmax and graphmin, so the value labels are
// made after it, and the traces come last because they are mapped onto those same bounds. In a
// skipped layout nothing changes, not even the window or the update count.
void GraphView::update() {
    const int viewtype = view_.props().viewtype;
    if (!every_layout && (viewtype == 1 || viewtype == 2)) return;
    RedrawFlag redrawing;
    ++updates_;
    std::tie(shown_first_, shown_last_) = shown_samples(view_.props());
    if (busy && !data_.samples_loaded()) busy(true);
    write_time_labels();
    compute_scale();
    const ViewProperties& p = view_.props();
    picture_.value_labels = value_labels(p.graphmax, p.graphmin);
    littleupdate();
    if (busy) busy(false);
}

void GraphView::write_time_labels() {
    const DateTimeFormat& f = app().environment.date_time;
    const std::array<qint64, 11> samples = time_label_samples(shown_first_, shown_last_);
    for (size_t k = 0; k < 11; ++k) {
        picture_.sample_labels[k] = QString::number(samples[k]);
        // Rows count from 1, so 0 means that no row has this sample number; the null date-time
        // then goes to the formatter, while the sample label still shows the number.
        const qint64 row = data_.row_of_sample(samples[k]);
        const QDateTime when = row > 0 ? view_.rows().datetime(row) : QDateTime();
        picture_.date_labels[k] = f.date_text(when.date());
        picture_.time_labels[k] = f.time_text(when.time());
    }
}

void GraphView::compute_scale() {
    const ViewProperties& p = view_.props();
    // Manual bounds stay as the user set them, unless percentage scale is on, which takes
    // precedence and still needs each row's extremes.
    if (p.graphmanual && !p.graphpcrange) return;
    // The extremes of every shown reading within the window.
    bool any = false;
    double mx = 0, mn = 0;
    for (int n = 1; n <= legend_.count(); ++n) {
        if (!legend_.row(n).draw) continue;
        const ValueExtremes e = extremes(n);
        if (!e.any) continue;
        legend_.set_extremes(n, e.max, e.min);
        mx = any ? std::max(mx, e.max) : e.max;
        mn = any ? std::min(mn, e.min) : e.min;
        any = true;
    }
    legend_.flush();
    if (busy) busy(false);
    // The axis reads 100 to 0 while draw1() maps each trace by its own row's extremes. The manual
    // flag is passed on unchanged.
    if (p.graphpcrange) {
        view_.set_graph_scale(100, 0, true, p.graphmanual);
        return;
    }
    // No reading shown, or none with a value here: the scale of all zeros.
    const ScaleBounds b = any ? auto_scale(mx, mn) : auto_scale(0, 0);
    // With no values the bounds come out as 1 and 0: a range of 0 gives a unit of 1, a span of 1
    // and a top of 1.
    view_.set_graph_scale(b.top, b.bottom, false, false);
}

// The result is kept per reading together with its window, so toggling a trace costs no new scan,
// and a changed S or E makes the entry stale. The rows are visited with a skip of 0, so quick
// drawing has no effect on the scale.
ValueExtremes GraphView::extremes(int n) {
    if (extremes_.size() < size_t(legend_.count())) extremes_.resize(size_t(legend_.count()));
    KnownExtremes& k = extremes_[size_t(n - 1)];
    if (k.known && k.first == shown_first_ && k.last == shown_last_) return k.value;
    if (busy && !data_.loaded(n - 1)) busy(true);
    const auto [from, to] = data_.window_rows(shown_first_, shown_last_);
    const TraceRows rows{data_.samples(), data_.values(n - 1), from, to, 0};
    k = {true, shown_first_, shown_last_, window_extremes(rows, shown_first_, shown_last_)};
    return k.value;
}

// The timers are off while the list of traces is rebuilt; a return added between the two calls
// would leave them off.
void GraphView::littleupdate() {
    RedrawFlag redrawing;
    disabletimers();
    picture_.traces.clear();
    for (int n = 1; n <= legend_.count(); ++n)
        if (legend_.row(n).draw) draw1(n);
    enabletimers();
}

// Appends to the picture without looking for an earlier trace of the same row, which is why
// littleupdate() empties the list first. Ascending calls keep the traces in legend order.
void GraphView::draw1(int n) {
    if (n < 1 || n > legend_.count()) return;
    const LegendRow& row = legend_.row(n);
    const ViewProperties& p = view_.props();
    const GraphGeometry& g = picture_.geometry;
    if (busy && !data_.loaded(n - 1)) busy(true);
    TraceMapping m;
    m.left = g.box_left;
    m.top = g.box_top;
    m.width = g.box_width;
    m.height = g.box_height;
    m.first_sample = shown_first_;
    m.last_sample = shown_last_;
    // In percentage scale the row's own extremes span the whole box: with min 20, max 60 and a box
    // 200 pixels high, a value of 30 lands 50 pixels above the bottom.
    if (p.graphpcrange) {
        m.low = row.min;
        m.high = row.max;
    } else {
        m.low = p.graphmin;
        m.high = p.graphmax;
    }
    // In percentage scale every value lies within its own range already.
    m.clamp = true;
    const auto [from, to] = data_.window_rows(shown_first_, shown_last_);
    // With quick drawing on, a window spanning 5000 samples gives a skip of 10, so each plotted
    // row heads a group of 11.
    TraceRows rows{data_.samples(), data_.values(n - 1), from, to,
                   quick_drawing_skip(option_on("graphhispd"), shown_first_, shown_last_)};
    picture_.traces.push_back({n, colour_of(row.colour), reduced_trace(rows, m)});
    if (busy) busy(false);
}

// A full redraw is needed, not just the traces, since the auto scale covers only the drawn rows
// and may change with this one.
void GraphView::pushed(int n) {
    if (n < 1 || n > legend_.count()) return;
    legend_.set_draw(n, !legend_.row(n).draw);
    update();
}

bool GraphView::arrow(const QByteArray& direction) {
    return column_.arrow(direction);
}

QString GraphView::value_line(int n) {
    if (n < 1 || n > legend_.count()) return {};
    const LegendRow& row = legend_.row(n);
    const qint64 current = view_.current_row();
    if (current < 1) return {};
    return legend_value_line(view_.rows().value(current, n - 1), row.decplaces, row.units);
}

// The cases that return have already redrawn through set_window() or apply_manual_scale(); those
// that break share the redraw at the end. With no rows, zoom and pan come down to that plain
// redraw.
void GraphView::menureturn(GraphCommand command) {
    const ViewProperties& p = view_.props();
    const qint64 rows = p.totalsamples;
    const RowWindow present{p.viewblockstartrec, p.viewblockendrec};
    switch (command) {
    case GraphCommand::RedrawGraph:
        break;
    case GraphCommand::PercentFullScale:
        view_.set_graph_scale(p.graphmax, p.graphmin, true, false);
        break;
    case GraphCommand::StrictNumeric:
        // With both flags off, compute_scale() replaces the bounds passed here by the auto scale.
        view_.set_graph_scale(p.graphmax, p.graphmin, false, false);
        break;
    case GraphCommand::ManualScale:
        if (ask_manual_scale) {
            apply_manual_scale(ask_manual_scale(p.graphmax, p.graphmin));
            return;
        }
        break;
    case GraphCommand::ZoomFull:
        zoom_full();
        break;
    case GraphCommand::ZoomIn:
        if (rows > 0) return set_window(zoom_in(present, rows));
        break;
    case GraphCommand::ZoomOut:
        // With no block the graph shows everything already.
        if (rows > 0 && !(p.viewblockstartnum == 0 && p.viewblockendnum == 0))
            return set_window(zoom_out(present, rows));
        break;
    case GraphCommand::PanLeft1:
    case GraphCommand::PanLeft2:
    case GraphCommand::PanLeft3:
    case GraphCommand::PanRight1:
    case GraphCommand::PanRight2:
    case GraphCommand::PanRight3:
        if (rows > 0) return set_window(pan(present, command, rows));
        break;
    }
    update();
}

// Percentage scale goes off whatever was chosen. If neither bound changed and manual scale was
// off, it stays off and the redraw scales automatically.
void GraphView::apply_manual_scale(ScalePair chosen) {
    const ViewProperties& p = view_.props();
    // The dialog's fields round what they are given (10 decimals, at most 1e10), so a bound the
    // user left alone may come back a hair off or clamped: that bound keeps its own value.
    const auto differs = [](double given, double present) {
        // A present bound at or beyond the limit can only come back clamped, so a returned value
        // at the limit counts as untouched.
        if (std::abs(present) >= kScaleLimit && std::abs(given) >= kScaleLimit * (1 - 1e-12))
            return false;
        // The tolerance is relative for large values and absolute below 1: 0.12345678912 coming
        // back as 0.1234567891 differs by 2e-11, within 1e-9, and counts as unchanged.
        return std::abs(given - present) >
               1e-9 * std::max({1.0, std::abs(given), std::abs(present)});
    };
    const bool high_changed = differs(chosen.high, p.graphmax);
    const bool low_changed = differs(chosen.low, p.graphmin);
    view_.set_graph_scale(high_changed ? chosen.high : p.graphmax,
                          low_changed ? chosen.low : p.graphmin, false,
                          high_changed || low_changed || p.graphmanual);
    update();
}

// The block must be set before the redraw, because update() reads the window back from the view's
// properties.
void GraphView::set_window(RowWindow window) {
    datarange_ = window.width();
    // The block refresh takes the rows' own sample numbers and date-times and tells the window,
    // whose grid and statistics follow; the redraw then shows the block.
    view_.set_block_rows(window.start, window.end);
    update();
}

// Leaves the redraw to menureturn(), but tells block_changed itself.
void GraphView::zoom_full() {
    // Every row, and no block marked, as a freshly opened view has it.
    view_.clear_block_show_all();
    const ViewProperties& p = view_.props();
    datarange_ = p.viewblockendrec - p.viewblockstartrec;
    if (view_.block_changed) view_.block_changed();
}

// Pixels are converted in proportion to the box width, starting from the block's first row, or
// from row 1 when no block is marked.
void GraphView::drag(int press_x, int release_x) {
    const ViewProperties& p = view_.props();
    const qint64 rows = p.totalsamples;
    if (rows < 1) return update();
    const bool marked = p.block_marked();
    const qint64 width =
        marked ? p.viewblockendrec - p.viewblockstartrec : p.lastsamplenum - p.firstsamplenum;
    const qint64 origin = marked ? p.viewblockstartrec : 1;
    set_window(dragged_band(origin, width, press_x, release_x, picture_.geometry.box_width, rows));
}

// Besides giving the texts, this moves the view's current row, which value_line() reads.
GraphView::Readout GraphView::readout(int x) {
    Readout r;
    const auto [first, last] = shown_samples(view_.props());
    const GraphGeometry& g = picture_.geometry;
    r.sample = readout_sample(x, g.box_left, g.box_width, first, last);
    qint64 row = data_.row_of_sample(r.sample);
    if (row == 0) {
        // A copy with gaps in its sample numbers: the next sample that exists.
        row = data_.row_reaching(r.sample);
        // No row at or after the sample: the result is empty and the current row stays where it
        // was.
        if (row == 0) return {};
        r.sample = data_.samples()[size_t(row - 1)];
    }
    view_.set_current_row(row);
    const QDateTime when = view_.rows().datetime(row);
    const DateTimeFormat& f = app().environment.date_time;
    r.text1 = QString::number(r.sample) + "  " + f.time_text(when.time());
    r.text2 = f.date_text(when.date());
    return r;
}

} // namespace zelk
