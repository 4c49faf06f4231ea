// libFuzzer target: any bytes through the MIB lexer and parser end in a
// parse error or a parsed module, never a crash or a hang.

#include "oidsmith/mibfile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tmibfile mib;
    mib.LoadFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.mib");
    try {
        mib.ParseModule();
        for (int i = 0; i < mib.EntryCount(); ++i)
            mib.ResolveSyntax(*mib.EntryAt(i));
    } catch (const eparseexception&) {
    }
    return 0;
}
