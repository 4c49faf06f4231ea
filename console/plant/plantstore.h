// The plant's rows: areas, head-end rooms, head-ends, device groups and the
// devices the plant forms list. Every function runs on connHFC of the calling
// thread. Single statements report a failure themselves (box and daily log)
// and give false; the operations that write several statements run in one
// transaction, so a failure half-way leaves nothing changed, and they show
// the engine's text themselves.
#pragma once

#include "core/base/globals.h"

#include <QString>

#include <vector>

// ---- Areas ----
bool ReadLiveAreas(std::vector<TAreaNode>& rows);
// Live areas; each non-empty trimmed criterion is a contains condition.
bool QueryAreas(const QString& name, const QString& region, const QString& scope,
                std::vector<TAreaNode>& rows);
// Whether a live area is named name (exists is set only on success).
bool LiveAreaExists(const QString& name, bool& exists);
bool AddArea(const TAreaNode& area, qint64& newId);
bool UpdateArea(const TAreaNode& area);
// The area, its rooms (deleted ones too) and the devices of all those rooms.
bool DeleteAreaCascade(int areaId);

// ---- Head-end rooms ----
// Live rooms with the name of their area (whatever the area's state).
bool ReadLiveRooms(std::vector<TSubAreaNode>& rows);
// Live rooms; contains conditions as for areas; netType < 0 is no condition.
bool QueryRooms(const QString& name, const QString& areaName, const QString& scope, int netType,
                std::vector<TSubAreaNode>& rows);
bool LiveRoomExists(const QString& name, bool& exists);
bool AddRoom(const TSubAreaNode& room, qint64& newId);
bool UpdateRoom(const TSubAreaNode& room);
// The room and its devices.
bool DeleteRoomCascade(int subAreaId);

// ---- Devices as the plant forms list them ----
struct TPlantDevice
{
    TDeviceNode Node; // KindLabel holds the Chinese label
    QString LabelEn;
    int Mode = 0;
};
// Live class-one devices; only those at ip when it is not empty.
bool ReadClassOneDevices(const QString& ip, std::vector<TPlantDevice>& rows);
// Every live device with its kind and room.
bool ReadLiveDevices(std::vector<TPlantDevice>& rows);
// Every device that is a member of the group, deleted ones included.
bool ReadGroupMembers(int netId, std::vector<TPlantDevice>& rows);
// The ids of the live devices that are members of the group.
bool ReadLiveMemberIds(int netId, std::vector<int>& ids);
bool DeleteDevice(int deviceId);

// ---- Head-ends ----
bool ReadLiveHeadEnds(std::vector<THEBase>& rows);
bool QueryHeadEnds(const QString& ip, const QString& name, const QString& address,
                   std::vector<THEBase>& rows);
bool LiveHeadEndAt(const QString& ip, bool& exists);
bool AddHeadEnd(const THEBase& he, qint64& newId);
bool UpdateHeadEnd(const THEBase& he);
bool DeleteHeadEnd(int id);

// ---- Device groups ----
bool ReadLiveGroups(std::vector<TRingNet>& rows);
bool QueryGroups(const QString& name, std::vector<TRingNet>& rows);
// Whether a group other than exceptNetId, live or deleted, is named name.
bool GroupNameTaken(const QString& name, int exceptNetId, bool& taken);
bool ReadGroupName(int netId, QString& name);
// The group and its members in one transaction; on failure nothing stays
// and error holds the engine's text.
bool AddGroup(const QString& name, const std::vector<int>& members, qint64& newId, QString& error);
// Renames the group and replaces its members, in one transaction.
bool SaveGroup(int netId, const QString& name, const std::vector<int>& members, QString& error);
bool DeleteGroup(int netId);

// ---- The start-up wizard ----
// The first set-up step not done: 1 no live area, 2 no live room, 3 no live
// device, 0 all done. On a failing count, the step being counted and false.
bool FirstOpenStep(int& step);
