#pragma once

// Hash and equality for maps keyed by names without regard to case, without
// making a lower-case copy of every name put in or looked up.

#include "oidsmith/text.h"

#include <string>
#include <string_view>
#include <unordered_map>

struct tnocasehash
{
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept
    {
        size_t h = key.size();
        for (const char c : key)
            h = h * 31 + static_cast<unsigned char>(LowerAscii(c));
        return h;
    }
};

struct tnocaseequal
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        return EqualsNoCase(a, b);
    }
};

// name, any case -> value
template <typename T>
using tnocasemap = std::unordered_map<std::string, T, tnocasehash, tnocaseequal>;
using tnocaseindex = tnocasemap<int>;
