// One libcurl transfer (an SMTP send, an FTP upload) run on the program's event loop: its
// sockets are watched by the event loop and its timers are Qt timers, so the transfer moves
// on whenever events run, inside any wait of the wait primitive. The caller sets the easy
// handle's options, starts it and waits (platform/wait.h) for finished() or for a stage of its
// own, measuring its time-outs on the program's clock; abort() ends it at once.
//
// Every protocol line the transfer sends or receives reaches `on_line` (for the status line
// and the stage tracking), without the line end; passwords and SASL answers read "****".
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

typedef void CURL;
typedef void CURLM;

class QSocketNotifier;
class QTimer;

namespace zelk {

enum class NetLine { Text, FromServer, ToServer };

class NetTransfer final : public QObject {
  public:
    NetTransfer();
    ~NetTransfer() override;
    NetTransfer(const NetTransfer&) = delete;
    NetTransfer& operator=(const NetTransfer&) = delete;

    CURL* easy() const { return easy_; }
    void start();
    bool finished() const { return finished_; }
    // curl's result code (CURLcode) once finished; its text.
    int result() const { return result_; }
    QByteArray error_text() const;
    void abort();

    std::function<void(NetLine, const QByteArray&)> on_line;

  private:
    struct Watch;
    friend struct NetCallbacks;
    void act(int socket, int events);
    void take_messages();
    void watch(int socket, int what);
    void set_timer(long timeout_ms);
    void line(int type, const char* data, size_t size);

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    QTimer* timer_ = nullptr;
    std::map<int, std::unique_ptr<Watch>> watches_;
    char error_[256] = {};
    QByteArray pending_in_, pending_out_;
    bool secret_follows_ = false;
    bool started_ = false;
    bool finished_ = false;
    int result_ = 0;
};

// What the transfers have done so far: a count that grows with every socket event and
// protocol line (not with curl's own timers), and the number of transfers under way. A test clock
// lets time jump only while these stand still.
qint64 net_activity();
int net_transfers_under_way();

} // namespace zelk
