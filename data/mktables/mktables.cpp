// Build tool: turns every table source of a folder into its DBF file below the program folder.
//   mktables SOURCE_DIR PROGRAM_DIR
#include "tbl_source.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mktables SOURCE_DIR PROGRAM_DIR\n");
        return 2;
    }
    const QDir sources(QString::fromLocal8Bit(argv[1]));
    const QString program_dir = QString::fromLocal8Bit(argv[2]);
    int failures = 0;
    for (const QString& name : sources.entryList({"*.tbl"}, QDir::Files, QDir::Name)) {
        QString error;
        const auto source = zelk::tables::read_table_source(sources.filePath(name), &error);
        if (source) {
            const QString out = zelk::tables::shipped_path(program_dir, *source);
            QDir().mkpath(QFileInfo(out).path());
            if (zelk::tables::write_table(*source, out, &error))
                continue;
        }
        std::fprintf(stderr, "%s\n", qPrintable(error));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
