// A scripted Palm transporter behind a pseudo-terminal, written from the dialogue alone: the
// program opens slave_path() as its serial port. Until it has answered the configuration
// request it plays a logger (it echoes each upper-case ping letter in lower case and answers
// "U" with the transporter's type byte 254); then it takes the ten-character command words
// and answers them from its datasets, or misbehaves as the test asks.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zelk::test {

struct PeerDataset {
    QByteArray name;                    // as listed between the asterisks
    QByteArray file_reply;              // the "Get File  " reply (40 characters as a rule)
    std::map<qint64, QByteArray> pages; // page number to its 256 bytes
    qint64 last_page = 0;               // the "Open Data " reply's page count
};

class PalmPeer : public QObject {
    Q_OBJECT
  public:
    PalmPeer();
    ~PalmPeer() override;

    // Opens the pair; false with error_text() on failure.
    bool open();
    QString slave_path() const { return slave_path_; }
    QString error_text() const { return error_; }

    // The script.
    QByteArray version = "ZelkDT 1.8";
    std::vector<PeerDataset> datasets;
    std::optional<QByteArray> fat_reply;  // in place of the list built from `datasets`
    std::optional<QByteArray> open_reply; // in place of every "Open Data " reply
    // Page number to the count of requests for it that go unanswered.
    std::map<qint64, int> silent_page_requests;

    // False: the peer takes everything in and answers nothing.
    bool answers = true;

    // What the program sent once it took the peer for a Palm, one command per entry.
    QByteArrayList commands;
    // Every byte the program sent.
    QByteArray received;
    int page_requests(qint64 page) const;

  private:
    void read_master();
    void handle(const QByteArray& command);
    void send(const QByteArray& bytes);
    void flush();

    int master_ = -1;
    int slave_ = -1;
    QString slave_path_, error_;
    std::unique_ptr<QSocketNotifier> read_notifier_, write_notifier_;
    QByteArray unread_, unwritten_;
    bool palm_mode_ = false;
    QByteArray open_name_;
};

} // namespace zelk::test
