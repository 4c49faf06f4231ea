/*
 * Tests check the device-family predicates, which take a kind number and a model text. The four
 * active families follow the kind alone, the OA special-model check also needs a model match, and
 * the closed predicates answer false for every input tried.
 */
#include "core/base/devicekinds.h"

#include <gtest/gtest.h>

namespace {

// Each predicate must be true for exactly its own kind across all listed kinds and models, so the
// model never changes the answer.
TEST(DeviceKinds, ActiveFamiliesByKindAlone)
{
    struct Case
    {
        bool (*test)(int, const QString&);
        int kind;
    } cases[] = {{IsOtdDevice, 6}, {IsOtxDevice, 7}, {IsDorDevice, 9}, {IsOaDevice, 11}};
    for (const Case& c : cases) {
        for (int kind : {-2, 0, 6, 7, 8, 9, 10, 11, 12, 15, 16, 20}) {
            for (const char* model : {"", "KWJ-100", "anything"})
                EXPECT_EQ(c.test(kind, model), kind == c.kind) << c.kind << " vs " << kind;
        }
    }
}

// True only for kind 11 with a model containing KWJ, XQP, ZUC or QNB-350D in any case; "K WJ" and
// "QNB-350" fail because the whole piece must appear.
TEST(DeviceKinds, OaSpecialModel)
{
    struct Case
    {
        int kind;
        const char* model;
        bool special;
    } cases[] = {
        {11, "OA-kwj-22", true},  {11, "KWJ", true},        {11, "abcXqP", true},
        {11, "zuc", true},        {11, "x QNB-350D", true}, {11, "qnb-350d-2", true},
        {11, "K WJ", false},      {11, "QNB-350", false},   {11, "", false},
        {11, "EDFA-1550", false}, {6, "KWJ", false},        {9, "XQP", false},
        {0, "ZUC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOaSpecialModel(c.kind, c.model), c.special) << c.kind << " " << c.model;
}

TEST(DeviceKinds, ClosedFamiliesAnswerNo)
{
    // The inputs include the active kinds and models that look like family names, and still
    // nothing answers true.
    for (int kind : {-2, 0, 6, 7, 8, 9, 10, 11, 12}) {
        for (const char* model : {"", "PLATFORM", "KWJ", "FN-A"}) {
            EXPECT_FALSE(IsOtdPlatform(kind, model));
            EXPECT_FALSE(IsUporPlatform(kind, model));
            EXPECT_FALSE(IsAddDevice(kind, model));
            EXPECT_FALSE(IsFnModelA(model));
            EXPECT_FALSE(IsFnModelB(model));
        }
    }
    EXPECT_FALSE(IsOtdMachineModel());
    EXPECT_FALSE(IsSpecialMibModel());
}

} // namespace
