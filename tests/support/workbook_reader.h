// Files read back by the outside programs of tests/data/output's reader scripts; workbooks by
// read_workbook.py: "xls=PATH" through xlrd, "office-xls=PATH" converted by LibreOffice, each
// giving the sheet's name, its column widths and every cell that holds a value with its look (and,
// through LibreOffice, its formula).
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace zelk::test {

// What a reader script of tests/data/output prints, as JSON.
inline QJsonObject run_reader(const QString& script, const QStringList& kind_paths) {
    QProcess py;
    py.start("/usr/bin/python3",
             QStringList{qEnvironmentVariable("ZELK7_TEST_DATA") + "/output/" + script} +
                 kind_paths);
    if (!py.waitForFinished(180000)) {
        py.kill();
        py.waitForFinished();
        ADD_FAILURE() << "the readers did not finish";
        return {};
    }
    const QByteArray err = py.readAllStandardError();
    if (py.exitCode() != 0) ADD_FAILURE() << err.toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// The workbook reads, keyed by their arguments.
inline QJsonObject read_workbooks(const QStringList& kind_paths) {
    return run_reader("read_workbook.py", kind_paths);
}

// One sheet's read: cell(a1) is its cell (empty when the cell holds nothing).
struct SheetRead {
    QJsonObject read;
    QString name() const { return read.value("sheet").toString(); }
    QJsonObject cell(const QString& a1) const {
        return read.value("cells").toObject().value(a1).toObject();
    }
    // The cell's value as text: numbers without a trailing ".0", "" for an empty cell.
    QString text(const QString& a1) const {
        const QJsonValue v = cell(a1).value("value");
        if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }
    double width(const QString& column) const {
        return read.value("widths").toObject().value(column).toDouble();
    }
};

// The .xls at `path` as xlrd reads it.
inline SheetRead read_xls(const QString& path) {
    const QString arg = "xls=" + path;
    return {read_workbooks({arg}).value(arg).toObject()};
}

} // namespace zelk::test
