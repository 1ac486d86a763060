// Fuzz target of the readers of a logger's replies (types 50 and up), in the order a connection
// and a download meet them: the configuration image, the calibration pages the record then
// needs, one real-time reply (through the real-time read) and the memory pages of the samples,
// each decoded into a blank registry record and the dataset table made from it. An odd first
// byte instead plays one remote-module answer. Input: first byte, then the replies back to back.
#include "app/publics.h"
#include "fuzz_app.h"
#include "fuzz_input.h"
#include "link/checksum.h"
#include "link/memory_model.h"
#include "link/read_commands.h"
#include "link/remote_commands.h"
#include "link/sample_decoding.h"
#include "logger_model/calibration_page.h"
#include "logger_model/config_image.h"
#include "logger_model/realtime.h"
#include "logger_model/remote_query.h"
#include "app/abandon.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace zelk;

// Enough samples to cross several pages of every layout, few enough to keep runs fast.
constexpr qint64 kMaxSamples = 600;

void remote_answer(fuzz::FuzzApp& f, fuzz::Input& in) {
    const int address = in.byte() % 16, channel = in.byte() % 16;
    f.transport().replies = {in.rest()};
    const qint64 answer = CommandGetremote(address, channel, 0, "M", 0);
    if (answer < 0 || answer > 65535) std::abort();
    if (answer != kRemoteNoAnswer) remote_test_text(answer, channel % 7, f.table("remote_types"));
}

void connection_and_download(fuzz::FuzzApp& f, fuzz::Input& in, RegistryRecord& record,
                             bool fix_checksums) {
    Publics& p = f.publics();
    Catalogues catalogues = f.catalogues();
    QByteArray config = in.take(kConfigImageSize);
    if (!ConvertConfigStringtoMaster(config, record, catalogues)) return;
    p.configstring = config;

    p.raw_data.assign(kRawDataPages, QByteArray());
    for (int page : calibration_pages(record, f.table("logtype")))
        p.raw_data[size_t(page - 1)] = in.take(kCalPageSize);
    if (!ConvertRawdata123toMaster(p.raw_data, record, catalogues)) return;

    // The real-time read itself, its reply checked before the decode; bit 1 of the first byte
    // puts the right checksum in, so the decoder is reached.
    set_rt_probe(record);
    QByteArray reply = in.take(realtime_reply_length(record));
    if (fix_checksums && reply.size() >= 3) {
        const QByteArray sum = checksum16_bytes(checksum16(reply.left(reply.size() - 3)));
        reply.replace(reply.size() - 3, 2, sum);
    }
    f.transport().replies = {reply};
    CommandRead();

    if (!newtable()) return;
    setactive();
    const qint64 last = std::clamp<qint64>(record.integer("totsamples"), 0, kMaxSamples);
    if (last < 1) return;
    PagesToDownload(1, last);
    for (qint64 page : p.adownloadpages)
        if (page >= 1 && page <= kRawDataPages) p.raw_data[size_t(page - 1)] = in.take(256);
    ProcessData(1, last);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzApp& f = fuzz::fuzz_app();
    fuzz::Input in(data, size);
    RegistryRecord record = f.blank_logger_record();
    try {
        const int choice = in.byte();
        if (choice & 1)
            remote_answer(f, in);
        else
            connection_and_download(f, in, record, choice & 2);
    } catch (const AbandonAction&) {
        // The user's Cancel of an equation fault: the action ends, as at the event handler.
    }
    f.app().publics.comm_port_in_use = false;
    return 0;
}
