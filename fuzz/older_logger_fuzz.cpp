// Fuzz target of the readers of the older generation's replies (types below 50): the
// configuration image (99 or 109 bytes, or the 120 a ".log" keeps) decoded into a blank
// registry record, one real-time reply through the real-time read, then the memory stream after
// "D" received into kwznrawdata and decoded into the dataset table made from the record.
// Input: a byte choosing the image length (low two bits), whether the stream gets its check
// byte and closing byte (bit 2) and whether the real-time reply gets its right checksum (bit 3);
// then the image, the real-time reply and the stream.
#include "app/publics.h"
#include "fuzz_app.h"
#include "fuzz_input.h"
#include "link/checksum.h"
#include "link/older_download.h"
#include "link/read_commands.h"
#include "logger_model/config_image.h"
#include "logger_model/realtime.h"
#include "app/abandon.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zelk;
    fuzz::FuzzApp& f = fuzz::fuzz_app();
    fuzz::Input in(data, size);
    RegistryRecord record = f.blank_logger_record();
    Publics& p = f.publics();
    const int choice = in.byte();
    const int lengths[] = {kKwImageSize, kZnImageSize, kLogFileOlderImageSize, kKwImageSize};
    QByteArray image = in.take(lengths[choice & 3]);
    Catalogues catalogues = f.catalogues();
    try {
        if (!ConvertConfigStringtoMaster(image, record, catalogues)) return 0;
        p.configstring = image;
        set_rt_probe(record);
        QByteArray reply = in.take(realtime_reply_length(record));
        if ((choice & 8) && reply.size() >= 2)
            reply[reply.size() - 2] = char(checksum8(reply.left(reply.size() - 2)));
        f.transport().replies = {reply};
        CommandRead();

        if (!newtable()) return 0;
        setactive();
        QByteArray stream = in.rest();
        if (choice & 4) {
            qint64 sum = 0;
            for (char c : stream)
                sum += quint8(c);
            stream += char(255 - sum % 256);
            stream += '\0';
        }
        f.transport().replies = {stream};
        const bool received = GetKWZNdata();
        if (qint64(p.kwznrawdata.size()) > kKwznRawDataBytes) std::abort();
        if (received) ProcessKWZNData();
    } catch (const AbandonAction&) {
        // The user's Cancel of an equation fault: the action ends, as at the event handler.
    }
    p.comm_port_in_use = false;
    return 0;
}
