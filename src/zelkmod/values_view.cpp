/*
 * Copies the work table's shown rows to a scratch table, describes them in a header text and
 * offers the copy to a grid as a read-only model. ValuesViewData::open() must rebuild the channel
 * map first, then copy, open, order and describe. The model asks the copy for visible() on each
 * call, so a grid row is a position in time order and has to be turned into a table row before a
 * value is read. The number of columns is fixed at opening, while titles, decimals and heading
 * colours are looked up in the shared out_ch_map whenever they are drawn.
 */
#include "zelkmod/values_view.h"

#include "app/app.h"
#include "app/publics.h"
#include "logger_model/no_data.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"
#include "setup/logger_words.h"
#include "views/values_model.h"
#include "zelkmod/module_procedures.h"
#include "zelkmod/zelk2_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace zelk {

namespace {

QByteArray when(qint64 msecs) {
    return to_cp1252(
        app().environment.date_time.datetime_text(dbf::Value::from_msecs(msecs).datetime()));
}

// Readings count from 1 and the map from 0, so reading 3 is map[2]. A number outside the map gives
// nullptr, which callers must test, as the map is shared and can differ in size from the count a
// view took when it opened.
const VariantRow* map_row(int k) {
    const auto& map = app().publics.out_ch_map;
    return k >= 1 && size_t(k) <= map.size() ? &map[size_t(k - 1)] : nullptr;
}

} // namespace

std::unique_ptr<ValuesViewData> ValuesViewData::open(QString* why) {
    make_zelk2_out_ch_map();
    std::unique_ptr<ValuesViewData> v(new ValuesViewData);
    v->channels_ = int(app().publics.out_ch_map.size());
    v->name_ = new_scratch_name();
    const QString path = zelk2_scratch_folder() + v->name_ + ".dbf";
    WorkDataset& d = zelk2().dataset;
    d.set_dt_order(true);
    // If the copying itself fails, copy_ was never opened and the destructor has no path to
    // delete, so a partly written file is removed here.
    if (!d.copy_visible_to(path, why) || !v->copy_.open(path, why)) {
        QFile::remove(path);
        return nullptr;
    }
    // Set after open(), because opening goes through close(), which switches date-time order off.
    // build_info() relies on it to find the first and last time.
    v->copy_.set_dt_order(true);
    v->build_info();
    return v;
}

// The table is closed before its file is deleted, since Windows refuses to remove a file that is
// open. The memo file beside it goes too.
ValuesViewData::~ValuesViewData() {
    const QString path = copy_.path();
    copy_.close();
    if (path.isEmpty()) return;
    QFile::remove(path);
    QFile::remove(dbf::fpt_memo_path(path));
}

void ValuesViewData::build_info() {
    dbf::Table* m1 = zelk2_table("master1");
    if (!m1 || m1->eof()) return;
    const qint64 type = m1->get("logtype").integer();
    // Rows come in date-time order here, so front and back are the earliest and latest times; an
    // empty copy gets the range text without times.
    const auto rows = copy_.visible();
    const QByteArray range = rows.empty() ? QByteArray("Data From:  to ")
                                          : "Data From: " + when(copy_.msecs(rows.front())) +
                                                " to " + when(copy_.msecs(rows.back()));
    const QByteArray cr = "\r";
    if (type < kArchivedLocationType) {
        info_ = zelk2_type_long(type) + "   Serial Num " + m1->get("serialnum").text() + cr;
        info_ += "Trip " + QByteArray::number(m1->get("trips").integer()) +
                 "            Logging Period " + period_to_text(m1->get("period").integer()) + cr;
        info_ += range + cr;
        info_ += "Logger ID: " + m1->get("user").text() + cr;
        info_ += "Location: " + m1->get("location").text() + cr;
        info_ += "Project: " + m1->get("project").text() + cr;
    } else if (type == kActiveLocationType) {
        info_ = "Location Dataset for " + m1->get("descript").text().trimmed() + cr;
        info_ += range + cr;
    }
    // An archived location dataset shows no information.
}

QColor reading_kind_colour(const QByteArray& kind) {
    if (kind == "PNT") return QColor(255, 255, 200);
    if (kind == "AVG") return QColor(200, 255, 200);
    if (kind == "MAX") return QColor(255, 200, 200);
    if (kind == "MIN") return QColor(200, 200, 255);
    return {};
}

ValuesViewModel::ValuesViewModel(ValuesViewData& data, QObject* parent)
    : QAbstractTableModel(parent), data_(data) {}

int ValuesViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(data_.copy().visible().size());
}

int ValuesViewModel::columnCount(const QModelIndex& parent) const {
    // Three fixed columns come before the readings, so 4 readings make 7 columns. A valid parent
    // gets 0 because table cells have no children.
    return parent.isValid() ? 0 : 3 + data_.numberofchannels();
}

QString ValuesViewModel::cell_text(int row, int column) const {
    WorkDataset& c = data_.copy();
    const auto rows = c.visible();
    if (row < 0 || size_t(row) >= rows.size()) return {};
    // From a grid position to the row number in the copy; the two differ as soon as the copy is
    // not stored in time order.
    const qint64 r = rows[size_t(row)];
    switch (column) {
    case 0:
        return QString::number(c.sam_num(r));
    case 1:
        return app().environment.date_time.datetime_text(c.sam_dt(r));
    case 2:
        return from_cp1252(c.type_name(r)).trimmed();
    default:
        break;
    }
    // Column 3 is reading 1, so column 5 shows reading 3.
    const int k = column - 2;
    const VariantRow* m = map_row(k);
    const double v = c.value(k, r);
    // NaN means a null cell or a reading the table has no column for, and shows blank. The
    // no-reading number is not NaN and still becomes text, which data() hides by colour.
    if (!m || std::isnan(v)) return {};
    return from_cp1252(value_cell_text(v, (*m)[3].toInt(), (*m)[2].toByteArray())).trimmed();
}

bool ValuesViewModel::no_data(int row, int column) const {
    if (column < 3) return false;
    WorkDataset& c = data_.copy();
    const auto rows = c.visible();
    if (row < 0 || size_t(row) >= rows.size()) return false;
    // NaN never compares equal, so a blank cell is not reported as a no-reading one and keeps its
    // white ground.
    return c.value(column - 2, rows[size_t(row)]) == kNoData;
}

QString ValuesViewModel::heading(int column) const {
    static const char* const fixed[] = {"Sample", "Date and Time", "Event Type"};
    if (column < 3) return fixed[column];
    const VariantRow* m = map_row(column - 2);
    return m ? from_cp1252((*m)[4].toByteArray()) : QString();
}

QVariant ValuesViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell_text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return index.column() >= 3 ? QVariant(Qt::AlignCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (no_data(index.row(), index.column())) return QColor(192, 192, 192);
        return QColor(Qt::white);
    case Qt::ForegroundRole:
        // The grey text hides the no-reading number.
        return no_data(index.row(), index.column()) ? QColor(192, 192, 192) : QColor(Qt::black);
    case kNoDataRole:
        return no_data(index.row(), index.column());
    default:
        return {};
    }
}

QVariant ValuesViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    switch (role) {
    case Qt::DisplayRole:
        return heading(section);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (section >= 3)
            if (const VariantRow* m = map_row(section - 2)) {
                const QColor c = reading_kind_colour((*m)[5].toByteArray());
                // A kind without a colour of its own falls through to the empty value, which
                // leaves the heading with the view's default ground.
                if (c.isValid()) return c;
            }
        return {};
    default:
        return {};
    }
}

} // namespace zelk
