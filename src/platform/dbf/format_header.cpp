// Table header: reading with every length checked against the file, and building.
#include "platform/dbf/format.h"

#include <cstring>

namespace zelk::dbf::detail {

namespace {

// Bytes are joined one at a time, so neither the host's byte order nor the alignment of p matters.
// The bytes 0x41 0x01 give 0x0141, which is 321.
quint16 le16(const uchar* p) {
    return quint16(p[0] | (p[1] << 8));
}
quint32 le32(const uchar* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
void put_le16(char* p, quint16 v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
void put_le32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// Types named here hold a pointer into the memo file, so parse_header tests their width as a
// pointer width and skips the fixed_length check for them.
bool is_memo_type(char type, TableForm form) {
    // dBase and FoxPro 2 use B for binary memos; Visual FoxPro uses it for doubles.
    return type == 'M' || type == 'G' || type == 'P' || type == 'W' ||
           (type == 'B' && form != TableForm::VisualFoxPro);
}

// A result of 0 means the type has no fixed width here, and parse_header then accepts whatever
// non-zero length the descriptor gives.
int fixed_length(char type, TableForm form) {
    switch (type) {
    case 'D':
    case 'T':
    case 'Y':
        return 8;
    case 'L':
        return 1;
    case 'I':
        return 4;
    case 'B':
        return form == TableForm::VisualFoxPro ? 8 : 10;
    case 'M':
    case 'G':
        return form == TableForm::VisualFoxPro ? 4 : 10;
    default:
        return 0;
    }
}

QString field_text(int number, const QByteArray& name) {
    return QStringLiteral("field %1 (%2)").arg(number).arg(QString::fromLatin1(name));
}

} // namespace

// Bytes outside a to z stay as they are, so the result does not depend on the locale and code page
// letters above 0x7F are not changed.
QByteArray upper_ascii(QByteArrayView s) {
    QByteArray out(s.data(), s.size());
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// A memo changes the version byte for DBase3 and FoxPro2 but not for VisualFoxPro, where
// build_header sets a flag in byte 28 instead. Without a memo the first two forms share 0x03, so
// the byte alone cannot tell them apart.
quint8 version_for(TableForm form, bool has_memo, bool has_autoinc) {
    switch (form) {
    case TableForm::DBase3:
        return has_memo ? 0x83 : 0x03;
    case TableForm::FoxPro2:
        return has_memo ? 0xF5 : 0x03;
    case TableForm::VisualFoxPro:
        return has_autoinc ? 0x31 : 0x30;
    }
    return 0x30;
}

// Returns an empty string on success and the reason otherwise. data may be just the start of the
// file, while file_size must be the size of the whole file, because the header length and the
// record count are checked against it. After a failure *h may be partly filled.
QString parse_header(const QByteArray& data, qint64 file_size, Header* h) {
    if (file_size < 32 || data.size() < 32)
        return QStringLiteral("the file is shorter than a table header (%1 bytes)").arg(file_size);
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    *h = Header{};
    h->version = p[0];
    switch (h->version) {
    case 0x03:
    case 0xF5:
        h->form = TableForm::FoxPro2;
        break;
    case 0x83:
        h->form = TableForm::DBase3;
        break;
    case 0x30:
    case 0x31:
    case 0x32:
        h->form = TableForm::VisualFoxPro;
        break;
    default:
        return QStringLiteral("unknown table version 0x%1").arg(h->version, 2, 16, QChar('0'));
    }
    // The year byte counts from 1900, so 124 means 2024. A bad month or day gives an invalid QDate
    // and is not refused; refresh_header_bytes puts today's date in its place.
    h->last_update = QDate(1900 + p[1], p[2], p[3]);
    h->record_count = le32(p + 4);
    h->header_length = le16(p + 8);
    h->record_length = le16(p + 10);
    h->flags = p[28];
    h->code_page = p[29];
    // 33 is the 32-byte fixed part plus one byte for the end mark of the field list.
    if (h->header_length < 33)
        return QStringLiteral("header length %1 is too small").arg(h->header_length);
    if (h->header_length > file_size)
        return QStringLiteral("header length %1 runs past the end of the file (%2 bytes)")
            .arg(h->header_length)
            .arg(file_size);
    // The loop below reads up to header_length through p, so this check keeps those reads inside
    // data.
    if (data.size() < h->header_length) return QStringLiteral("the header could not be read whole");
    // A record has its deletion mark and at least one byte of field data. The check also keeps the
    // division by record_length further down from dividing by zero.
    if (h->record_length < 2)
        return QStringLiteral("record length %1 is too small").arg(h->record_length);

    const bool vfp = h->form == TableForm::VisualFoxPro;
    Layout& L = h->layout;
    int pos = 32;
    // Field data starts at 1 because byte 0 of a record is the deletion mark.
    int offset = 1;
    int bit = 0;
    for (;;) {
        if (pos >= h->header_length)
            return QStringLiteral("the field list has no end mark inside the header "
                                  "(header length %1)")
                .arg(h->header_length);
        if (p[pos] == uchar(kFieldListEnd)) break;
        const int number = int(L.fields.size()) + 1;
        // The end mark may stand in the last header byte, but a descriptor needs 32 whole bytes.
        // With a header length of 100, descriptors at 32 and 64 fit, and one at 96 would end at
        // 128 and is refused.
        if (pos + 32 > h->header_length)
            return QStringLiteral("field %1 runs past the header (header length %2)")
                .arg(number)
                .arg(h->header_length);
        const uchar* d = p + pos;
        FieldLayout f;
        f.descriptor = pos;
        int name_len = 0;
        // A name that fills all 11 bytes has no terminating zero, so the count stops there as
        // well.
        while (name_len < 11 && d[name_len] != 0)
            ++name_len;
        f.name = QByteArray(reinterpret_cast<const char*>(d), name_len).trimmed();
        if (f.name.isEmpty()) return QStringLiteral("field %1 has no name").arg(number);
        f.type = char(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'C') {
            // Long character fields keep the high byte of the length in the decimals byte.
            f.length += f.decimals * 256;
            // The byte has been used up as length: 44 with a high byte of 1 gives 300, and the 1
            // must not show up again as a number of decimals.
            f.decimals = 0;
        }
        if (vfp) {
            f.flags = d[18];
            f.hidden = (f.flags & 0x01) != 0 && f.type == '0';
            // Both bits of 0x0C must be set. The counter at byte 19 is the one that
            // refresh_header_bytes writes back through the descriptor position.
            if ((f.flags & 0x0C) == 0x0C && f.type == 'I') {
                f.autoinc = true;
                f.autoinc_next = le32(d + 19);
                f.autoinc_step = d[23];
                L.has_autoinc = true;
            }
        }
        if (f.length == 0) return field_text(number, f.name) + QStringLiteral(" has length 0");
        if (is_memo_type(f.type, h->form)) {
            // The width, not the table version, picks the pointer form, so a Visual FoxPro table
            // with 10-byte memo fields is read too.
            if (f.length == 4)
                f.memo = MemoPointer::Binary;
            else if (f.length == 10)
                f.memo = MemoPointer::Digits;
            else
                return field_text(number, f.name) +
                       QStringLiteral(" is a memo field of length %1").arg(f.length);
            L.has_memo = true;
        } else if (const int fixed = fixed_length(f.type, h->form);
                   fixed != 0 && f.length != fixed) {
            return field_text(number, f.name) + QStringLiteral(" of type %1 has length %2")
                                                    .arg(QChar::fromLatin1(f.type))
                                                    .arg(f.length);
        }
        if (f.type == '0') {
            f.hidden = true;
            L.nullflags_offset = offset;
        }
        // Bits are handed out in field order to nullable fields alone. If the first and third of
        // three character fields are nullable, they get bits 0 and 1.
        if (vfp && (f.flags & 0x02) != 0 && !f.hidden) f.null_bit = bit++;
        if (vfp && (f.type == 'V' || f.type == 'Q'))
            ++bit; // their length flag takes a bit of its own
        // The offset is the running sum of the lengths. The displacement that build_header stores
        // at descriptor byte 12 is not consulted.
        f.offset = offset;
        offset += f.length;
        // This must come before the append, while the size of the list is still the index this
        // field is about to get.
        if (!f.hidden) L.visible.append(int(L.fields.size()));
        L.fields.append(f);
        pos += 32;
    }
    if (L.visible.isEmpty()) return QStringLiteral("the table has no fields");
    // offset now counts the deletion mark and all fields. A record length above it is accepted,
    // and the spare bytes belong to no field.
    if (offset > h->record_length)
        return QStringLiteral("record length %1 does not hold the fields (%2 bytes)")
            .arg(h->record_length)
            .arg(offset);
    L.record_length = h->record_length;
    int nullflags_bits = 0;
    for (const FieldLayout& f : L.fields)
        if (f.type == '0') nullflags_bits = f.length * 8;
    // This waits until the whole list is read, as the flags field may come after the fields it
    // serves. One flags byte covers bits 0 to 7, so a field given bit 8 is set back to -1; with no
    // flags field, every bit is dropped.
    for (FieldLayout& f : L.fields)
        if (f.null_bit >= nullflags_bits) f.null_bit = -1;
    // The division rounds down, so a trailing end byte or partial record is not counted: a
    // 120-byte file with a 97-byte header and 11-byte records has room for 2. Fewer records than
    // that in the header are accepted.
    const qint64 room = (file_size - h->header_length) / h->record_length;
    if (h->record_count > room)
        return QStringLiteral("the header counts %1 records but the file holds only %2")
            .arg(h->record_count)
            .arg(room);
    // The raw header is kept so that refresh_header_bytes can patch a few places and leave the
    // other bytes as they were read.
    h->bytes = data.left(h->header_length);
    return {};
}

// Works in place and returns an empty string on success. After a failure the fields before the bad
// one have already been changed, so the list should not be taken as untouched.
QString normalise_fields(QList<FieldDef>* fields, TableForm form) {
    if (fields->isEmpty()) return QStringLiteral("a table needs at least one field");
    if (fields->size() > kMaxFields)
        return QStringLiteral("%1 fields are more than the %2 a table can hold")
            .arg(fields->size())
            .arg(kMaxFields);
    const bool vfp = form == TableForm::VisualFoxPro;
    QList<QByteArray> seen;
    qint64 record_length = 1;
    int number = 0;
    for (FieldDef& f : *fields) {
        ++number;
        // Upper case comes before the duplicate check, so "Id" and "ID" count as the same name.
        f.name = upper_ascii(f.name.trimmed());
        const QString which = field_text(number, f.name);
        if (f.name.isEmpty() || f.name.size() > 10)
            return which + QStringLiteral(": a field name has 1 to 10 characters");
        for (int i = 0; i < f.name.size(); ++i) {
            const char c = f.name.at(i);
            const bool letter = (c >= 'A' && c <= 'Z') || c == '_';
            if (!letter && !(i > 0 && c >= '0' && c <= '9'))
                return which + QStringLiteral(": a field name has letters, digits and '_' "
                                              "and begins with a letter");
        }
        if (seen.contains(f.name)) return which + QStringLiteral(" is there twice");
        seen.append(f.name);
        const char t = char(f.type);
        switch (t) {
        case 'C':
            if (f.length < 1 || f.length > 254)
                return which + QStringLiteral(": a character field is 1 to 254 long");
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            if (f.length < 1 || f.length > 20)
                return which + QStringLiteral(": a numeric field is 1 to 20 long");
            // Decimals need room for the point and one digit before it, so a width of 5 allows at
            // most 3. With 0 decimals that test is skipped, and a width of 1 passes.
            if (f.decimals < 0 || f.decimals > 18 || (f.decimals > 0 && f.decimals > f.length - 2))
                return which + QStringLiteral(": %1 decimals do not fit a width of %2")
                                   .arg(f.decimals)
                                   .arg(f.length);
            break;
        case 'I':
        case 'T':
        case 'B':
        case 'Y':
            if (!vfp)
                return which + QStringLiteral(": type %1 needs the Visual FoxPro form")
                                   .arg(QChar::fromLatin1(t));
            [[fallthrough]];
        case 'D':
        case 'L':
        case 'M':
        case 'G':
            // The caller's length is replaced, not checked: a memo field becomes 4 wide in Visual
            // FoxPro and 10 in the other forms.
            f.length = fixed_length(t, form);
            if (t != 'B') f.decimals = 0;
            f.decimals = qBound(0, f.decimals, 18);
            break;
        default:
            return which + QStringLiteral(": unknown field type '%1'").arg(QChar::fromLatin1(t));
        }
        record_length += f.length;
    }
    // The limit keeps the record length inside the 16 bits that build_header has for it.
    if (record_length > 65500)
        return QStringLiteral("a record of %1 bytes is longer than a table can hold")
            .arg(record_length);
    return {};
}

// Expects fields that passed normalise_fields, since the parse result below is not looked at. The
// layout comes from running parse_header over the new bytes, so built and loaded tables get their
// offsets from the same code.
Header build_header(const QList<FieldDef>& fields, TableForm form) {
    const bool vfp = form == TableForm::VisualFoxPro;
    const int n = int(fields.size());
    const int header_length = 32 + 32 * n + 1 + (vfp ? kBacklinkSize : 0);
    QByteArray b(header_length, '\0');
    char* p = b.data();
    bool has_memo = false;
    int offset = 1;
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = fields.at(i);
        char* d = p + 32 + 32 * i;
        // At most 10 bytes are copied, which leaves the eleventh at zero from the initial fill as
        // the terminator.
        std::memcpy(d, f.name.constData(), size_t(qMin<qsizetype>(f.name.size(), 10)));
        d[11] = char(f.type);
        put_le32(d + 12, quint32(offset));
        d[16] = char(f.length & 0xFF);
        d[17] = char(f.decimals);
        if (vfp && f.binary && f.type == FieldType::Character) d[18] = char(kFieldFlagBinary);
        offset += f.length;
        if (f.type == FieldType::Memo || f.type == FieldType::General) has_memo = true;
    }
    p[32 + 32 * n] = kFieldListEnd;
    p[0] = char(version_for(form, has_memo, false));
    put_le16(p + 8, quint16(header_length));
    put_le16(p + 10, quint16(offset));
    p[28] = char(vfp && has_memo ? kFlagMemo : 0);
    p[29] = char(kCodePage1252);
    Header h;
    // The header's own length stands in for the file size, which is enough because the record
    // count is still 0.
    parse_header(b, header_length, &h);
    h.form = form; // a 0x03 header reads back as FoxPro2
    h.last_update = QDate::currentDate();
    refresh_header_bytes(&h);
    return h;
}

// Needs h->bytes already filled by parse_header. Date, record count, flags and autoincrement
// counters are patched, so a change to any other member of h does not reach the bytes.
void refresh_header_bytes(Header* h) {
    char* p = h->bytes.data();
    const QDate d = h->last_update.isValid() ? h->last_update : QDate::currentDate();
    // One byte holds the years since 1900, so years outside 1900 to 2155 are pulled to the nearest
    // end.
    p[1] = char(qBound(0, d.year() - 1900, 255));
    p[2] = char(d.month());
    p[3] = char(d.day());
    put_le32(p + 4, quint32(h->record_count));
    p[28] = char(h->flags);
    for (const FieldLayout& f : h->layout.fields)
        if (f.autoinc) put_le32(p + f.descriptor + 19, f.autoinc_next);
}

// Gives back a definition for a field that was read. A character field longer than 254 keeps its
// length here, and normalise_fields would then refuse it.
FieldDef field_def(const FieldLayout& f) {
    FieldDef d;
    d.name = f.name;
    d.type = FieldType(f.type);
    d.length = f.length;
    d.decimals = f.decimals;
    d.binary = f.type == 'C' && (f.flags & kFieldFlagBinary) != 0;
    return d;
}

} // namespace zelk::dbf::detail
