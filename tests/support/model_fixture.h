// A test's registry pair and catalogues: empty master / submaster (and freset / subfreset)
// tables with the shipped structure in a temporary folder, and the shipped catalogues. The
// shipped tables are built into the program folder ($ZELK7_PROGRAM_DIR) by the target
// shipped_tables.
#pragma once

#include "app/publics.h"
#include "app_fixture.h"
#include "logger_model/catalogues.h"
#include "logger_model/registry_record.h"
#include "platform/dbf/table.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace zelk::test {

// Bytes from a hex text: pairs of hex digits, blanks and line ends between them ignored,
// "#" to the end of a line a comment.
inline QByteArray hex_bytes(const QByteArray& text) {
    QByteArray digits;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype hash = line.indexOf('#');
        digits += (hash < 0 ? line : line.left(hash)).simplified().replace(" ", "");
    }
    return QByteArray::fromHex(digits);
}

// A fixture file of tests/data/logger_model in that hex form.
inline QByteArray hex_fixture(const char* name) {
    QFile f(qEnvironmentVariable("ZELK7_TEST_DATA") + "/logger_model/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "missing fixture " << name;
    return hex_bytes(f.readAll());
}

class ModelTest : public AppTest {
  protected:
    ModelTest() : record_(master_, submaster_), catalogues_{logtype_, probes_, quanity_, units_} {
        const QString program = app_.paths().program_dir;
        const QString system = program + "templates/system/";
        empty_copy(system + "master.dbf", master_);
        empty_copy(system + "submaster.dbf", submaster_);
        empty_copy(system + "freset.dbf", freset_);
        empty_copy(system + "subfreset.dbf", subfreset_);
        open_catalogue(program + "logtype.dbf", logtype_);
        open_catalogue(program + "probes.dbf", probes_);
        open_catalogue(system + "quanity.dbf", quanity_);
        open_catalogue(system + "units.dbf", units_);
        app_.publics.folder_dbf = work_.path() + "/";
        append_pair();
    }

    // Appends a blank pair to master / submaster and makes it current.
    void append_pair() {
        ASSERT_TRUE(master_.append_blank());
        ASSERT_TRUE(submaster_.append_blank());
    }

    // Sets fields of the current record: names of channels 16-30 go to submaster.
    void set(std::initializer_list<std::pair<const char*, dbf::Value>> fields) {
        for (const auto& [name, value] : fields) {
            dbf::Table& t = master_.field_index(name) >= 0 ? master_ : submaster_;
            ASSERT_TRUE(t.replace(name, value)) << name << ": " << t.error().toStdString();
        }
    }

    // A probe catalogue of our own, in place of the shipped one: rows (code, firsteq, secondeq)
    // at record numbers code + 1; codes without a row are blank rows.
    struct ProbeRow {
        int code;
        const char* firsteq;
        const char* secondeq;
    };
    void use_probes(std::initializer_list<ProbeRow> rows) {
        const QString path = work_.path() + "/probes_test.dbf";
        ASSERT_TRUE(probes_.copy_structure(path));
        ASSERT_TRUE(probes_.close());
        ASSERT_TRUE(probes_.open(path));
        int next = 0;
        for (const ProbeRow& r : rows) {
            for (; next <= r.code; ++next) {
                ASSERT_TRUE(probes_.append_blank());
                probes_.replace("idnumber", next);
            }
            ASSERT_TRUE(probes_.replace("firsteq", r.firsteq));
            ASSERT_TRUE(probes_.replace("secondeq", r.secondeq));
        }
        probes_.append_blank(); // the spare last row the battery conversion expects
    }

    QTemporaryDir work_;
    dbf::Table master_, submaster_, freset_, subfreset_;
    dbf::Table logtype_, probes_, quanity_, units_;
    RegistryRecord record_;
    Catalogues catalogues_;

  private:
    void empty_copy(const QString& template_path, dbf::Table& table) {
        dbf::Table shipped;
        ASSERT_TRUE(shipped.open(template_path, dbf::OpenMode::ReadOnly))
            << template_path.toStdString() << " (build the target shipped_tables)";
        const QString path = work_.path() + "/" + template_path.section('/', -1);
        ASSERT_TRUE(shipped.copy_structure(path));
        ASSERT_TRUE(table.open(path));
    }
    void open_catalogue(const QString& path, dbf::Table& table) {
        ASSERT_TRUE(table.open(path, dbf::OpenMode::ReadOnly))
            << path.toStdString() << " (build the target shipped_tables)";
    }
};

} // namespace zelk::test
