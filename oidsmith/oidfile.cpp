#include "oidsmith/oidfile.h"

#include "oidsmith/xmltree.h"

#include "oidsmith/files.h"
#include "oidsmith/writeguard.h"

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

namespace {

// The library file written entry by entry, each piece handed to the sink
// when it has grown: no element tree, and no second copy of the document.
template <typename Sink>
void WriteLibrary(const std::vector<std::unique_ptr<Toiddata>>& items, const Sink& sink)
{
    constexpr size_t Piece = 256 * 1024;
    std::string out(XmlDeclaration());
    AppendXmlTag(out, 0, "oidlist", false);
    AppendXmlTag(out, 1, "system", false);
    AppendXmlLeaf(out, 2, "version", "1");
    AppendXmlTag(out, 1, "system", true);
    if (items.empty()) {
        AppendXmlLeaf(out, 1, "list", std::string());
    } else {
        AppendXmlTag(out, 1, "list", false);
        for (const auto& item : items) {
            item->AppendXml(out);
            if (out.size() >= Piece) {
                sink(out);
                out.clear();
            }
        }
        AppendXmlTag(out, 1, "list", true);
    }
    AppendXmlTag(out, 0, "oidlist", true);
    sink(out);
}

} // namespace

std::string toidfile::SaveToBytes() const
{
    std::string bytes;
    WriteLibrary(FItems, [&bytes](const std::string& piece) { bytes += piece; });
    return bytes;
}

void toidfile::SaveToFile(const std::string& fileName) const
{
    // Written to a temporary file and renamed, so a failed save leaves the
    // old library intact. Another program's file is asked about before the
    // temporary file is made and again just before it replaces the target.
    std::string error;
    bool notCreated = true;
    treplacingfile file;
    std::string refusal = WriteRefusal(fileName);
    if (refusal.empty() && file.Open(fileName, error, &notCreated)) {
        WriteLibrary(FItems, [&file](const std::string& piece) { file.Write(piece); });
        notCreated = false;
        refusal = WriteRefusal(fileName);
        if (refusal.empty() && file.Commit(error))
            return;
    }
    std::string message =
        notCreated && refusal.empty() ? "Cannot create file \"" : "Cannot write file \"";
    message += fileName;
    message += "\". ";
    message += refusal.empty() ? error : refusal;
    throw eoidfileerror(message);
}

// Reading a library file (LoadFromFile, LoadFromBytes) is in the reader
// library, with the XML reader.
