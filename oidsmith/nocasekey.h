#pragma once

// Hash and equality for maps keyed by names without regard to case, without
// making a lower-case copy of every name put in or looked up.

#include "oidsmith/text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct tnocasehash
{
    using is_transparent = void;
    // Eight bytes at a time: OR-ing 0x20 into every byte makes a capital
    // letter small (other bytes may change too, which only merges hashes,
    // never parts names that are equal without case).
    size_t operator()(std::string_view key) const noexcept
    {
        constexpr std::uint64_t fold = 0x2020202020202020u;
        constexpr std::uint64_t mul = 0x9E3779B97F4A7C15u;
        const char* p = key.data();
        size_t n = key.size();
        std::uint64_t h = n * mul;
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (std::rotl(h, 5) ^ (w | fold)) * mul;
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, n);
            h = (std::rotl(h, 5) ^ (w | fold)) * mul;
        }
        return size_t(h ^ (h >> 32));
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

// Names -> the index of their first definition: the same spelling first,
// only without one the first that matches without regard to case. The
// names are viewed in place: their owner keeps them unchanged while the
// index lives. One open-addressed table (no allocation per name) holds every
// name; a map beside it only the rare other spellings of a name in it.
class tfirstnameindex
{
public:
    void Reserve(size_t count)
    {
        if (count * 2 > FSlots.size())
            Grow(count);
    }
    void Add(std::string_view name, int index)
    {
        Reserve(FCount + 1);
        const size_t hash = tnocasehash()(name);
        tslot& slot = FSlots[SlotOf(name, hash)];
        if (slot.index < 0) {
            slot = tslot{name.data(), std::uint32_t(name.size()), std::uint32_t(hash), index};
            ++FCount;
        } else if (slot.Name() != name) {
            FSpellings.try_emplace(std::string(name), index);
        }
    }
    // The name of that index now lies elsewhere (its owner moved it); the
    // text is the same.
    void Repoint(std::string_view name, int index)
    {
        if (FCount == 0)
            return;
        const auto hash = std::uint32_t(tnocasehash()(name));
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash & mask; FSlots[i].index >= 0; i = (i + 1) & mask)
            if (FSlots[i].index == index) {
                FSlots[i].name = name.data();
                return;
            }
        // Not the first of its name: only the other spellings' map holds it.
    }
    // The first of exactly that spelling, else the first of any case; -1.
    int Find(std::string_view name) const { return Look(name, false); }
    // The first of exactly that spelling; -1.
    int FindExact(std::string_view name) const { return Look(name, true); }

private:
    struct tslot
    {
        const char* name = nullptr;
        std::uint32_t size = 0;
        std::uint32_t hash = 0;
        int index = -1; // -1: empty
        std::string_view Name() const { return {name, size}; }
    };
    std::vector<tslot> FSlots; // a power of two, at most half full
    size_t FCount = 0;
    struct tspellinghash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept
        {
            return std::hash<std::string_view>()(key);
        }
    };
    // Own copies: rare, and the names an index views may move.
    std::unordered_map<std::string, int, tspellinghash, std::equal_to<>> FSpellings;

    // The slot holding the name (any case), or the empty one where it goes.
    size_t SlotOf(std::string_view name, size_t hash) const
    {
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const tslot& slot = FSlots[i];
            if (slot.index < 0 || (slot.hash == std::uint32_t(hash) && slot.size == name.size() &&
                                   EqualsNoCase(slot.Name(), name)))
                return i;
        }
    }
    int Look(std::string_view name, bool exact) const
    {
        if (FCount == 0)
            return -1;
        const size_t hash = tnocasehash()(name);
        const size_t mask = FSlots.size() - 1;
        size_t i = hash & mask;
        // The same spelling is by far the usual hit: compared exactly first.
        for (;; i = (i + 1) & mask) {
            const tslot& slot = FSlots[i];
            if (slot.index < 0)
                return -1;
            if (slot.hash != std::uint32_t(hash) || slot.size != name.size())
                continue;
            if (std::memcmp(slot.name, name.data(), name.size()) == 0)
                return slot.index;
            if (EqualsNoCase(slot.Name(), name))
                break;
        }
        const tslot& slot = FSlots[i];
        const auto other = FSpellings.find(name);
        return other != FSpellings.end() ? other->second : exact ? -1 : slot.index;
    }
    void Grow(size_t count)
    {
        size_t size = 16;
        while (size < count * 2)
            size *= 2;
        std::vector<tslot> old = std::exchange(FSlots, std::vector<tslot>(size));
        const size_t mask = size - 1;
        for (const tslot& slot : old) {
            if (slot.index < 0)
                continue;
            size_t i = slot.hash & mask;
            while (FSlots[i].index >= 0)
                i = (i + 1) & mask;
            FSlots[i] = slot;
        }
    }
};
