// libFuzzer target: any bytes through the OID library reader load entries,
// give an error text or throw the file error; nothing else.

#include "oidsmith/oidfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    toidfile lib;
    std::string error;
    try {
        lib.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size), error);
        lib.SaveToBytes();
    } catch (const eoidfileerror&) {
    }
    return 0;
}
