// The optical node's module groups: one group box with its column captions
// and one row per table line (return lasers, optical receivers, RF ports,
// RF active channels, A/B switches), and the node's power strip.
#pragma once

#include "core/base/globals.h"
#include "core/ui/bframe.h"
#include "panels/closed/closedhelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include <vector>

namespace panels {

QString FnControlTypeWord(int value); // RF ports and active channels
QString FnAttenuationWord(int value); // 1 无衰减, 2 低衰减, else 高衰减
QString FnABStateWord(int value);     // 1 A通道, else B通道
QString FnABControlWord(int value);   // 1..3, else B通道优先
QString FnOnOffWord(int value);       // 1 关闭, else 开启

// The power lines as the node shows them: when the first two end alike the
// list is read as two columns and shown row after row.
QStringList FnPowerOrder(QStringList lines);

// A row: its index caption and named read-only edits at designed places.
class TFnRow : public TbFrame
{
    Q_OBJECT
public:
    TFnRow(QWidget* owner, const char* className, int width);
    QLineEdit* AddEdit(const char* name, int left, int width);
    QLineEdit* Edit(const QString& name) const { return Edits.value(name); }
    void SetNode(const TMainNode& node) { Device = node; }
    const TMainNode& Node() const { return Device; }

    QLabel* LblIndex;
    QPushButton* BtnSend = nullptr; // RF ports only
    int Port = -1;                  // RF ports only

protected:
    bool event(QEvent* e) override;

private:
    QMap<QString, QLineEdit*> Edits;
    TMainNode Device;
};

enum class TFnGroupKind { ReturnLaser, OpticalReceiver, RFPort, RFActive, ABSwitch };

class TFnGroup : public TbFrame
{
    Q_OBJECT
public:
    TFnGroup(QWidget* owner, TFnGroupKind kind, const TMainNode& node, int width = 610,
             int height = 210);

    void ShowRows(const TMainNode& node, const QStringList& lines);
    // Adds one row; false when the line lacks its required field.
    bool AddRow(const TMainNode& node, const QString& line);
    void ClearRows();

    int Count() const { return int(Rows.size()); }
    TFnRow* Row(int i) const { return Rows[std::size_t(i)]; }
    QGroupBox* Group() const { return Box; }
    TFnGroupKind Kind() const { return GroupKind; }

private:
    TFnRow* MakeRow();
    void ScaleRow(const TMainNode& node, TFnRow* row, int index, const QString& table,
                  const QList<QPair<const char*, QString>>& values);

    TFnGroupKind GroupKind;
    bool ModelB;
    QGroupBox* Box;
    std::vector<TFnRow*> Rows;
    int NextTop;
    TTableHeads Heads;
};

} // namespace panels
