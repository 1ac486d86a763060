/*
 * Sends each channel access to the table that holds the channel and passes writes through one
 * function that keeps the first error, so a caller can make many writes and test failure() once at
 * the end.
 */
#include "logger_model/registry_record.h"

#include "logger_model/channel_fields.h"

namespace zelk {

dbf::Value RegistryRecord::channel(int n, const char* suffix) const {
    if (n < 1 || n > 30) return {};
    return (n <= 15 ? master_ : submaster_)->get(channel_field_name(n, suffix));
}

bool RegistryRecord::set_channel(int n, const char* suffix, const dbf::Value& value) {
    if (n < 1 || n > 30) return false;
    return store(n <= 15 ? *master_ : *submaster_, channel_field_name(n, suffix), value);
}

QByteArray RegistryRecord::padded(const dbf::Table& table, QByteArrayView name, char fill) {
    QByteArray v = table.get(name).text();
    const int index = table.field_index(name);
    // Only character fields are brought to their width; the last argument also cuts a longer text.
    // Other types keep their plain text.
    if (index >= 0 && table.field(index).type == dbf::FieldType::Character)
        v = v.leftJustified(table.field(index).length, fill, true);
    return v;
}

bool RegistryRecord::store(dbf::Table& table, QByteArrayView name, const dbf::Value& value) {
    if (table.replace(name, value)) return true;
    // Later failures leave the first message in place.
    if (failure_.isEmpty()) failure_ = table.error();
    return false;
}

} // namespace zelk
