/*
 * Helpers and a gtest fixture for the import tests. The path helpers build on HALVEX_SOURCE_DIR,
 * and TempFolder makes a folder with mkdtemp that its destructor removes. ImportFolderFixture
 * copies each ".mib" of the source "stdmib" folder into a "stdmib" folder of a fresh home and
 * points OIDSMITH_HOME at that home. SetUp must run before StdMibFolder or Import are used.
 * TearDown only unsets the variable; the home folder goes when the fixture object is destroyed.
 */
#pragma once

// A prepared program folder for import tests: the shipped "stdmib" folder
// copied beside a temporary "executable", found through OIDSMITH_HOME.

#include "oidsmith/oidfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string SourceDir()
{
    // An unset or empty variable falls back to the current folder, and a "/" is always appended,
    // so callers add "oidsmith/..." or "tests/..." directly.
    const char* dir = std::getenv("HALVEX_SOURCE_DIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : ".") + "/";
}

inline std::string ImportDataDir()
{
    return SourceDir() + "tests/data/mibs/import";
}

inline void WriteTextFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // An ASSERT in a void helper returns from the helper only; the failure is recorded, but the
    // calling test carries on.
    ASSERT_TRUE(file.is_open()) << path;
    file << bytes;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A new empty folder, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/oidsmith-test-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; on failure FPath stays empty, IsValid is false,
        // and the destructor removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr)
            FPath = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, error);
    }
    // Copying is deleted so that only one object ever removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool IsValid() const { return !FPath.empty(); }
    // Without a trailing "/".
    const std::string& Path() const { return FPath; }
    std::string FilePath(const std::string& name) const { return FPath + "/" + name; }
    // Writes the file in the folder; its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        WriteTextFile(FilePath(name), bytes);
        return FilePath(name);
    }

private:
    std::string FPath;
};

class ImportFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        ASSERT_TRUE(FHome.IsValid());
        // The home is a new empty folder, so create_directory must report that it made "stdmib";
        // false would mean it was already there.
        ASSERT_TRUE(fs::create_directory(FHome.FilePath("stdmib")));
        int copied = 0;
        for (const fs::directory_entry& file :
             fs::directory_iterator(SourceDir() + "oidsmith/stdmib")) {
            if (!file.is_regular_file() || file.path().extension() != ".mib")
                continue;
            // StdMibFolder ends in "/", so the file name is appended as it is; copy_file throws on
            // a name that is already in the target.
            fs::copy_file(file.path(), StdMibFolder() + file.path().filename().string());
            ++copied;
        }
        ASSERT_GT(copied, 0);
        ::setenv("OIDSMITH_HOME", FHome.Path().c_str(), 1);
    }

    void TearDown() override { ::unsetenv("OIDSMITH_HOME"); }

    std::string Home() const { return FHome.Path() + "/"; }
    std::string StdMibFolder() const { return Home() + "stdmib/"; }

    // Runs one import with the test modules' folder as the MIB folder.
    bool Import(toidfile& library, const std::string& fileName)
    {
        return library.ImportMib(ImportDataDir() + "/" + fileName, ImportDataDir(), StdMibFolder());
    }

private:
    TempFolder FHome;
};
