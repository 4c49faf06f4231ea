#include "oidsmith/oidfile.h"

#include "oidsmith/xmltree.h"

#include "oidsmith/files.h"

eoidfileerror::eoidfileerror(const std::string& message)
    : std::runtime_error(message), FMessage(message)
{
}

toidfile::toidfile() = default;
toidfile::~toidfile() = default;

Toiddata* toidfile::Items(int index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

void toidfile::Add(std::unique_ptr<Toiddata> entry)
{
    if (entry)
        FItems.push_back(std::move(entry));
}

void toidfile::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}

void toidfile::Clear()
{
    FItems.clear();
}

void toidfile::Log(const std::string& text)
{
    if (OnLog)
        OnLog(*this, text);
}

void toidfile::ReportSearch(const std::string& moduleName, const std::string& fileName)
{
    if (OnSearch)
        OnSearch(*this, moduleName, fileName);
}

std::string toidfile::SaveToBytes() const
{
    txmlelement root("oidlist");
    root.AddChild("system").AddChild("version", "1");
    txmlelement& list = root.AddChild("list");
    list.Children.reserve(FItems.size());
    for (const auto& item : FItems)
        item->SaveToXml(list.AddChild("entry"));
    return WriteXmlDocument(root);
}

void toidfile::SaveToFile(const std::string& fileName) const
{
    // Written to a temporary file and renamed, so a failed save leaves the
    // old library intact.
    std::string error;
    bool notCreated = false;
    if (WriteFileReplacing(fileName, SaveToBytes(), error, &notCreated))
        return;
    std::string message = notCreated ? "Cannot create file \"" : "Cannot write file \"";
    message += fileName;
    message += "\". ";
    message += error;
    throw eoidfileerror(message);
}

// Reading a library file (LoadFromFile, LoadFromBytes) is in the reader
// library, with the XML reader.
