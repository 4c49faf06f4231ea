// Every module of the MIB packages installed on the machine parses.

#include "oidsmith/mibfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Files of a folder with the given name ending, sorted; none when the folder
// is missing.
tstrings FilesEndingIn(const fs::path& folder, std::string_view ending)
{
    tstrings files;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error))
        if (item.is_regular_file(error) && item.path().filename().string().ends_with(ending))
            files.push_back(item.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The erlang-snmp library folders ("snmp-5.13", ...), sorted.
tstrings ErlangSnmpFolders()
{
    tstrings folders;
    std::error_code error;
    for (const auto& item : fs::directory_iterator("/usr/lib/erlang/lib", error))
        if (item.is_directory(error) && item.path().filename().string().starts_with("snmp-"))
            folders.push_back(item.path().filename().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Module files of erlang-snmp and libsnmp-base, wherever their versions put them.
tstrings InstalledModuleFiles()
{
    tstrings files;
    for (const std::string& snmp : ErlangSnmpFolders()) {
        for (const char* sub : {"/mibs", "/mibs/v1"}) {
            const tstrings found = FilesEndingIn("/usr/lib/erlang/lib/" + snmp + sub, ".mib");
            files.insert(files.end(), found.begin(), found.end());
        }
    }
    const tstrings netSnmp = FilesEndingIn("/usr/share/snmp/mibs", ".txt");
    files.insert(files.end(), netSnmp.begin(), netSnmp.end());
    return files;
}

std::string ParseError(tmibfile& mib, const std::string& path)
{
    try {
        mib.LoadFromFile(path);
        mib.ParseModule();
    } catch (const eparseexception& e) {
        // The text before the error, by bytes (the installed modules are ASCII).
        const auto at = size_t(std::max<std::ptrdiff_t>(0, e.Position() - 40));
        return e.Message() + " at " + std::to_string(e.Position()) + " (" +
               mib.ModuleText.substr(std::min(at, mib.ModuleText.size()), 40) + ")";
    }
    return {};
}

TEST(MibRealModules, EveryInstalledModuleParses)
{
    const tstrings files = InstalledModuleFiles();
    // The set-up installs erlang-snmp and libsnmp-base.
    ASSERT_FALSE(files.empty()) << "neither erlang-snmp nor libsnmp-base MIB folders are installed";
    for (const std::string& path : files) {
        tmibfile mib;
        EXPECT_EQ(ParseError(mib, path), "") << path;
        EXPECT_FALSE(mib.ModuleName.empty()) << path;
    }
}

// The SNMPv2 framework modules parsed one after another into one reader, as
// an import does, give the look-ups the import relies on.
TEST(MibRealModules, ModulesParsedTogetherResolveAcrossEachOther)
{
    const tstrings dirs = ErlangSnmpFolders();
    ASSERT_FALSE(dirs.empty()) << "erlang-snmp MIB folder is not installed";
    const std::string base = "/usr/lib/erlang/lib/" + dirs.back() + "/mibs/";
    tmibfile mib;
    for (const char* name : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-MIB.mib",
                             "v1/RFC1155-SMI.mib", "RFC1213-MIB.mib"}) {
        mib.LoadFromFile(base + name);
        mib.ParseModule();
    }
    EXPECT_EQ(mib.ModuleName, "RFC1213-MIB");
    const auto syntax = [&mib](const char* entry) {
        const tmibentry* e = mib.FindEntry(entry);
        return e ? mib.ResolveSyntax(*e) : std::string("(missing)");
    };
    EXPECT_EQ(syntax("sysDescr"), "@string");   // DisplayString, a textual convention
    EXPECT_EQ(syntax("sysUpTime"), "@integer"); // TimeTicks
    EXPECT_EQ(syntax("snmpInPkts"), "@counter");
    EXPECT_EQ(syntax("ifEntry"), "@sequence");
    EXPECT_EQ(syntax("ifSpeed"), "@gauge");
    ASSERT_NE(mib.FindEntry("ifEntry"), nullptr);
    EXPECT_EQ(mib.FindEntry("ifEntry")->Clause("INDEX"), "ifIndex");
    const tmibentry* octets = mib.FindEntry("ifInOctets");
    ASSERT_NE(octets, nullptr);
    ASSERT_EQ(octets->OidParts.size(), 2u);
    EXPECT_EQ(octets->OidParts[0].name, "ifEntry");
    EXPECT_EQ(octets->OidParts[1].number, 10);
    EXPECT_TRUE(octets->IsUnsigned);
    const tasntype* row = mib.TypeAt(mib.IndexOfType("IfEntry"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->IndexOfMember("ifInOctets"), 9);
    EXPECT_NE(std::find(mib.Imports.begin(), mib.Imports.end(), "SNMPv2-SMI:Counter32"),
              mib.Imports.end());
}

} // namespace
