// The transaction of a dataset made from a raw image (a ".log" load, a Palm or file import): a
// new registry pair, its data table and the download buffers taken from the image. Refused at
// any step, it puts back the registry, the dataset shown and the buffers as they were.
#pragma once

#include <QByteArray>

#include <vector>

namespace zelk {

namespace dbf {
class Table;
}
class RegistryRecord;
struct Registry;

class NewDataset {
  public:
    // Notes the dataset shown and the download buffers as they are now.
    explicit NewDataset(Registry& reg);

    // Appends the new pair; false (errormessage set) when it cannot.
    bool append();
    qint64 recno() const { return rec_; }

    // newtable of the pair; a table that did not exist before goes again on undo.
    bool make_table(const QByteArray& name);
    // The pair becomes the only active one, with its channel maps and `active` open.
    void make_active(RegistryRecord& record, dbf::Table& probes);

    // Decodes samples first..last into `active` through ProcessData. A decode that stored rows
    // while pages were missing counts as done, with the reason in *missing. Cancel in the
    // equation-fault box takes the pair away itself and abandons the action: everything else
    // is put back first, and the abandon goes on.
    bool decode(qint64 first, qint64 last, QByteArray* missing);

    // Puts back the buffers, the table and the dataset shown; `drop` takes the pair away too.
    void undo(bool drop);

    // The end of a made dataset: duplicates removed, the toolbar's list, the decimal places,
    // and "Load Successful" (with the missing samples, if any) on the status line.
    void finish(const QByteArray& missing);

  private:
    struct Buffers {
        QByteArray configstring, loaddata;
        std::vector<QByteArray> raw_data;
        std::vector<int> kwznrawdata;
        std::vector<qint64> adownloadpages;
        qint64 firstsamplenum = 0, lastsamplenum = 0;
    };

    Registry& reg_;
    qint64 shown_ = 0;
    qint64 rec_ = 0;
    QByteArray sync_;
    Buffers old_;
    QByteArray table_name_;
    bool made_table_ = false;
    bool switched_ = false;
};

} // namespace zelk
