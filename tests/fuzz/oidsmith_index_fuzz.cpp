// libFuzzer target: any bytes through the kept folder index's reader. The
// first byte chooses: odd, the rest are taken as a whole kept file; even, the
// rest are records sealed with a true header and checksum, so the record
// reader is reached too. Every name a loaded index holds is looked up.

#include "oidsmith/moduleindex.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string folder = "/fuzz/mibs";
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0)
        rest = SealModuleIndex(folder, rest);
    tmoduleindex index;
    if (index.LoadKept(folder, std::move(rest))) {
        for (const tindexedfile& file : index.Files())
            if (!index.HasFile(std::string(file.name)) && file.stamp.isFile)
                __builtin_trap(); // a listed plain file must be found
    }
    return 0;
}
