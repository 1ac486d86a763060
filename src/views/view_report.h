// What the toolbar reads of a dataset view window: where the next view goes, and, for the print
// button, the view's properties turned into the report arrays and the print window's arguments.
//
// A view window is any QObject whose property "tag" is "This is a VIEW form"; it carries the
// properties below by name (Q_PROPERTY or dynamic), the per-channel ones as QVariantList. Its
// position is read from the properties "top" and "left", else from "pos".
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QVariant>

#include <optional>
#include <vector>

namespace zelk {

struct Publics;

inline constexpr char kViewFormTag[] = "This is a VIEW form";

struct ViewReportInfo {
    QVariant filename, masterfilename, logtype, serialnum, trips, period, firstsamplenum,
        firstsampledatetime, lastsamplenum, lastsampledatetime, totalsamples, totaltime,
        viewblockstartnum, viewblockstartdatetime, viewblockendnum, viewblockenddatetime,
        viewblocksamples, viewblocktime, viewtype, numberofchannels;
    bool is_dds = false;
    QVariant legendfilename, graphmax, graphmin, graphpcrange;
    // Per channel of the view, in legend order.
    QVariantList long_names, readingtype, units, decimalplace, fieldnumber;
};

bool is_view_form(const QObject* window);
ViewReportInfo read_view_report(const QObject* view);

// The print button's steps 3 to 5: reportlong, reportunits, reportdecimalplace,
// reportfieldnumber and reportfieldnumberstat with one element per channel, and the 20
// reportheadings, where headings 13 to 18 that hold the number 0 (no block marked) take the
// value of the heading six places before.
void fill_report_arrays(const ViewReportInfo& view, Publics& publics);

// The print window's eight arguments: filename, masterfilename, viewtype, legendfilename,
// graphmax, graphmin, graphpcrange, is_dds.
QVariantList print_window_args(const ViewReportInfo& view);

struct ViewPlace {
    int top = 1;
    int left = 1;
};
// With n the length of dataview: 22 pixels below and 10 right of element n - 1 when n is above
// 1 and that element holds an open view; else top 1, left 1.
ViewPlace next_view_place(const std::vector<QPointer<QObject>>& dataview);
// How a window other than the toolbar has its views open: the place of a view that follows
// no open view (top 1, left 1 when unset), the opening size (the view's own when empty), and
// every trace of a graph drawn from the start.
struct ViewOpening {
    std::optional<ViewPlace> first;
    QSize size;
    bool all_traces = false;
};
// A new view in `layout` through the "view" entry, at the next place from the program folder,
// kept in the last element of dataview, which then gets a new empty element. The view, or
// nullptr when none opened.
QObject* open_next_view(int layout, const ViewOpening& how = {});

// Before a printed report: when options.useid4l3 is set, copies the user field (the logger
// ID) of the master record flagged active into options.reporttxt3. Otherwise the heading the
// user typed into reporttxt3 stays.
void set_line3();

} // namespace zelk
