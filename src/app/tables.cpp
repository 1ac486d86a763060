/*
 * Keeps the open DBF tables in a map under lower-case aliases and converts field values between
 * the engine's types and QVariant. A call looks its table up by alias and works on that table's
 * current record; the calls that move the record then let follow() bring the related tables along.
 * order_, relations_ and selected_ know a table by alias alone, so close() has to clean all of
 * them. The registry helpers move master and submaster themselves and need both open. Success does
 * not clear error_, so error() is only telling after a failed call.
 */
#include "app/tables.h"

#include "app/app.h"
#include "platform/cp1252.h"
#include "platform/dbf/table.h"

#include <QDate>
#include <QDateTime>

namespace zelk {

namespace {

QByteArray key(QByteArrayView alias) {
    return alias.toByteArray().toLower();
}

bool is_text_type(dbf::FieldType type) {
    return type == dbf::FieldType::Character || type == dbf::FieldType::Memo ||
           type == dbf::FieldType::General;
}

bool is_number_type(dbf::FieldType type) {
    switch (type) {
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
    case dbf::FieldType::Integer:
    case dbf::FieldType::Double:
    case dbf::FieldType::Currency:
        return true;
    default:
        return false;
    }
}

QVariant to_variant(const dbf::Value& value, dbf::FieldType type) {
    if (is_number_type(type)) return value.number();
    switch (type) {
    case dbf::FieldType::Logical:
        return value.logical();
    case dbf::FieldType::Date:
        return value.date();
    case dbf::FieldType::DateTime:
        return value.is_null() ? QDateTime() : value.datetime();
    default:
        return value.text();
    }
}

// QVariant would turn a QString into UTF-8 bytes, while the tables hold cp1252: "é" must become
// the one byte E9, not two bytes.
QByteArray variant_text(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return to_cp1252(value.toString());
    return value.toByteArray();
}

// The field's type decides the conversion, not the type the caller passed: the text "5" for a
// Numeric field is stored as the number 5. An invalid value gives the default Value for every
// type, which blanks the field.
dbf::Value to_value(const QVariant& value, dbf::FieldType type) {
    if (!value.isValid() || value.isNull()) {
        // A null QByteArray or QString still means an empty text.
        if (is_text_type(type) && value.isValid()) return dbf::Value(QByteArray());
        return {};
    }
    if (is_text_type(type)) return dbf::Value(variant_text(value));
    if (is_number_type(type)) return dbf::Value(value.toDouble());
    switch (type) {
    case dbf::FieldType::Logical:
        return dbf::Value(value.toBool());
    case dbf::FieldType::Date:
        return dbf::Value(value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                 : value.toDate());
    case dbf::FieldType::DateTime:
        return dbf::Value(value.toDateTime());
    default:
        return dbf::Value(variant_text(value));
    }
}

// Puts a table past its last record, as a relation does when the parent's number is missing.
void to_end(dbf::Table& table) {
    // The last record is reached first and then stepped over. A table already at its end after
    // go_bottom must not be skipped again.
    table.go_bottom();
    if (!table.eof()) table.skip(1);
}

} // namespace

bool begins_with_equal(QByteArrayView a, QByteArrayView b) {
    // Only b sets the length, so the arguments cannot be swapped: "Logger 2" against "Logger"
    // compares six characters and is equal, the other way round the missing " 2" makes it false.
    // An empty b equals everything.
    for (qsizetype i = 0; i < b.size(); ++i) {
        const char ca = i < a.size() ? a[i] : ' ';
        if (ca != b[i]) return false;
    }
    return true;
}

Tables::Tables() = default;
Tables::~Tables() {
    close_all();
}

bool Tables::fail(const QString& why) {
    error_ = why;
    return false;
}

bool Tables::open(QByteArrayView alias, const QString& path) {
    return open(alias, path, dbf::OpenMode::ReadWrite);
}

bool Tables::open(QByteArrayView alias, const QString& path, dbf::OpenMode mode) {
    close(alias);
    auto table = std::make_unique<dbf::Table>();
    // Set before the table is opened, so that deleted records are hidden from the start. The alias
    // is entered in tables_ and order_ only after a successful open, which leaves it closed on
    // failure.
    table->set_deleted_hidden(true);
    if (!table->open(path, mode)) return fail(table->error());
    const QByteArray k = key(alias);
    tables_[k] = std::move(table);
    order_.append(k);
    return true;
}

bool Tables::close(QByteArrayView alias) {
    // The key is a copy of its own. close_all() passes a view into order_, and that entry is
    // removed below while k is still needed.
    const QByteArray k = key(alias);
    auto it = tables_.find(k);
    if (it == tables_.end()) return true;
    bool ok = it->second->close();
    // The message is taken before erase() destroys the table. The alias is released even when the
    // final write failed, so close() cannot be repeated to try again.
    if (!ok) error_ = it->second->error();
    tables_.erase(it);
    order_.removeAll(k);
    relations_.remove(k);
    for (auto& children : relations_)
        children.removeAll(k);
    if (selected_ == k) selected_.clear();
    return ok;
}

bool Tables::close_all() {
    // In the loop close() stands before ok in the condition, so one failed table does not keep the
    // remaining ones from being closed.
    bool ok = true;
    // Newest first, as they were opened over one another.
    while (!order_.isEmpty())
        ok = close(order_.last()) && ok;
    tables_.clear();
    relations_.clear();
    selected_.clear();
    return ok;
}

dbf::Table* Tables::table(QByteArrayView alias) const {
    auto it = tables_.find(key(alias));
    return it == tables_.end() ? nullptr : it->second.get();
}

QList<QByteArray> Tables::aliases() const {
    return order_;
}

void Tables::select(QByteArrayView alias) {
    // The name is kept whether or not a table is open under it; closing that alias clears it.
    selected_ = key(alias);
}

void Tables::set_relation(QByteArrayView parent, QByteArrayView child) {
    // A child is entered once however often the relation is set. It need not be open yet, since
    // follow() passes over aliases without a table, but closing it later removes it from the list.
    auto& children = relations_[key(parent)];
    if (!children.contains(key(child))) children.append(key(child));
    follow(parent);
}

void Tables::clear_relations(QByteArrayView parent) {
    relations_.remove(key(parent));
}

// With master on record 7 and a submaster of 5 records, the child's go(7) fails and it is put at
// its end, so no field of an unrelated record can be read. Children are moved directly on their
// dbf::Table, so their own children do not follow.
void Tables::follow(QByteArrayView parent) {
    const dbf::Table* p = table(parent);
    if (!p) return;
    for (const QByteArray& c : relations_.value(key(parent))) {
        dbf::Table* child = table(c);
        if (!child) continue;
        if (p->eof() || !child->go(p->recno())) to_end(*child);
    }
}

// --- Registry ------------------------------------------------------------------------------

dbf::Table* Tables::registry_half(const char* alias) {
    dbf::Table* t = table(alias);
    if (!t) fail(QStringLiteral("the registry table %1 is not open").arg(QLatin1String(alias)));
    return t;
}

bool Tables::go_registry(qint64 recno) {
    dbf::Table* m = registry_half("master");
    dbf::Table* s = registry_half("submaster");
    if (!m || !s) return false;
    if (!m->go(recno)) return fail(m->error());
    // The submaster is moved here without a relation being needed. Other children of master stay
    // where they are until follow("master") is called.
    if (!s->go(recno)) to_end(*s);
    return true;
}

bool Tables::append_registry() {
    dbf::Table* m = registry_half("master");
    dbf::Table* s = registry_half("submaster");
    if (!m || !s) return false;
    if (!m->append_blank()) return fail(m->error());
    if (!s->append_blank()) return fail(s->error());
    return true;
}

bool Tables::delete_registry(qint64 recno) {
    dbf::Table* m = registry_half("master");
    dbf::Table* s = registry_half("submaster");
    if (!m || !s) return false;
    if (!m->go(recno) || !m->delete_record()) return fail(m->error());
    // A submaster shorter than master has no partner to delete.
    if (s->go(recno) && !s->delete_record()) return fail(s->error());
    return true;
}

bool Tables::pack_registry() {
    dbf::Table* m = registry_half("master");
    dbf::Table* s = registry_half("submaster");
    if (!m || !s) return false;
    // Only numbers present in both tables form pairs; records beyond the shorter table have no
    // partner whose mark could differ.
    const qint64 both = std::min(m->reccount(), s->reccount());
    for (qint64 n = 1; n <= both; ++n) {
        if (!m->go(n) || !s->go(n)) return fail(m->error() + s->error());
        // Packing renumbers what follows a removed record. If record 3 were deleted in master
        // alone, master's record 4 would become 3 while its partner stayed 4, and every later pair
        // would be off by one.
        if (m->deleted() != s->deleted()) {
            dbf::Table* alive = m->deleted() ? s : m;
            if (!alive->delete_record()) return fail(alive->error());
        }
    }
    if (!m->pack()) return fail(m->error());
    if (!s->pack()) return fail(s->error());
    follow("master");
    return true;
}

qint64 Tables::remove_registry_if(const std::function<bool(const dbf::Table& master)>& doomed) {
    dbf::Table* m = registry_half("master");
    dbf::Table* s = registry_half("submaster");
    if (!m || !s) return -1;
    qint64 removed = 0;
    // The count can be read once because delete_registry() only marks records; numbers do not
    // shift until pack_registry() runs after the loop. Packing inside the loop would make it step
    // over records.
    const qint64 count = m->reccount();
    for (qint64 n = 1; n <= count; ++n) {
        if (!go_registry(n)) return -1;
        // Going to a record by number also reaches those already marked deleted, so they are left
        // out here and neither offered to doomed nor counted.
        if (m->deleted() || !doomed(*m)) continue;
        if (!delete_registry(n)) return -1;
        ++removed;
    }
    if (removed > 0 && !pack_registry()) return -1;
    m->go_top();
    follow("master");
    return removed;
}

// --- TableAccess ---------------------------------------------------------------------------

bool Tables::is_open(QByteArrayView alias) const {
    return table(alias) != nullptr;
}

qint64 Tables::reccount(QByteArrayView alias) const {
    const dbf::Table* t = table(alias);
    return t ? t->reccount() : 0;
}

qint64 Tables::recno(QByteArrayView alias) const {
    const dbf::Table* t = table(alias);
    // The end position has to be tested first, because callers take 0 to mean that there is no
    // current record.
    return !t || t->eof() ? 0 : t->recno();
}

bool Tables::go(QByteArrayView alias, qint64 recno) {
    dbf::Table* t = table(alias);
    if (!t || !t->go(recno)) return false;
    follow(alias);
    return true;
}

QVariant Tables::field(QByteArrayView alias, QByteArrayView name) const {
    const dbf::Table* t = table(alias);
    if (!t || t->eof()) return {};
    const int i = t->field_index(name);
    if (i < 0) return {};
    return to_variant(t->get(i), t->field(i).type);
}

bool Tables::replace(QByteArrayView alias, QByteArrayView name, const QVariant& value) {
    dbf::Table* t = table(alias);
    if (!t || t->eof()) return false;
    const int i = t->field_index(name);
    if (i < 0) return false;
    if (!t->replace(i, to_value(value, t->field(i).type))) return fail(t->error());
    return true;
}

bool Tables::locate(QByteArrayView alias, QByteArrayView name, const QVariant& value) {
    dbf::Table* t = table(alias);
    if (!t) return false;
    const int i = t->field_index(name);
    if (i < 0) {
        // An unknown field ends like a search without a hit: the table and its children stand at
        // the end, not on the record from before.
        to_end(*t);
        follow(alias);
        return false;
    }
    const dbf::FieldType type = t->field(i).type;
    // The wanted value is converted once to the field's type, so a QString is compared in cp1252
    // like the stored text. In the comparison the record's text is the left side: searching
    // "Logger" finds "Logger 2", and searching "" stops at the first visible record.
    const dbf::Value wanted = to_value(value, type);
    const bool text = is_text_type(type);
    const bool number = is_number_type(type) && is_number_variant(value);
    const QByteArray wanted_text = text ? wanted.text() : QByteArray();
    const bool found = t->locate([&](const dbf::RecordView& r) {
        const dbf::Value v = r.value(i);
        if (text) return begins_with_equal(v.text(), wanted_text);
        if (number) return v.number() == wanted.number();
        return to_variant(v, type) == to_variant(wanted, type);
    });
    // Needed after a miss too, since the search has moved the table either way.
    follow(alias);
    return found;
}

bool Tables::append_blank(QByteArrayView alias) {
    dbf::Table* t = table(alias);
    if (!t) return false;
    if (!t->append_blank()) return fail(t->error());
    // A child of a relation gets no record of its own here; the registry helper appends both.
    follow(alias);
    return true;
}

Tables* shared_tables() {
    // The cast gives nullptr when the App holds another TableAccess, such as MemoryTables, so
    // callers have to test the result.
    return has_app() ? dynamic_cast<Tables*>(&app().tables()) : nullptr;
}

} // namespace zelk
