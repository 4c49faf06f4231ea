#include "platform/protectedvalue.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    QTemporaryDir Root;
    QString R() const { return Root.path(); }
};

TEST_F(RegistryTest, KeyPathsAndValueNamesIgnoreCase)
{
    RegistryKey a("\\SoftWare\\Morvane\\Quenfor", R());
    RegistryKey b("\\software\\MORVANE\\quenfor\\", R());
    EXPECT_EQ(a.FileName(), b.FileName());
    EXPECT_FALSE(a.Exists());
    ASSERT_TRUE(a.WriteString("DateBase", "CESHI"));
    EXPECT_TRUE(b.Exists());
    EXPECT_TRUE(b.ValueExists("datebase"));
    EXPECT_EQ(b.ReadString("DATEBASE"), "CESHI");
    EXPECT_FALSE(b.ValueExists("dbtype"));
    EXPECT_EQ(b.ReadString("dbtype"), QString());
    ASSERT_TRUE(b.DeleteValue("dAtEbAsE"));
    EXPECT_FALSE(a.ValueExists("DateBase"));
}

TEST_F(RegistryTest, ValuesKeepOuterBlanksAndQuotes)
{
    RegistryKey key("\\SoftWare\\Morvane\\Quenfor", R());
    for (const QString& v : {QString(" db host "), QString("\"quoted\""), QString("'x'"),
                             QString("a=b;c"), QString("\t")}) {
        ASSERT_TRUE(key.WriteString("A", v));
        EXPECT_EQ(key.ReadString("A"), v);
    }
}

TEST_F(RegistryTest, AValueThatCannotBeReadBackWholeIsRefusedAndTheOldOneKept)
{
    RegistryKey key("\\SoftWare\\Morvane\\Quenfor", R());
    ProtectedStore store(R());
    ASSERT_TRUE(key.WriteString("A", "host"));
    ASSERT_TRUE(store.WriteValue(key, "C", "old-pw"));
    const QString longest(2047, 'x');
    ASSERT_TRUE(key.WriteString("B", longest));
    EXPECT_EQ(key.ReadString("B"), longest);

    EXPECT_FALSE(key.WriteString("A", QString(2048, 'x')));
    EXPECT_FALSE(key.WriteString("A", "two\nlines"));
    EXPECT_EQ(key.ReadString("A"), "host");
    // Sealed, a long password outgrows what a value can hold.
    EXPECT_FALSE(store.WriteValue(key, "C", QString(1600, 'p')));
    EXPECT_EQ(store.ReadValue(key, "C"), "old-pw");
}

TEST_F(RegistryTest, KeyPathCannotLeaveTheRoot)
{
    RegistryKey k("\\..\\..\\etc\\passwd", R());
    EXPECT_TRUE(k.FileName().startsWith(R() + "/halvex-registry/"));
    EXPECT_FALSE(k.FileName().contains(".."));
}

TEST_F(RegistryTest, ProtectedValueRoundTripsAndNeverStandsInTheClear)
{
    RegistryKey key("\\SoftWare\\Morvane\\Quenfor", R());
    ProtectedStore store(R());
    ASSERT_TRUE(store.WriteValue(key, "C", "s3cr3t;'\"pw"));
    const QString stored = key.ReadString("C");
    EXPECT_TRUE(stored.startsWith("enc1:"));
    EXPECT_FALSE(stored.contains("s3cr3t"));
    EXPECT_EQ(store.ReadValue(key, "C"), "s3cr3t;'\"pw");

    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(store.KeyFileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, LegacyPlainValueIsReadAndRewrittenSealed)
{
    RegistryKey key("\\SoftWare\\Morvane\\Quenfor", R());
    ProtectedStore store(R());
    ASSERT_TRUE(key.WriteString("F", "oldpass"));
    EXPECT_EQ(store.ReadValue(key, "F"), "oldpass");
    EXPECT_TRUE(key.ReadString("F").startsWith("enc1:"));
    EXPECT_EQ(store.ReadValue(key, "F"), "oldpass");
}

TEST_F(RegistryTest, ValueSealedWithAnotherKeyOrDamagedReadsEmpty)
{
    QTemporaryDir other;
    RegistryKey key("\\SoftWare\\Morvane\\Quenfor", R());
    ProtectedStore mine(R());
    ProtectedStore foreign(other.path());
    ASSERT_TRUE(key.WriteString("C", foreign.Protect("theirs")));
    EXPECT_EQ(mine.ReadValue(key, "C"), QString());

    for (const char* bad :
         {"enc1:", "enc1:@@@", "enc1:AAAA", "enc1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo="}) {
        ASSERT_TRUE(key.WriteString("C", bad));
        EXPECT_EQ(mine.ReadValue(key, "C"), QString()) << bad;
    }
}

TEST_F(RegistryTest, FirstUsesAtOnceAgreeOnOneKey)
{
    // Two programs (or threads) sealing on a fresh machine must not each keep
    // a key of their own: only one key file can win.
    for (int round = 0; round < 20; ++round) {
        QTemporaryDir root;
        constexpr int N = 6;
        std::array<QString, N> sealed;
        std::atomic<int> waiting{N};
        std::vector<std::thread> threads;
        for (int i = 0; i < N; ++i)
            threads.emplace_back([&, i] {
                ProtectedStore store(root.path());
                --waiting;
                while (waiting > 0) {
                }
                sealed[i] = store.Protect(QString("secret %1").arg(i));
            });
        for (auto& t : threads)
            t.join();
        ProtectedStore later(root.path());
        for (int i = 0; i < N; ++i)
            ASSERT_EQ(later.Unprotect(sealed[i]), QString("secret %1").arg(i))
                << "round " << round << " thread " << i;
        // No half-made key is left beside it.
        EXPECT_EQ(QDir(root.path() + "/halvex-registry").entryList(QDir::Files),
                  QStringList{"secret.key"});
    }
}

TEST_F(RegistryTest, TwoSealsOfOneTextDiffer)
{
    ProtectedStore store(R());
    const QString a = store.Protect("same");
    const QString b = store.Protect("same");
    EXPECT_NE(a, b);
    EXPECT_EQ(store.Unprotect(a), QString("same"));
    EXPECT_EQ(store.Unprotect(b), QString("same"));
}

} // namespace
