// Item walk, lengths and OID contents over arbitrary bytes.
#include "core/snmp/ber.h"

#include <cstdint>
#include <cstdlib>

// Bytes go through the item walk and the length decoder, each checked for forward progress within
// bounds, then through OID decoding and encoding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray buffer =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype cursor = 0;
    // Each read must move the cursor forward without passing the end, or the loop would never end.
    while (cursor < buffer.size() - 1) {
        const qsizetype before = cursor;
        int type = 0;
        BerReadItem(cursor, buffer, type);
        if (cursor <= before || cursor > buffer.size())
            std::abort(); // no progress, or past the end
    }
    cursor = 0;
    // Lengths are read at every position up to the last byte.
    while (cursor < buffer.size()) {
        const qsizetype before = cursor;
        BerDecodeLength(cursor, buffer);
        if (cursor <= before || cursor > buffer.size())
            std::abort();
    }
    // The OID decoded from the bytes is encoded again; only a crash counts as failure here.
    const QString oid = BerToOid(buffer);
    OidToBer(oid);
    return 0;
}
