// Loading an OID library file: beside the XML reader, which only the windows
// need.
#include "oidsmith/oidfile.h"
#include "oidsmith/xmltree.h"

#include <QFile>

void toidfile::LoadFromFile(const std::string& fileName, std::string& errorText)
{
    // errorText is cleared first, so a caller sees only this load's message; a file that cannot be
    // opened throws eoidfileerror instead, with the name and the system's reason.
    errorText.clear();
    QFile file(QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw eoidfileerror(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(QString::fromUtf8(fileName), file.errorString())
                                .toStdString());
    const QByteArray bytes = file.readAll();
    LoadFromBytes(std::string(bytes.constData(), size_t(bytes.size())), errorText);
}

void toidfile::LoadFromBytes(const std::string& data, std::string& errorText)
{
    errorText.clear();
    // Data without the XML declaration at its very start gets the encrypted-file message and adds
    // no entries.
    if (!data.starts_with("<?xml")) {
        errorText = "Can not open encrypted oid file.";
        return;
    }
    const std::unique_ptr<txmlelement> root = ReadXmlDocument(data);
    // A document without any element loads nothing and leaves errorText empty.
    if (!root)
        return;
    const txmlelement* system = root->FindChild("system");
    const std::string version = system ? system->ChildText("version") : std::string();
    if (version != "1") {
        // Loading nothing without a word would look like an empty library.
        errorText = "Unsupported oid file version \"" + version + "\".";
        return;
    }
    const txmlelement* list = root->FindChild("list");
    if (!list)
        return;
    // Entries are appended after those already held, so two loads add both files' entries; each
    // child of the list becomes one entry, whatever its element name.
    FItems.reserve(FItems.size() + list->Children.size());
    for (const auto& child : list->Children) {
        auto entry = std::make_unique<Toiddata>();
        entry->LoadFromXml(*child);
        FItems.push_back(std::move(entry));
    }
}
