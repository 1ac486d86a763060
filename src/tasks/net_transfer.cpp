#include "tasks/net_transfer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>

#include <sys/socket.h>

namespace zelk {

namespace {

qint64 g_activity = 0;
int g_under_way = 0;

void global_init() {
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}

} // namespace

qint64 net_activity() {
    return g_activity;
}

int net_transfers_under_way() {
    return g_under_way;
}

struct NetCallbacks {
    static int socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        static_cast<NetTransfer*>(self)->watch(socket, what);
        return 0;
    }
    static int timer(CURLM*, long timeout_ms, void* self) {
        static_cast<NetTransfer*>(self)->set_timer(timeout_ms);
        return 0;
    }
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        static_cast<NetTransfer*>(self)->line(type, data, size);
        return 0;
    }
};

struct NetTransfer::Watch {
    std::unique_ptr<QSocketNotifier> read, write;
};

NetTransfer::NetTransfer() {
    global_init();
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (finished_) return;
        int running = 0;
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
        take_messages();
    });
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &NetCallbacks::socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &NetCallbacks::timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &NetCallbacks::debug);
    curl_easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
}

NetTransfer::~NetTransfer() {
    abort();
    watches_.clear();
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

void NetTransfer::start() {
    if (started_) return;
    started_ = true;
    ++g_under_way;
    ++g_activity;
    curl_multi_add_handle(multi_, easy_);
}

void NetTransfer::abort() {
    if (!started_ || finished_) return;
    // Without this curl would say QUIT on the way out and wait, blocking, for the answer of a
    // server that has not answered anything.
    for (const auto& [socket, w] : watches_)
        ::shutdown(socket, SHUT_RDWR);
    curl_multi_remove_handle(multi_, easy_);
    finished_ = true;
    result_ = CURLE_ABORTED_BY_CALLBACK;
    --g_under_way;
    ++g_activity;
    timer_->stop();
    for (auto& [socket, w] : watches_) {
        if (w->read) w->read->setEnabled(false);
        if (w->write) w->write->setEnabled(false);
    }
}

QByteArray NetTransfer::error_text() const {
    if (error_[0]) return QByteArray(error_);
    return curl_easy_strerror(CURLcode(result_));
}

void NetTransfer::set_timer(long timeout_ms) {
    if (timeout_ms < 0)
        timer_->stop();
    else
        timer_->start(int(std::min<long>(timeout_ms, 1 << 30)));
}

void NetTransfer::watch(int socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        auto it = watches_.find(socket);
        if (it == watches_.end()) return;
        // The notifier may be the one whose signal runs now: it goes once the event is done.
        for (auto* n : {it->second->read.release(), it->second->write.release()})
            if (n) {
                n->setEnabled(false);
                n->deleteLater();
            }
        watches_.erase(it);
        return;
    }
    auto& w = watches_[socket];
    if (!w) w = std::make_unique<Watch>();
    const auto arm = [&](std::unique_ptr<QSocketNotifier>& n, QSocketNotifier::Type type, bool on,
                         int event) {
        if (on && !n) {
            n = std::make_unique<QSocketNotifier>(qintptr(socket), type);
            connect(n.get(), &QSocketNotifier::activated, this,
                    [this, socket, event] { act(socket, event); });
        }
        if (n) n->setEnabled(on);
    };
    arm(w->read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT,
        CURL_CSELECT_IN);
    arm(w->write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT,
        CURL_CSELECT_OUT);
}

void NetTransfer::act(int socket, int events) {
    if (finished_) return;
    ++g_activity;
    int running = 0;
    curl_multi_socket_action(multi_, socket, events, &running);
    take_messages();
}

void NetTransfer::take_messages() {
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE || m->easy_handle != easy_ || finished_) continue;
        result_ = m->data.result;
        curl_multi_remove_handle(multi_, easy_);
        finished_ = true;
        --g_under_way;
        timer_->stop();
    }
}

void NetTransfer::line(int type, const char* data, size_t size) {
    ++g_activity;
    QByteArray* pending = nullptr;
    NetLine kind = NetLine::Text;
    switch (type) {
    case CURLINFO_TEXT:
        break;
    case CURLINFO_HEADER_IN:
        pending = &pending_in_;
        kind = NetLine::FromServer;
        break;
    case CURLINFO_HEADER_OUT:
        pending = &pending_out_;
        kind = NetLine::ToServer;
        break;
    default:
        return; // the message and file bytes are not protocol lines
    }
    QByteArray chunk(data, qsizetype(size));
    if (!pending) {
        if (on_line) on_line(kind, chunk.trimmed());
        return;
    }
    pending->append(chunk);
    qsizetype end;
    while ((end = pending->indexOf('\n')) >= 0) {
        QByteArray text = pending->left(end);
        pending->remove(0, end + 1);
        if (text.endsWith('\r')) text.chop(1);
        // Passwords and SASL answers never leave this object.
        if (kind == NetLine::ToServer) {
            const QByteArray upper = text.left(5).toUpper();
            if (upper == "PASS " || upper == "AUTH ") {
                text = text.left(5) + "****";
                secret_follows_ = upper == "AUTH ";
            } else if (secret_follows_) {
                text = "****";
            }
        } else if (!text.startsWith("334")) {
            secret_follows_ = false;
        }
        if (on_line) on_line(kind, text);
    }
}

} // namespace zelk
