#pragma once

// A small element tree for the OID library file: the writer produces the
// file's exact layout, the reader applies its tolerance rules.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class txmlelement
{
public:
    explicit txmlelement(QString name = {}) : Name(std::move(name)) {}

    QString Name;
    QString Text; // raw text when writing; normalised text after reading
    std::vector<std::unique_ptr<txmlelement>> Children;

    txmlelement& AddChild(const QString& name, const QString& text = {});
    // First child of that name, any case; nullptr when there is none.
    const txmlelement* FindChild(const QString& name) const;
    // Text of FindChild(name); empty when missing.
    QString ChildText(const QString& name) const;
};

// Declaration, CR LF line ends, 2 x (depth + 1) blanks of indentation,
// escaped texts; characters above 255 as character references.
QByteArray WriteXmlDocument(const txmlelement& root);

// Parses the bytes as single-byte text. Throws eoidfileerror (oidfile.h)
// when the document is not well formed; returns nullptr without a root.
std::unique_ptr<txmlelement> ReadXmlDocument(const QByteArray& data);

// The escaping of a written text (& < > " then CR LF as <br/>).
QString EscapeXmlText(const QString& text);
