// Every module of the test corpus (the MIB modules that Debian packages
// install, and ours) imported one by one; each entry's OID is checked
// against libsmi's smidump for the same object.

#include "importfixture.h"

#include "oidsmith/files.h"
#include "oidsmith/importstat.h"
#include "oidsmith/mibfile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <unordered_map>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct tcorpusfile
{
    std::string path;   // the file imported
    std::string folder; // its MIB folder
};

// A module's objects as smidump lists them: name -> (kind, OID).
using tsmiobjects = std::unordered_map<std::string, std::pair<std::string, std::string>>;

std::string ModuleNameOf(const std::string& path)
{
    static const std::regex header("([A-Za-z][A-Za-z0-9-]*)\\s+DEFINITIONS");
    const std::string text = ReadTextFile(path);
    std::smatch match;
    return std::regex_search(text, match, header) ? match[1].str() : std::string();
}

// The files of the folder whose names end with one of the suffixes, in name order.
tstrings FilesIn(const std::string& folder, const tstrings& suffixes)
{
    tstrings files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.starts_with('.'))
            continue;
        for (const std::string& suffix : suffixes)
            if (name.size() > suffix.size() && EndsWithNoCase(name, suffix))
                files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string FindExecutable(const std::string& name)
{
    const char* path = std::getenv("PATH");
    for (const std::string& folder : Split(path != nullptr ? path : "", ':', false)) {
        const std::string file = folder + "/" + name;
        if (::access(file.c_str(), X_OK) == 0)
            return file;
    }
    return std::string();
}

class ImportCorpusTest : public ImportFolderFixture
{
protected:
    void SetUp() override
    {
        ImportFolderFixture::SetUp();
        ASSERT_TRUE(FWork.IsValid());
    }

    // Copies the files into a folder of their own, named as the import
    // looks for them (".mib"), and links each under its module name for
    // libsmi.
    void AddSet(const std::string& name, const tstrings& files)
    {
        const std::string folder = FWork.FilePath(name);
        fs::create_directories(folder);
        for (const std::string& source : files) {
            std::string base = fs::path(source).filename().string();
            if (base.ends_with(".txt"))
                base = base.substr(0, base.size() - 4) + ".mib";
            const std::string target = folder + "/" + base;
            if (!fs::exists(target)) {
                std::error_code error;
                fs::copy_file(source, target, error);
                ASSERT_FALSE(error) << source;
            }
            FCorpus.push_back({target, folder});
        }
        FSmiPath.push_back(LinkModules(name, folder));
    }

    std::string LinkModules(const std::string& name, const std::string& folder)
    {
        const std::string links = FWork.FilePath("smi-" + name);
        fs::create_directories(links);
        for (const std::string& file : FilesIn(folder, {".mib"})) {
            const std::string module = ModuleNameOf(file);
            std::error_code error;
            if (!module.empty())
                fs::create_symlink(file, links + "/" + module, error);
        }
        return links;
    }

    tsmiobjects RunSmidump(const std::string& path, const std::string& smiPath) const
    {
        tsmiobjects objects;
        ::setenv("SMIPATH", smiPath.c_str(), 1);
        const std::string command = FSmidump + " -k -l 0 -f identifiers '" + path + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        ::unsetenv("SMIPATH");
        if (pipe == nullptr)
            return objects;
        std::string output;
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
        const std::string module = ModuleNameOf(path);
        for (const std::string& line : Split(output, '\n')) {
            const tstrings words = Split(Simplified(line), ' ');
            if (words.size() == 4 && words[0] == module)
                objects.emplace(words[1], std::make_pair(words[2], words[3]));
        }
        return objects;
    }

    TempFolder FWork;
    std::vector<tcorpusfile> FCorpus;
    tstrings FSmiPath;
    std::string FSmidump;
};

tstrings ErlangMibFolders()
{
    tstrings folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib/erlang/lib", error))
        if (entry.is_directory() && entry.path().filename().string().starts_with("snmp-"))
            folders.push_back(entry.path().string() + "/mibs");
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Modules whose import must stop: one of our modules imports a module that
// does not exist.
const std::map<std::string, std::string>& ExpectedFailures()
{
    static const std::map<std::string, std::string> failures = {
        {"ours/KESTRIN-MISSING-TEST-MIB.mib", "Missing import module: KESTRIN-NOWHERE-MIB"},
    };
    return failures;
}

TEST_F(ImportCorpusTest, EntryOidsMatchLibsmi)
{
    FSmidump = FindExecutable("smidump");
    // The set-up installs smitools: the OIDs are only proven against it.
    ASSERT_FALSE(FSmidump.empty()) << "smidump (smitools) is not installed";

    // Debian puts the net-snmp and the Erlang modules in folders of their
    // own; they import each other, so they share one MIB folder here.
    tstrings debian = FilesIn("/usr/share/snmp/mibs", {".txt"});
    for (const std::string& folder : ErlangMibFolders()) {
        for (const std::string& file : FilesIn(folder, {".mib"}))
            debian.push_back(file);
        for (const std::string& file : FilesIn(folder + "/v1", {".mib"}))
            debian.push_back(file);
    }
    AddSet("debian", debian);
    AddSet("ours", FilesIn(ImportDataDir(), {".mib"}));
    AddSet("stdmib", FilesIn(StdMibFolder(), {".mib"}));
    ASSERT_GT(FCorpus.size(), 20u);

    // Base modules for libsmi come from another source than ours where the
    // corpus has them, so our standard modules are checked too.
    const std::string smiPath = Join(FSmiPath, ":");
    int modules = 0;
    int entries = 0;
    for (const tcorpusfile& file : FCorpus) {
        SCOPED_TRACE(file.path);
        const std::string fileName = FileNameOf(file.folder) + "/" + FileNameOf(file.path);
        toidfile library;
        try {
            library.ImportMib(file.path, file.folder, StdMibFolder());
        } catch (const eparseexception& e) {
            std::cout << "  " << fileName << ": " << e.Message() << "\n";
            const auto expected = ExpectedFailures().find(fileName);
            EXPECT_EQ(e.Message(),
                      expected == ExpectedFailures().end() ? "none" : expected->second);
            continue;
        }
        EXPECT_EQ(ExpectedFailures().count(fileName), 0u);
        ++modules;
        // Its objects are broken on purpose; libsmi lists none of them.
        if (fileName == "ours/KESTRIN-ODD-TEST-MIB.mib")
            continue;
        const timportstat& stats = library.Stats();
        EXPECT_EQ(stats.UsefulOids.Count(), library.Count());

        const tsmiobjects smi = RunSmidump(file.path, smiPath);
        for (int i = 0; i < stats.ImportedOids.Count(); ++i) {
            const std::string& oid = stats.ImportedOids.ValueAt(i);
            if (oid == "OBJECT-TYPE")
                continue;
            const std::string& name = stats.ImportedOids.NameAt(i);
            const auto object = smi.find(name);
            EXPECT_EQ(oid, object == smi.end() ? std::string() : object->second.second) << name;
        }
        std::unordered_map<std::string, std::string> kindByOid;
        for (const auto& [name, object] : smi)
            kindByOid.insert_or_assign(object.second, object.first);
        const auto kindOf = [&kindByOid](const std::string& oid) {
            const auto it = kindByOid.find(oid);
            return it == kindByOid.end() ? std::string() : it->second;
        };
        for (int i = 0; i < library.Count(); ++i) {
            const Toiddata* entry = library.Items(i);
            EXPECT_EQ(stats.UsefulOids.Value(entry->name), entry->oid);
            if (entry->kind == mkDirect) {
                ASSERT_TRUE(entry->oid.ends_with(".0")) << entry->oid;
                EXPECT_EQ(kindOf(entry->oid.substr(0, entry->oid.size() - 2)), "scalar")
                    << entry->oid;
            } else {
                EXPECT_EQ(kindOf(entry->oid), "column") << entry->oid;
            }
        }
        std::cout << "  " << fileName << ": " << library.Count() << " entries, " << smi.size()
                  << " smidump objects\n";
        entries += library.Count();
    }
    std::cout << modules << " modules imported, " << entries << " entries\n";
    EXPECT_GT(entries, 300);
    EXPECT_GT(modules, 35);
}

} // namespace
