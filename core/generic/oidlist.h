// toidlist: the entries of one generic device, as read from its OID library
// file or from its rows of table oidlist, and the view the main window draws
// of them.
#pragma once

#include "core/generic/oidnode.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <memory>
#include <vector>

class TDbConnection;
class QWidget;

class toidlist
{
public:
    toidlist();
    ~toidlist();
    toidlist(const toidlist&) = delete;
    toidlist& operator=(const toidlist&) = delete;

    // The key of the device's rows in oidlist.
    QString DeviceName;

    int Count() const { return int(Items.size()); }
    // The entry at index, or nullptr out of range.
    toidnod* Item(int index) const;
    // The name of the entry at index ("" out of range).
    QString Name(int index) const;
    int IndexOf(const QString& name) const;
    // Takes the entry over, at the end of the list.
    toidnod& Add(std::unique_ptr<toidnod> entry);
    void Clear();
    // Sorts by CompareOidPosition (entries of equal order keep theirs).
    void Sort();

    // Appends the entries of an OID library file. False, with LastError
    // saying why, when the file is missing, cannot be read, is not a library
    // of a version this station reads, or gives no entry. Entries whose name
    // does not give agent, group and name are not taken. A refused file adds
    // nothing.
    bool LoadFromXml(const QString& path);
    QString LastError() const { return Error; }

    // Replaces the device's rows of oidlist by the entries (inside the
    // caller's transaction). Throws DbError.
    void SaveToDB(TDbConnection& connection) const;
    // Writes every entry's display value into its row. Throws DbError.
    void SaveDspValues(TDbConnection& connection) const;
    // Appends one entry per row of the device. Throws DbError.
    void LoadFromDB(TDbConnection& connection);

    // Draws the entries into panel: a scroll box with a group box per group,
    // a name/value grid for plain objects and a list view per table. A second
    // call updates the same controls.
    void ShowInPanel(QWidget* panel);
    // Frees the scroll box with everything on it.
    void ClearPanel();
    QScrollArea* ScrollBox() const { return Box.data(); }

private:
    std::vector<std::unique_ptr<toidnod>> Items;
    QString Error;
    QPointer<QScrollArea> Box;
};
