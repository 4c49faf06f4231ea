/*
 * Tests RegistryKey, which keeps values under case-insensitive key paths as files below a root
 * folder, and ProtectedStore, which seals values with a key file under the same root and stores
 * them through a RegistryKey. The fixture gives each test a fresh temporary root, so no key or key
 * file carries over between tests. The tests require that a write either reads back whole or is
 * refused with the old value kept, and that sealed values start with "enc1:". Key files and
 * folders must be owner-only, and programs that seal at once on a fresh root must end up with one
 * shared key file.
 */
#include "platform/protectedvalue.h"
#include "platform/registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Each test gets its own temporary root, removed when the test ends; R() hands that path to every
// RegistryKey and ProtectedStore as their root.
class RegistryTest : public ::testing::Test
{
protected:
    QTemporaryDir Root;
    QString R() const { return Root.path(); }
};

TEST_F(RegistryTest, KeyPathsAndValueNamesIgnoreCase)
{
    RegistryKey a("\\SoftWare\\Morvane\\Quenfor", R());
    // Case and a trailing backslash differ from the key above, yet both must name one file, so a
    // write through one is seen through the other.
    RegistryKey b("\\software\\MORVANE\\quenfor\\", R());
    EXPECT_EQ(a.FileName(), b.FileName());
    EXPECT_FALSE(a.Exists());
    ASSERT_TRUE(a.WriteString("DateBase", "CESHI"));
    EXPECT_TRUE(b.Exists());
    EXPECT_TRUE(b.ValueExists("datebase"));
    EXPECT_EQ(b.ReadString("DATEBASE"), "CESHI");
    EXPECT_FALSE(b.ValueExists("dbtype"));
    // A value that is not there reads as a null QString, not as an error.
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
    // 2047 characters must fit and 2048 must not, so the bound sits between them; a newline is
    // refused too, and neither refused write may touch "host".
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
    // The ".." parts must not climb out: the file stays under R()/halvex-registry/ and its name
    // keeps no "..".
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
    // Stored plain, as older values were: the first ReadValue returns the plain text and reseals
    // it, and the second proves the resealed value still opens.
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
    // A store on another root has its own key file, so its seal cannot be opened here and reads as
    // empty.
    ASSERT_TRUE(key.WriteString("C", foreign.Protect("theirs")));
    EXPECT_EQ(mine.ReadValue(key, "C"), QString());

    // Damaged sealed values, from a bare prefix to undecodable payloads, must also read as empty,
    // never as garbage text.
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
        // Each thread builds its store first, then spins until all N are built, so the N Protect
        // calls start together and race to create the key file; 20 rounds make a lost race likely
        // to show.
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
        // A store built afterwards sees only the key file left on disk; had any thread sealed with
        // a key of its own, its secret would not open here.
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
    // Sealing the same text twice must give two different results, and both must still open.
    EXPECT_NE(a, b);
    EXPECT_EQ(store.Unprotect(a), QString("same"));
    EXPECT_EQ(store.Unprotect(b), QString("same"));
}

// Gives the permission bits of path; a failed stat is reported as a test failure and yields 0 from
// the zeroed struct.
int ModeOf(const QString& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return int(st.st_mode & 0777);
}

TEST_F(RegistryTest, AKeyFileLargerThanABoundIsRefusedAndLeftAlone)
{
    RegistryKey key("\\SoftWare\\Big", R());
    ASSERT_TRUE(key.WriteString("A", "host"));
    QFile f(key.FileName());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // One comment line of MaxFileSize bytes makes the file larger than the bound, whatever was in
    // it before.
    f.write("; " + QByteArray(RegistryKey::MaxFileSize, 'x') + "\n");
    f.close();
    const qint64 size = QFileInfo(key.FileName()).size();

    RegistryKey again("\\SoftWare\\Big", R());
    // Both the key that wrote the file and a fresh key on it must refuse every read and write,
    // naming the bound in Error().
    for (RegistryKey* k : {&key, &again}) {
        EXPECT_EQ(k->ReadString("A"), "");
        EXPECT_FALSE(k->ValueExists("A"));
        EXPECT_TRUE(k->Error().contains("more than")) << k->Error().toStdString();
        EXPECT_FALSE(k->WriteString("B", "x"));
        EXPECT_FALSE(k->DeleteValue("A"));
    }
    EXPECT_EQ(QFileInfo(key.FileName()).size(), size); // never rewritten
}

TEST_F(RegistryTest, ReadsParseTheFileOnlyWhenItChanged)
{
    RegistryKey key("\\SoftWare\\Wide", R());
    ASSERT_TRUE(key.WriteString("Wanted", "yes"));
    // A key near the bound: parsing it for every read of a few thousand
    // would take seconds.
    QFile f(key.FileName());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Each line is about 42 bytes, so 20000 of them come to roughly 840 KB, still under the bound,
    // as the next line checks.
    for (int i = 0; i < 20000; ++i)
        f.write(QString("filler%1=%2\n").arg(i).arg(QString(30, 'v')).toUtf8());
    f.close();
    ASSERT_LT(QFileInfo(key.FileName()).size(), RegistryKey::MaxFileSize);

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(key.ReadString("Wanted"), "yes");
    // 3000 reads in under 3 s leaves about 1 ms each, so the file must not be parsed again on
    // every read.
    EXPECT_LT(clock.elapsed(), 3000);

    // What another writer stores is read at once.
    RegistryKey other("\\SoftWare\\Wide", R());
    // A second RegistryKey changes the file behind key's back, so key must notice the change and
    // read again.
    ASSERT_TRUE(other.WriteString("Wanted", "no"));
    EXPECT_EQ(key.ReadString("Wanted"), "no");
    ASSERT_TRUE(other.DeleteValue("Wanted"));
    EXPECT_FALSE(key.ValueExists("Wanted"));
}

TEST_F(RegistryTest, FoldersAndKeyAreOwnerOnlyWhateverTheUmask)
{
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir root;
        // The umask is put back before ASSERT_TRUE, so a failed assert cannot leave the process
        // with the test's mask.
        const mode_t old = umask(mask);
        RegistryKey key("\\SoftWare\\Morvane\\Quenfor", root.path());
        ProtectedStore store(root.path());
        const bool written = store.WriteValue(key, "C", "pw");
        umask(old);
        ASSERT_TRUE(written);
        for (const QString& folder :
             {QString("/halvex-registry"), QString("/halvex-registry/software"),
              QString("/halvex-registry/software/morvane")})
            EXPECT_EQ(ModeOf(root.path() + folder), 0700) << folder.toStdString();
        EXPECT_EQ(ModeOf(store.KeyFileName()), 0600);
    }
}

TEST_F(RegistryTest, AKeyFileOthersCanReadIsMadeOwnerOnlyBeforeUse)
{
    ProtectedStore store(R());
    const QString sealed = store.Protect("secret");
    // Each mode lets group or others read the key; Unprotect must still work and leave the file at
    // 0600.
    for (int mode : {0644, 0604, 0640, 0666}) {
        ASSERT_EQ(chmod(QFile::encodeName(store.KeyFileName()).constData(), mode_t(mode)), 0);
        EXPECT_EQ(store.Unprotect(sealed), QString("secret")) << mode;
        EXPECT_EQ(ModeOf(store.KeyFileName()), 0600) << mode;
    }
}

} // namespace
