#pragma once

// The OID library: an ordered list of entries and its ".oidlib" XML file.

#include "oidsmith/oiddata.h"

#include "oidsmith/text.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class timportstat;
class tmodulecache;

// A library file that cannot be read, written or parsed as XML.
class eoidfileerror : public std::runtime_error
{
public:
    explicit eoidfileerror(const std::string& message);
    const std::string& Message() const { return FMessage; }

private:
    std::string FMessage;
};

class toidfile
{
public:
    using tlogevent = std::function<void(toidfile& sender, const std::string& text)>;
    using tsearchevent = std::function<void(toidfile& sender, const std::string& moduleName,
                                            const std::string& fileName)>;

    toidfile();
    ~toidfile();
    toidfile(const toidfile&) = delete;
    toidfile& operator=(const toidfile&) = delete;

    tlogevent OnLog;
    tsearchevent OnSearch; // an empty module name: the search is over
    int Verbosity = 0;

    int Count() const { return int(FItems.size()); }
    Toiddata* Items(int index) const; // nullptr out of range
    void Add(std::unique_ptr<Toiddata> entry);
    void Delete(int index); // out of range: nothing
    void Clear();

    // Appends the file's entries (the list is not cleared first). The readers
    // are defined in oidfileread.cpp, with the XML reader.
    // errorText: "Can not open encrypted oid file." when the file is not XML,
    // 'Unsupported oid file version "x".' when its version is not 1; empty on success.
    // Throws eoidfileerror when the file cannot be read or is not well-formed
    // XML; then nothing is added.
    void LoadFromFile(const std::string& fileName, std::string& errorText);
    // Replaces the file. Throws eoidfileerror when it cannot be written.
    void SaveToFile(const std::string& fileName) const;
    // The exact bytes SaveToFile writes.
    std::string SaveToBytes() const;
    // LoadFromFile on bytes already read.
    void LoadFromBytes(const std::string& data, std::string& errorText);

    void Log(const std::string& text);
    void ReportSearch(const std::string& moduleName, const std::string& fileName);

    // The import driver and its statistics: defined in oidimport.cpp.
    timportstat& Stats();
    bool ImportMib(const std::string& fileName, const std::string& mibFolder,
                   const std::string& stdMibFolder);
    // ImportMib as one of a run of files: the import's log lines go to log,
    // and a file that cannot be read or parsed fails with its error's text
    // as the last line instead of ending the run.
    bool ImportMibLogged(const std::string& fileName, const std::string& mibFolder,
                         const std::string& stdMibFolder, tstrings& log);
    std::string FindModuleFile(const std::string& moduleName, const std::string& fileMask);
    // Modules parsed and found by earlier imports of this library, reused
    // while their files are unchanged, for as long as the library lives.
    tmodulecache& ModuleCache();

private:
    std::vector<std::unique_ptr<Toiddata>> FItems;
    std::shared_ptr<timportstat> FStats;        // made by Stats() on first use
    std::shared_ptr<tmodulecache> FModuleCache; // made by ModuleCache() on first use
};
