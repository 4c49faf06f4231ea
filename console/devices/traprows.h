// The trap receivers of a device: the station's copy (commonAgentTrapTable),
// the texts of the status column, and what an OK sends and stores.
#pragma once

#include "core/base/setjobrecord.h"
#include "core/db/sqlstatement.h"

#include <QList>
#include <QString>

#include <vector>

struct TTrapRecord
{
    int StationId = 0;
    int Index = 0;
    QString IP;
    QString Community;
    QString Status; // the text shown: enabled or disabled
};

QString TrapEnableText();  // "启用"
QString TrapDisableText(); // "关闭"
// 2 for the disable text, 1 for any other text.
int TrapStatusOf(const QString& text);

// The device's rows of the copy; false (after the engine's message) on failure.
bool ReadTrapRecords(int deviceId, std::vector<TTrapRecord>& records);

// Why a community cannot be stored or sent as it is: one holding a ",", a
// quote or a control character travels badly through the tools that read
// the stored texts. Empty when it is fine.
QString CommunityProblem(const QString& community);

// The three sets of each record (receiver address, community, status) for
// the device and the statements that store the records afterwards. False,
// with error naming the row, when a receiver address is not an IPv4 address
// or a community is refused; nothing is built then.
bool BuildTrapChanges(const std::vector<TTrapRecord>& records, int deviceId,
                      const QString& community, const QString& host, TSetJobList& sets,
                      QList<SqlStatement>& statements, QString& error);
