// Whole-table operations: create, pack, zap, copies and structure changes. Each writes the new
// files beside the old ones and renames them into place (TableWriter).
#include "platform/dbf/table.h"

#include "platform/dbf/format.h"
#include "platform/dbf/memo_file.h"
#include "platform/dbf/table_writer.h"

#include <QFileInfo>

#include <cstring>

namespace zelk::dbf {

using detail::FieldLayout;
using detail::Header;
using detail::TableWriter;

namespace {

// Puts the file's path in front of a message, giving "path: why".
QString at(const QString& path, const QString& why) {
    return path + QStringLiteral(": ") + why;
}

// One field of these four types is enough for true. Callers then choose the VisualFoxPro form for
// the new table and otherwise stay with the form they have.
bool needs_vfp(const QList<FieldDef>& fields) {
    for (const FieldDef& f : fields)
        if (f.type == FieldType::Integer || f.type == FieldType::DateTime ||
            f.type == FieldType::Double || f.type == FieldType::Currency)
            return true;
    return false;
}

// Canonical paths see through symbolic links, but Qt returns an empty one for a file that does not
// exist, so two different missing files would compare equal. The absolute paths are therefore
// compared unless both files exist.
bool same_file(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Writes an empty table of the given fields; the error text names the file.
bool write_empty(const QString& path, QList<FieldDef> fields, TableForm form, QString* why,
                 bool scratch = false) {
    // The list was passed by value, so normalising it leaves the caller's definitions alone. A
    // non-empty result is the reason for refusal, and nothing has been written by then.
    const QString problem = detail::normalise_fields(&fields, form);
    if (!problem.isEmpty()) {
        *why = at(path, problem);
        return false;
    }
    const Header header = detail::build_header(fields, form);
    TableWriter writer;
    // A scratch table passes sync as false, so finish skips the fsync of the table and the sync of
    // the memo.
    if (!writer.begin(path, header, {}, why) || !writer.finish(why, !scratch)) return false;
    if (!header.layout.has_memo) // a memo left by an earlier table of that name
        for (auto kind : {detail::MemoKind::Fpt, detail::MemoKind::Dbt})
            QFile::remove(detail::memo_path_for(path, kind));
    return true;
}

} // namespace

// An open table is closed first, and a failed close stops the creation before any file is touched.
// On success this object is open on the new, empty table.
bool Table::create(const QString& path, const QList<FieldDef>& fields, TableForm form,
                   bool scratch) {
    if (open_ && !close()) return false;
    QString why;
    if (!write_empty(path, fields, form, &why, scratch)) return fail_raw(why);
    return open(path);
}

// Each record of the structure table describes one field, and record order becomes field order.
// The definitions are collected completely before create runs, because create closes this table if
// it is open.
bool Table::create_from_structure(const QString& path, Table& structure, TableForm form) {
    const int name = structure.field_index("FIELD_NAME");
    const int type = structure.field_index("FIELD_TYPE");
    const int length = structure.field_index("FIELD_LEN");
    const int decimals = structure.field_index("FIELD_DEC");
    if (!structure.is_open() || name < 0 || type < 0 || length < 0 || decimals < 0)
        return fail_raw(at(structure.path(), QStringLiteral("not a structure table (it needs "
                                                            "FIELD_NAME, FIELD_TYPE, FIELD_LEN "
                                                            "and FIELD_DEC)")));
    QList<FieldDef> fields;
    const bool ok = structure.scan([&](const RecordView& r) {
        const QByteArray t = r.value(type).text().trimmed();
        // A blank type becomes a space, since at(0) on an empty array is not allowed. A lower-case
        // letter is raised, so "n" gives 'N'. Whether the type is acceptable is left to
        // normalise_fields, inside create.
        fields.append({r.value(name).text().trimmed(),
                       FieldType(t.isEmpty() ? ' ' : detail::upper_ascii(t).at(0)),
                       int(r.number(length)), int(r.number(decimals))});
        return true;
    });
    if (!ok) return fail_raw(structure.error());
    return create(path, fields, form);
}

// Writes an empty table and leaves this one open and unchanged. The new fields follow the order of
// the names given, and an empty list means all fields.
bool Table::copy_structure(const QString& path, const QList<QByteArray>& names) {
    if (!require_open()) return false;
    QList<FieldDef> defs;
    if (names.isEmpty()) defs = fields();
    for (const QByteArray& n : names) {
        const int i = field_index(n);
        if (i < 0) return fail(QStringLiteral("there is no field %1").arg(QString::fromLatin1(n)));
        defs.append(field(i));
    }
    // The form is kept unless a chosen field needs more: picking only character fields keeps
    // form(), while adding one Integer field switches to VisualFoxPro.
    const TableForm target = needs_vfp(defs) ? TableForm::VisualFoxPro : form();
    QString why;
    return write_empty(path, defs, target, &why) || fail_raw(why);
}

// The reverse of create_from_structure: writes one record for each field of this table, under the
// four column names that function looks up.
bool Table::copy_structure_extended(const QString& path) {
    if (!require_open()) return false;
    QList<FieldDef> defs = {character_field("FIELD_NAME", 10), character_field("FIELD_TYPE", 1),
                            numeric_field("FIELD_LEN", 3), numeric_field("FIELD_DEC", 3)};
    detail::normalise_fields(&defs, TableForm::VisualFoxPro);
    const Header header = detail::build_header(defs, TableForm::VisualFoxPro);
    TableWriter writer;
    QString why;
    if (!writer.begin(path, header, {}, &why)) return fail_raw(why);
    const detail::Layout& layout = writer.layout();
    for (const FieldDef& f : fields()) {
        char* record = writer.add_record();
        const char type = char(f.type);
        // The values stand in the same order as defs, because the loop below pairs them with the
        // layout's fields by position. A change to one list needs the same change in the other and
        // in the bound of 4.
        const Value values[] = {f.name, QByteArray(1, type), f.length, f.decimals};
        for (int k = 0; k < 4; ++k)
            detail::encode(layout, layout.fields.at(k), values[k], record, nullptr);
    }
    return writer.finish(&why) || fail_raw(why);
}

// Carries one field of one record into the writer's record. The cheapest way comes first: a byte
// copy for equal storage, then a new memo block, then decoding and encoding again. Both indexes
// count positions in the layouts, not public field numbers.
bool Table::copy_field(int from, const char* record, qint64 recno, TableWriter& writer, int to,
                       char* target, QString* why) const {
    const FieldLayout& source = header_->layout.fields.at(from);
    const detail::Layout& layout = writer.layout();
    const FieldLayout& dest = layout.fields.at(to);
    if (detail::same_storage(source, dest)) {
        std::memcpy(target + dest.offset, record + source.offset, size_t(dest.length));
        return true;
    }
    // A null value can be genuine or the sign of a failed read, and only error_ tells them apart,
    // so an older message must be cleared first. Callers that want to keep that message save it
    // beforehand.
    error_.clear();
    const Value value = read_value(from, record, recno);
    if (value.is_null() && !error_.isEmpty()) {
        *why = error_;
        return false;
    }
    if (dest.memo != detail::MemoPointer::None) {
        const QByteArray data = value.text();
        // Empty text writes no memo block, and the record's pointer is set from block number 0.
        quint32 block = 0;
        if (!data.isEmpty() && !writer.write_memo(data, &block, why)) return false;
        detail::set_memo_block(dest, target, block);
        return true;
    }
    // The message from encode is extended with the path and record number, as in "path: record 12:
    // ...".
    if (!detail::encode(layout, dest, detail::convert_for(dest, value), target, why)) {
        *why = at(path_, QStringLiteral("record %1: ").arg(recno) + *why);
        return false;
    }
    return true;
}

// Builds a replacement for this table and reopens it. Entry k of mapping is the old layout index
// that feeds new field k, and a negative entry leaves the field blank: {0, -1, 1} puts a blank
// field between the first two old ones.
bool Table::rewrite(const Header& header, Keep keep, const QList<int>& mapping) {
    if (!require_writable() || !flush()) return false;
    // This must be the same test as TableWriter::memo_kind, or the name kept below could belong to
    // a memo of the other kind.
    const auto kind = header.version == 0x83 ? detail::MemoKind::Dbt : detail::MemoKind::Fpt;
    // Noted now because reopen resets the table's state, and the old name is still needed once the
    // new files are in place.
    const QString old_memo = memo_path();
    QString memo_target;
    if (header.layout.has_memo && memo_ && memo_->kind() == kind)
        memo_target = old_memo; // keep the memo under the name it has
    TableWriter writer;
    QString why;
    if (!writer.begin(path_, header, memo_target, &why)) return fail_raw(why);
    bool ok = true;
    if (keep != Keep::None) {
        // copy_field clears error_ as it works, so the earlier text is put back when the copy
        // succeeds.
        const QString saved_error = error_;
        ok = scan_from(0, keep == Keep::Undeleted,
                       [&](const RecordView& r) {
                           char* target = writer.add_record();
                           // The deletion mark is the record's first byte, outside the mapping.
                           // Copying it keeps deleted records deleted under Keep::All.
                           target[0] = r.data_[0];
                           for (int k = 0; k < mapping.size() && ok; ++k)
                               if (mapping.at(k) >= 0)
                                   ok = copy_field(mapping.at(k), r.data_, r.recno(), writer, k,
                                                   target, &why);
                           // A failed field stops the scan. The result is combined with ok after
                           // the scan has run, so a failure in the callback counts whatever
                           // scan_from itself returns.
                           return ok;
                       }) &&
             ok;
        if (ok)
            error_ = saved_error;
        else if (why.isEmpty())
            why = error_;
    }
    if (!ok) {
        writer.abandon();
        return fail_raw(why);
    }
    if (!writer.finish(&why)) return fail_raw(why);
    // The old memo goes only after finish has put the new files in place. The comparison protects
    // a new memo that took over the same name; a table that lost its last memo field, or changed
    // memo kind, leaves an old one to remove.
    if (!old_memo.isEmpty() && old_memo != writer.final_memo_path()) QFile::remove(old_memo);
    return reopen();
}

// The path and the hidden setting are copied out before reset, and the setting is put back before
// go_top so that the move already obeys it.
bool Table::reopen() {
    const QString path = path_;
    const bool hidden = deleted_hidden_;
    file_.close();
    if (memo_) memo_->close();
    reset();
    const bool ok = open(path);
    deleted_hidden_ = hidden;
    return ok && go_top();
}

namespace {
// Maps each layout field to itself, giving {0, 1, 2} for three fields. It counts the layout's
// fields rather than field_count(), because mapping uses layout indexes.
QList<int> identity(const Header& h) {
    QList<int> m;
    for (int i = 0; i < h.layout.fields.size(); ++i)
        m.append(i);
    return m;
}
} // namespace

// Works on a copy of the header, so the table's own header keeps its flag if the rewrite fails.
// The field layout does not change, only the deleted records go.
bool Table::pack() {
    if (!require_writable()) return false;
    Header header = *header_;
    header.flags &= quint8(~detail::kFlagCdx);
    return rewrite(header, Keep::Undeleted, identity(header));
}

bool Table::zap() {
    if (!require_writable()) return false;
    Header header = *header_;
    header.flags &= quint8(~detail::kFlagCdx);
    // No record is read under Keep::None, so the mapping can be empty.
    return rewrite(header, Keep::None, {});
}

// Empties the table without a second file. A table with a memo goes through zap instead, which
// also builds a new memo file.
bool Table::zap_in_place() {
    if (!require_writable()) return false;
    if (header_->layout.has_memo) return zap();
    // Pending records, the unsaved edit and the cached range all belong to records that are about
    // to go, so they are dropped before the header is written.
    pending_.resize(0);
    current_dirty_ = false;
    cache_first_ = cache_count_ = 0;
    Header& h = *header_;
    h.flags &= quint8(~detail::kFlagCdx);
    h.record_count = 0;
    h.last_update = QDate::currentDate();
    detail::refresh_header_bytes(&h);
    // The header first: a kill after it leaves an empty table with bytes past its end, which
    // the next append overwrites.
    const char eof = detail::kEndOfFile;
    if (!write_at(0, h.bytes.constData(), h.bytes.size())) return false;
    file_records_ = 0;
    changed_ = false;
    // The end mark sits where the first record would start, and the file is cut just behind it:
    // with a header of 296 bytes the mark is byte 296 and the size becomes 297.
    if (!write_at(h.header_length, &eof, 1)) return false;
    if (!file_.resize(h.header_length + 1))
        return fail(QStringLiteral("cannot set the file size: ") + file_.errorString());
    return go_top();
}

// Old and new fields are matched by name alone. A field with a new name therefore starts blank,
// even if it is meant as a renamed one, while a changed type or length is converted by copy_field.
bool Table::change_structure(const QList<FieldDef>& new_fields) {
    if (!require_writable()) return false;
    QList<FieldDef> defs = new_fields;
    const TableForm target = needs_vfp(defs) ? TableForm::VisualFoxPro : form();
    const QString problem = detail::normalise_fields(&defs, target);
    if (!problem.isEmpty()) return fail(problem);
    const Header header = detail::build_header(defs, target);
    QList<int> mapping;
    for (const FieldDef& f : defs)
        mapping.append(internal_index(field_index(f.name)));
    return rewrite(header, Keep::All, mapping);
}

// The clash is checked here because change_structure matches by name: an added field with an
// existing name would be filled from the old field's data.
bool Table::add_fields(const QList<FieldDef>& added) {
    if (!require_writable()) return false;
    for (const FieldDef& f : added)
        if (field_index(f.name) >= 0)
            return fail(QStringLiteral("the table has a field %1 already")
                            .arg(QString::fromLatin1(f.name)));
    return change_structure(fields() + added);
}

// All names are resolved before anything changes, so one unknown name leaves the table as it was.
// Naming a field twice has no further effect.
bool Table::drop_fields(const QList<QByteArray>& names) {
    if (!require_writable()) return false;
    QList<int> dropped;
    for (const QByteArray& n : names) {
        const int i = field_index(n);
        if (i < 0) return fail(QStringLiteral("there is no field %1").arg(QString::fromLatin1(n)));
        dropped.append(i);
    }
    QList<FieldDef> kept;
    for (int i = 0; i < field_count(); ++i)
        if (!dropped.contains(i)) kept.append(field(i));
    return change_structure(kept);
}

bool Table::copy_to(const QString& path, const CopyOptions& options) {
    if (!require_open() || !commit()) return false;
    // finish would replace the very file being read, so this is refused before the writer begins.
    if (same_file(path, path_)) return fail(QStringLiteral("a table cannot be copied onto itself"));
    // from and defs grow together: entry k of from is the source index for field k of the new
    // table.
    QList<int> from;
    QList<FieldDef> defs;
    if (options.fields.isEmpty()) {
        for (int i = 0; i < field_count(); ++i)
            from.append(internal_index(i));
        defs = fields();
    }
    for (const QByteArray& n : options.fields) {
        const int i = field_index(n);
        if (i < 0) return fail(QStringLiteral("there is no field %1").arg(QString::fromLatin1(n)));
        from.append(internal_index(i));
        defs.append(field(i));
    }
    TableForm target = options.form.value_or(form());
    // A form asked for by the caller is kept even when the fields would call for VisualFoxPro;
    // only the default is raised.
    if (!options.form && needs_vfp(defs)) target = TableForm::VisualFoxPro;
    const QString problem = detail::normalise_fields(&defs, target);
    if (!problem.isEmpty()) return fail_raw(at(path, problem));
    const Header header = detail::build_header(defs, target);
    TableWriter writer;
    QString why;
    if (!writer.begin(path, header, {}, &why)) return fail_raw(why);
    bool ok = true;
    const QString saved_error = error_;
    ok = scan([&](const RecordView& r) {
             // Returning true skips the record and goes on. The filter must run before add_record,
             // which already counts a record in the new table.
             if (options.filter && !options.filter(r)) return true;
             char* target_record = writer.add_record();
             target_record[0] = r.data_[0];
             for (int k = 0; k < from.size() && ok; ++k)
                 ok = copy_field(from.at(k), r.data_, r.recno(), writer, k, target_record, &why);
             return ok;
         }) &&
         ok;
    if (!ok) {
        writer.abandon();
        return fail_raw(why.isEmpty() ? error_ : why);
    }
    error_ = saved_error;
    if (!writer.finish(&why)) return fail_raw(why);
    if (!header.layout.has_memo)
        for (auto kind : {detail::MemoKind::Fpt, detail::MemoKind::Dbt})
            QFile::remove(detail::memo_path_for(path, kind));
    return true;
}

// Appends by matching field names. A value that cannot be read or stored does not stop the run:
// its record stays, the first such message is kept, and the result is false at the end although
// the records were added.
bool Table::append_from(Table& source, const Predicate& filter) {
    if (!require_writable()) return false;
    if (!source.is_open()) return fail(QStringLiteral("the table to append from is not open"));
    if (&source == this || same_file(source.path(), path_))
        return fail(QStringLiteral("a table cannot be appended to itself"));
    if (!commit()) return false;
    struct Pair {
        int to, from;
        bool raw;
    };
    QList<Pair> pairs;
    const detail::Layout& mine = header_->layout;
    // The matching is settled once for the whole scan. Fields with no counterpart in the source
    // get no pair and keep what add_pending_record put there. raw marks pairs whose bytes can be
    // copied undecoded.
    for (int i = 0; i < field_count(); ++i) {
        const int s =
            source.internal_index(source.field_index(mine.fields.at(internal_index(i)).name));
        if (s >= 0)
            pairs.append({internal_index(i), s,
                          detail::same_storage(mine.fields.at(internal_index(i)),
                                               source.header_->layout.fields.at(s))});
    }
    QString first_error;
    QString why;
    qint64 added = 0;
    const bool ok = source.scan([&](const RecordView& r) {
        if (filter && !filter(r)) return true;
        char* record = add_pending_record();
        ++added;
        record[0] = r.deleted() ? '*' : ' ';
        for (const Pair& p : pairs) {
            const FieldLayout& to = mine.fields.at(p.to);
            if (p.raw) {
                std::memcpy(record + to.offset,
                            r.data_ + source.header_->layout.fields.at(p.from).offset,
                            size_t(to.length));
                continue;
            }
            source.error_.clear();
            const Value v = source.read_value(p.from, r.data_, r.recno());
            if (v.is_null() && !source.error_.isEmpty() && first_error.isEmpty())
                first_error = source.error_;
            if (!store_value(p.to, detail::convert_for(to, v), record, &why) &&
                first_error.isEmpty())
                first_error =
                    why + QStringLiteral(" (record %1 of %2)").arg(r.recno()).arg(source.path());
        }
        return true;
    });
    // This runs even after a failed scan, because the records added up to that point are already
    // pending. The last one becomes current.
    if (added > 0) {
        mark_changed();
        load_current(reccount());
    }
    if (!ok) return fail_raw(source.error());
    return first_error.isEmpty() || fail_raw(first_error);
}

// The source takes over this table's setting for deleted records, so its scan treats them as this
// table would.
bool Table::append_from(const QString& path, const Predicate& filter) {
    Table source;
    if (!source.open(path, OpenMode::ReadOnly)) return fail_raw(source.error());
    source.set_deleted_hidden(deleted_hidden_);
    return append_from(source, filter);
}

} // namespace zelk::dbf
