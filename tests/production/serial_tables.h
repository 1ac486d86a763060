// A factory folder with the two tables of issued serial numbers, made as the factory makes
// them (outside the program): newserial and oldserial as text, firmware and logtype numbers,
// datetime a date-time.
#pragma once

#include "platform/dbf/table.h"
#include "production/serial_numbers.h"

#include <QByteArrayList>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace zelk::test {

inline QString make_serial_table(const QString& folder, SerialFamily family,
                                 const QByteArrayList& issued = {}) {
    QDir().mkpath(folder);
    const QString path = folder + "/" + serial_table_name(family) + ".dbf";
    dbf::Table t;
    EXPECT_TRUE(t.create(path,
                         {dbf::character_field("newserial", 10),
                          dbf::character_field("oldserial", 10),
                          {"firmware", dbf::FieldType::Numeric, 6, 2},
                          {"datetime", dbf::FieldType::DateTime, 0, 0},
                          {"logtype", dbf::FieldType::Numeric, 4, 0}},
                         dbf::TableForm::VisualFoxPro))
        << t.error().toStdString();
    for (const QByteArray& s : issued) {
        t.append_blank();
        t.replace("newserial", dbf::Value(s));
    }
    t.close();
    return path;
}

inline QByteArrayList issued_numbers(const QString& path) {
    QByteArrayList issued;
    EXPECT_TRUE(read_issued(path, issued));
    return issued;
}

} // namespace zelk::test
