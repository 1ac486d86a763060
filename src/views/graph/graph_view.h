// The logic of the graph panel graph_object of a dataset view: its layout, its legend, the value
// scale, the labels and the traces, the commands of its shortcut menu and what the mouse does on
// the plot. It reads the view's properties and moves the view's marked block, so the values grid
// and the statistics follow the graph's window; the panel widget (graph_widget.h) paints its
// picture() and places the legend buttons.
//
// The window shown: the samples of the marked block, else every sample of the copy. Zoom, pan and
// the drag set the block's rows through the view's block refresh; Zoom to Full clears the block.
#pragma once

#include "views/graph/graph_commands.h"
#include "views/graph/graph_data.h"
#include "views/graph/graph_legend.h"
#include "views/graph/graph_picture.h"
#include "views/graph/manual_scale.h"

#include <QSize>
#include <QString>

#include <functional>

namespace zelk {

class DatasetView;
struct ViewProperties;

// S and E: the first and last sample numbers of the window the view's graph shows.
std::pair<qint64, qint64> shown_samples(const ViewProperties& view);

class GraphView {
  public:
    explicit GraphView(DatasetView& view);
    ~GraphView();
    GraphView(const GraphView&) = delete;
    GraphView& operator=(const GraphView&) = delete;

    DatasetView& view() { return view_; }
    // The second viewer's graph draws in every layout, the values and statistics ones too.
    bool every_layout = false;
    GraphData& data() { return data_; }

    // --- The panel ---------------------------------------------------------------------------
    // First show: the layout for the panel's size.
    void setup(QSize panel);
    // The legend table in the system folder, one row per reading, none drawn, and the legend
    // column. False (errormessage set) when the table cannot be made; the column is placed anyway.
    bool makelegend();
    // Every later layout: the panel's present size, then the legend column from row 1.
    void graphresize(QSize panel);
    void resizelegend();
    // Set once setup and makelegend have run.
    bool exists() const { return exists_; }
    void set_exists() { exists_ = true; }

    // Full redraw: time labels, value scale, value labels, traces. Nothing in the layouts
    // without a graph.
    void update();
    // The traces of the shown readings again, over the present labels and scale.
    void littleupdate();
    // One trace: legend row n.
    void draw1(int n);

    const GraphPicture& picture() const { return picture_; }
    const GraphGeometry& geometry() const { return picture_.geometry; }
    // S and E of the last full redraw.
    qint64 first_shown() const { return shown_first_; }
    qint64 last_shown() const { return shown_last_; }
    int updates() const { return updates_; }

    // --- The legend --------------------------------------------------------------------------
    LegendTable& legend() { return legend_; }
    const LegendColumn& column() const { return column_; }
    // A legend button was clicked: the row's trace on or off, then the full redraw.
    void pushed(int n);
    // "UP" or "DOWN"; false when the column could not move.
    bool arrow(const QByteArray& direction);
    // Row n's value at the view's current row, as its button's second line shows it.
    QString value_line(int n);

    // --- Commands and the mouse --------------------------------------------------------------
    // One command of graph_popup (or the view's "Redraw Graph").
    void menureturn(GraphCommand command);
    // The manual-scale dialog: given the present high and low, hands back the pair to use.
    std::function<ScalePair(double high, double low)> ask_manual_scale;
    // What the dialog handed back: manual scale when either value changed, then the redraw.
    void apply_manual_scale(ScalePair chosen);
    qint64 datarange() const { return datarange_; }

    // A band dragged from `press_x` to `release_x`, pixels from the view window's left edge,
    // becomes the window.
    void drag(int press_x, int release_x);
    // The pointer at panel x over the plot box: the sample under it becomes the view's current
    // row; `text1` is the sample and the time, `text2` the date. The sample, 0 without rows.
    struct Readout {
        qint64 sample = 0;
        QString text1, text2;
    };
    Readout readout(int x);

    // Told when loading a reading's values from the copy starts (true) and ends (false).
    std::function<void(bool)> busy;

  private:
    void set_window(RowWindow window);
    void zoom_full();
    void compute_scale();
    void write_time_labels();
    // Reading n's extremes within S .. E; the copy never changes, so each window is worked out
    // once.
    ValueExtremes extremes(int n);

    DatasetView& view_;
    GraphData data_;
    LegendTable legend_;
    LegendColumn column_;
    GraphPicture picture_;
    bool exists_ = false;
    qint64 shown_first_ = 0, shown_last_ = 0;
    qint64 datarange_ = 0;
    int updates_ = 0;
    struct KnownExtremes {
        bool known = false;
        qint64 first = 0, last = 0;
        ValueExtremes value;
    };
    std::vector<KnownExtremes> extremes_;
};

} // namespace zelk
