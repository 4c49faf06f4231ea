// Any datagram through the message decoder; what decodes must encode and
// decode again.
#include "core/snmp/snmprec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray buffer =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TSNMPRec rec;
    if (!rec.Decode(buffer))
        return 0;
    if (rec.VarbindCount() > buffer.size() / 2)
        std::abort(); // each variable takes at least two bytes
    TSNMPRec again;
    if (!again.Decode(rec.Encode()))
        std::abort();
    return 0;
}
