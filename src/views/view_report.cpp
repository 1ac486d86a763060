/*
 * Turns the properties of a dataset view window into report data, and opens further view windows.
 * For a report, read_view_report copies the properties by name into a ViewReportInfo, from which
 * fill_report_arrays writes the report arrays in Publics and print_window_args builds an argument
 * list; set_line3 works apart from these, on the options table. For opening, open_next_view relies
 * on the last element of dataview being the free slot for the next view, and next_view_place
 * offsets the new window from the element before that slot.
 */
#include "views/view_report.h"

#include "logger_model/logger_texts.h"

#include "app/app.h"
#include "app/folders.h"
#include "app/openers.h"
#include "app/publics.h"
#include "app/table_access.h"

#include <QPoint>

namespace zelk {

namespace {

QVariantList list_property(const QObject* o, const char* name) {
    return o->property(name).toList();
}

bool holds_zero_number(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() == 0.0;
    default:
        return false;
    }
}

// A list shorter than the channel count yields a default value (empty text, 0) instead of an
// access past its end.
template <class T> T element(const QVariantList& list, qsizetype i) {
    return i < list.size() ? list[i].value<T>() : T{};
}

} // namespace

bool is_view_form(const QObject* window) {
    return window && window->property("tag").toByteArray() == kViewFormTag;
}

// A property that the window lacks leaves an invalid QVariant or an empty list here; a null view
// gives the default info.
ViewReportInfo read_view_report(const QObject* view) {
    ViewReportInfo v;
    if (!view) return v;
    auto p = [view](const char* name) { return view->property(name); };
    v.filename = p("filename");
    v.masterfilename = p("masterfilename");
    v.logtype = p("logtype");
    v.serialnum = p("serialnum");
    v.trips = p("trips");
    v.period = p("period");
    v.firstsamplenum = p("firstsamplenum");
    v.firstsampledatetime = p("firstsampledatetime");
    v.lastsamplenum = p("lastsamplenum");
    v.lastsampledatetime = p("lastsampledatetime");
    v.totalsamples = p("totalsamples");
    v.totaltime = p("totaltime");
    v.viewblockstartnum = p("viewblockstartnum");
    v.viewblockstartdatetime = p("viewblockstartdatetime");
    v.viewblockendnum = p("viewblockendnum");
    v.viewblockenddatetime = p("viewblockenddatetime");
    v.viewblocksamples = p("viewblocksamples");
    v.viewblocktime = p("viewblocktime");
    v.viewtype = p("viewtype");
    v.numberofchannels = p("numberofchannels");
    v.is_dds = p("is_dds").toBool();
    v.legendfilename = p("legendfilename");
    v.graphmax = p("graphmax");
    v.graphmin = p("graphmin");
    v.graphpcrange = p("graphpcrange");
    v.long_names = list_property(view, "long");
    v.readingtype = list_property(view, "readingtype");
    v.units = list_property(view, "units");
    v.decimalplace = list_property(view, "decimalplace");
    v.fieldnumber = list_property(view, "fieldnumber");
    return v;
}

void fill_report_arrays(const ViewReportInfo& v, Publics& p) {
    // A missing or negative channel count becomes 0, which empties the arrays of an earlier
    // report.
    const qint64 n = qMax<qint64>(0, v.numberofchannels.toLongLong());
    p.reportlong.assign(size_t(n), {});
    p.reportunits.assign(size_t(n), {});
    p.reportdecimalplace.assign(size_t(n), 0);
    p.reportfieldnumber.assign(size_t(n), 0);
    p.reportfieldnumberstat.assign(size_t(n), 0);
    for (qint64 a = 0; a < n; ++a) {
        const QByteArray name = element<QByteArray>(v.long_names, a).trimmed();
        const qint64 field = element<qint64>(v.fieldnumber, a);
        p.reportlong[a] = v.is_dds ? name : name + ":" + element<QByteArray>(v.readingtype, a);
        p.reportunits[a] = element<QByteArray>(v.units, a).trimmed();
        p.reportdecimalplace[a] = element<qint64>(v.decimalplace, a);
        p.reportfieldnumber[a] = field;
        // The column number less those standing before it: with 3 channels and field 6, a logger
        // dataset gives 6 - (2 + 3) = 1; a derived one with field 3 gives 3 - 2 = 1.
        p.reportfieldnumberstat[a] = v.is_dds ? field - 2 : field - (2 + n);
    }

    auto& h = p.reportheadings;
    // The order is fixed, as the loop below works by position. The fourth heading is the serial
    // number, except for logtype 0, where the master file name takes its place.
    h = {v.filename,
         v.masterfilename,
         v.logtype,
         v.logtype.toLongLong() == 0 ? v.masterfilename : v.serialnum,
         v.trips,
         v.period,
         v.firstsamplenum,
         v.firstsampledatetime,
         v.lastsamplenum,
         v.lastsampledatetime,
         v.totalsamples,
         v.totaltime,
         v.viewblockstartnum,
         v.viewblockstartdatetime,
         v.viewblockendnum,
         v.viewblockenddatetime,
         v.viewblocksamples,
         v.viewblocktime,
         v.viewtype,
         v.numberofchannels};
    // Zero-based 12 to 17 are the six block values and 6 to 11 their whole-dataset counterparts,
    // so with no block marked h[12] takes firstsamplenum from h[6] and h[17] takes totaltime from
    // h[11].
    for (int i = 12; i <= 17; ++i)
        if (holds_zero_number(h[i])) h[i] = h[i - 6];
}

QVariantList print_window_args(const ViewReportInfo& v) {
    return {v.filename, v.masterfilename, v.viewtype,     v.legendfilename,
            v.graphmax, v.graphmin,       v.graphpcrange, v.is_dds};
}

ViewPlace next_view_place(const std::vector<QPointer<QObject>>& dataview) {
    const size_t n = dataview.size();
    if (n > 1) {
        // The QPointer is null once that view has been destroyed, and the default place is then
        // used.
        if (const QObject* last = dataview[n - 2].data()) {
            int top = 0, left = 0;
            if (last->property("top").isValid() && last->property("left").isValid()) {
                top = last->property("top").toInt();
                left = last->property("left").toInt();
            } else {
                const QPoint pos = last->property("pos").toPoint();
                top = pos.y();
                left = pos.x();
            }
            return {top + 22, left + 10};
        }
    }
    return {};
}

QObject* open_next_view(int layout, const ViewOpening& how) {
    Publics& p = app().publics;
    const size_t n = p.dataview.size();
    // The same test as in next_view_place, made here so that how.first applies only when there is
    // no open view to follow. dataview must already hold its free last element, since n - 1 is
    // used as an index below.
    const bool follows = n > 1 && p.dataview[n - 2];
    const ViewPlace place = follows || !how.first ? next_view_place(p.dataview) : *how.first;
    set_folder_exe();
    QVariantList args{place.top, place.left, QByteArray::number(qulonglong(n)), layout};
    // The two extra arguments go together: the entry gets four arguments or six, never five.
    if (how.all_traces || how.size.isValid()) args << how.all_traces << how.size;
    const QVariant view = openers().run("view", args);
    p.dataview[n - 1] = view.value<QObject*>();
    // The list grows even when no view opened, so the slot just used stays null and the next view
    // finds nothing to follow.
    p.dataview.resize(n + 1);
    return p.dataview[n - 1];
}

void set_line3() {
    TableAccess& tables = app().tables();
    if (!tables.field("options", "useid4l3").toBool()) return;
    if (!tables.locate("master", "active", true)) return;
    tables.replace("options", "reporttxt3",
                   logger_id_text(tables.field("master", "user").toByteArray()));
}

} // namespace zelk
