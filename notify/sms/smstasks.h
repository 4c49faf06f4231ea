// Units of modem work that the SMS driver's worker runs one at a time.
#pragma once

#include "notify/sms/smstypes.h"

#include <QString>

#include <cstdint>

enum TTaskKind : std::uint8_t {
    tkSend = 1,          // send the message of the task's item
    tkServiceCentre = 2, // set the service-centre number (TextArg)
    tkDelete = 3,        // delete the message at IntArg
    tkList = 4,          // list the messages of status IntArg into Reply
    tkRead = 5,          // read the message at Index into Reply
    tkSaveSettings = 6,
};

struct TBaseTask
{
    explicit TBaseTask(std::uint8_t kind, bool awaited) : Kind(kind), Awaited(awaited) {}
    virtual ~TBaseTask() = default;

    std::uint8_t Kind;
    bool Awaited; // a caller waits for it
    bool Result = false;
    bool Done = false;
    bool Started = false; // the worker has taken it (guarded by the driver's task lock)
};

struct TAT_CMGS_Task : TBaseTask
{
    explicit TAT_CMGS_Task(bool awaited = true) : TBaseTask(tkSend, awaited) {}
    TSMSItem Item; // Phone, Text and PhoneStyle give the message
};

struct TAT_CMGR_Task : TBaseTask
{
    explicit TAT_CMGR_Task(int index, bool awaited = false)
        : TBaseTask(tkRead, awaited), Index(index)
    {
    }
    int Index;
    QString Reply;
    TSMSItem Item;
};

// Kinds 2, 3, 4 and 6, with their argument.
struct TArgTask : TBaseTask
{
    TArgTask(std::uint8_t kind, bool awaited) : TBaseTask(kind, awaited) {}
    int IntArg = 0;
    QString TextArg;
    QString Reply;
};
