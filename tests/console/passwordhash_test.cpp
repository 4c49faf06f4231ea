/*
 * Checks the password module. IsPasswordHash recognises salted hashes, and VerifyPassword reports
 * a match and whether a rehash is needed, for both hashed and plain stored values. Rejecting an
 * unknown name through VerifyAgainstDummy must take time comparable to rejecting a wrong password.
 */
#include "console/passwordhash.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QString hash = HashPassword("pässwörd 1");
    ASSERT_TRUE(IsPasswordHash(hash)) << hash.toStdString();
    EXPECT_FALSE(hash.contains("pässwörd"));
    EXPECT_NE(HashPassword("pässwörd 1"), hash); // salted
    EXPECT_TRUE(VerifyPassword("pässwörd 1", hash).Match);
    EXPECT_FALSE(VerifyPassword("pässwörd 1", hash).NeedsRehash);
    // Near misses by one character, differences in case and the empty input are all rejected.
    for (const QString& wrong : {"pässwörd", "pässwörd 12", "PÄSSWÖRD 1", ""})
        EXPECT_FALSE(VerifyPassword(wrong, hash).Match) << wrong.toStdString();
}

TEST(PasswordHash, LegacyPlainValuesMatchExactlyAndAskForARehash)
{
    const PasswordCheck ok = VerifyPassword("old-secret", "old-secret");
    EXPECT_TRUE(ok.Match);
    EXPECT_TRUE(ok.NeedsRehash);
    // A plain stored value matches only identical text, and it asks for a rehash only when it
    // matches.
    for (const QString& wrong : {"old-secre", "old-secret ", "OLD-SECRET", ""}) {
        const PasswordCheck bad = VerifyPassword(wrong, "old-secret");
        EXPECT_FALSE(bad.Match) << wrong.toStdString();
        EXPECT_FALSE(bad.NeedsRehash);
    }
    // An empty stored value is no password at all.
    EXPECT_FALSE(VerifyPassword("", "").Match);
    // A damaged hash is not taken for a plain password.
    EXPECT_FALSE(VerifyPassword("$argon2id$v=19$broken", "$argon2id$v=19$broken").Match);
}

TEST(PasswordHash, AnUnknownNameCostsAboutWhatAWrongPasswordCosts)
{
    const QString hash = HashPassword("right");
    PreparePasswordChecks();
    // Each case runs three times and the elapsed nanoseconds are summed, so one slow call weighs
    // less.
    auto time = [](auto&& f) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 3; ++i)
            f();
        return double(t.nsecsElapsed());
    };
    const double wrong = time([&] { VerifyPassword("wrong", hash); });
    const double unknown = time([] { VerifyAgainstDummy("wrong"); });
    const double legacy = time([] { VerifyPassword("wrong", "plain"); });
    // Both do one Argon2id verification; allow for a busy machine.
    EXPECT_GT(unknown, wrong * 0.3);
    EXPECT_GT(legacy, wrong * 0.3);
}

} // namespace
