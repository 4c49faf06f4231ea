#include "oidsmith/oidfile.h"

#include "oidsmith/xmltree.h"

#include <QFile>
#include <QSaveFile>

eoidfileerror::eoidfileerror(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message)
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

void toidfile::Log(const QString& text)
{
    if (OnLog)
        OnLog(*this, text);
}

void toidfile::ReportSearch(const QString& moduleName, const QString& fileName)
{
    if (OnSearch)
        OnSearch(*this, moduleName, fileName);
}

QByteArray toidfile::SaveToBytes() const
{
    txmlelement root(QStringLiteral("oidlist"));
    root.AddChild(QStringLiteral("system"))
        .AddChild(QStringLiteral("version"), QStringLiteral("1"));
    txmlelement& list = root.AddChild(QStringLiteral("list"));
    for (const auto& item : FItems)
        item->SaveToXml(list.AddChild(QStringLiteral("entry")));
    return WriteXmlDocument(root);
}

void toidfile::SaveToFile(const QString& fileName) const
{
    // Written to a temporary file and renamed, so a failed save leaves the
    // old library intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw eoidfileerror(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = SaveToBytes();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw eoidfileerror(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void toidfile::LoadFromFile(const QString& fileName, QString& errorText)
{
    errorText.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw eoidfileerror(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFromBytes(file.readAll(), errorText);
}

void toidfile::LoadFromBytes(const QByteArray& data, QString& errorText)
{
    errorText.clear();
    if (!data.startsWith("<?xml")) {
        errorText = QStringLiteral("Can not open encrypted oid file.");
        return;
    }
    const std::unique_ptr<txmlelement> root = ReadXmlDocument(data);
    if (!root)
        return;
    const txmlelement* system = root->FindChild(QStringLiteral("system"));
    const QString version = system ? system->ChildText(QStringLiteral("version")) : QString();
    if (version != QLatin1String("1")) {
        // Loading nothing without a word would look like an empty library.
        errorText = QStringLiteral("Unsupported oid file version \"%1\".").arg(version);
        return;
    }
    const txmlelement* list = root->FindChild(QStringLiteral("list"));
    if (!list)
        return;
    for (const auto& child : list->Children) {
        auto entry = std::make_unique<Toiddata>();
        entry->LoadFromXml(*child);
        FItems.push_back(std::move(entry));
    }
}
