#pragma once
// Internal to the table engine: the on-disk header and record layout and the field codecs.

#include "platform/dbf/field.h"
#include "platform/dbf/value.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace zelk::dbf::detail {

constexpr int kMaxFields = 255;
constexpr int kBacklinkSize = 263;
constexpr char kEndOfFile = 0x1A;
constexpr char kFieldListEnd = 0x0D;
constexpr quint8 kCodePage1252 = 0x03;
constexpr quint8 kFlagCdx = 0x01;
constexpr quint8 kFlagMemo = 0x02;
constexpr quint8 kFieldFlagBinary = 0x04; // field descriptor byte 18: no code-page translation

enum class MemoPointer { None, Binary, Digits }; // 4-byte integer (VFP) or 10 digits

struct FieldLayout {
    QByteArray name; // as stored
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0; // in the record, after the deleted flag
    quint8 flags = 0;
    int null_bit = -1; // bit in the _NullFlags field, -1 when the field is not nullable
    MemoPointer memo = MemoPointer::None;
    bool hidden = false;  // a system field such as _NullFlags
    bool autoinc = false; // VFP auto-increment integer
    quint32 autoinc_next = 0;
    quint8 autoinc_step = 0;
    int descriptor = 0; // offset of the field's 32-byte descriptor in the header
};

struct Layout {
    QList<FieldLayout> fields; // every field of the record, system fields included
    QList<int> visible;        // indices of the user fields
    int record_length = 1;
    int nullflags_offset = -1; // offset of _NullFlags in the record, -1 when none
    bool has_memo = false;
    bool has_autoinc = false;
};

struct Header {
    quint8 version = 0x30;
    TableForm form = TableForm::VisualFoxPro;
    QDate last_update;
    qint64 record_count = 0;
    int header_length = 0;
    int record_length = 0;
    quint8 flags = 0;
    quint8 code_page = 0;
    Layout layout;
    QByteArray bytes; // the whole header as read or built, kept for rewriting in place
};

// Checks a header against the file it came from; an empty result means valid.
// `data` holds at least min(file_size, 32) bytes, and the whole header when it fits the file.
QString parse_header(const QByteArray& data, qint64 file_size, Header* out);

// Checks a field list for the form and fills in fixed lengths; an empty result means valid.
QString normalise_fields(QList<FieldDef>* fields, TableForm form);

// Builds the header of an empty table from a normalised field list.
Header build_header(const QList<FieldDef>& fields, TableForm form);

// Stores count, date and auto-increment counters into header.bytes.
void refresh_header_bytes(Header* header);

quint8 version_for(TableForm form, bool has_memo, bool has_autoinc);

FieldDef field_def(const FieldLayout& f);

// A record with every field blank and the deleted flag clear.
QByteArray blank_record(const Layout& layout);
void blank_field(const FieldLayout& f, char* record);

// Reads one field from a record; memo fields are not handled here (see memo_block).
Value decode(const Layout& layout, const FieldLayout& f, const char* record);
// Whether the stored bytes are blank or a value of the field's type: false for text in a
// number, a date or date-time that is none, a logical of another letter.
bool well_formed(const Layout& layout, const FieldLayout& f, const char* record);
// A number into an N or F field without null flag or memo, as encode() stores it; false (the
// field untouched) when it does not fit, for encode() to say why.
bool store_plain_number(const FieldLayout& f, double v, char* record);
// The decimal text of a number field, as number_text.h's numeric_text.
int numeric_text(double v, int len, int dec, char* buf, int* start);
// The decimal text of `v` with `dec` decimals (0 to 18) where scaling and rounding give it, away
// from a rounding tie; it ends at `end` (room for 32 characters before it). Its length, or 0 for
// a value the general formatting must write.
int text_fast(double v, int dec, char* end);
// Fast numeric read of N, F, B, Y and I fields; null_value for a blank or unreadable field.
double decode_number(const Layout& layout, const FieldLayout& f, const char* record,
                     double null_value);
// Stores a value; false with the reason when it does not fit or does not match the type.
// An overflowing number leaves the field filled with '*' (reads back as Null).
bool encode(const Layout& layout, const FieldLayout& f, const Value& v, char* record, QString* why);
// The same for Value(v) of a number or an integer, without building the Value.
bool encode_number(const Layout& layout, const FieldLayout& f, double v, char* record,
                   QString* why);
bool encode_integer(const Layout& layout, const FieldLayout& f, qint64 v, char* record,
                    QString* why);

bool is_null_flagged(const Layout& layout, const FieldLayout& f, const char* record);
void set_null_flag(const Layout& layout, const FieldLayout& f, char* record, bool null);

// Memo block pointer of a memo field: false when the stored pointer is not a number.
bool memo_block(const FieldLayout& f, const char* record, quint32* block);
void set_memo_block(const FieldLayout& f, char* record, quint32 block);

// Converts a value between kinds for copies and structure changes (text to number and back).
Value convert_for(const FieldLayout& f, const Value& v);

bool same_storage(const FieldLayout& a, const FieldLayout& b);

QByteArray upper_ascii(QByteArrayView s);

} // namespace zelk::dbf::detail
