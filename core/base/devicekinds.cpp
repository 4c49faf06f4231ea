/*
 * Answers family questions by the numeric kind code alone. The model argument is read only by
 * IsOaSpecialModel, which also needs kind 11 and a marker somewhere in the model text. Every
 * closed-family test returns false whatever it is given.
 */
#include "core/base/devicekinds.h"

#include <QStringList>

bool IsOtdDevice(int kind, const QString&)
{
    return kind == 6;
}
bool IsOtxDevice(int kind, const QString&)
{
    return kind == 7;
}
bool IsDorDevice(int kind, const QString&)
{
    return kind == 9;
}
bool IsOaDevice(int kind, const QString&)
{
    return kind == 11;
}

bool IsOaSpecialModel(int kind, const QString& model)
{
    if (kind != 11)
        return false;
    // Upper-casing first makes the match case-insensitive, and any position counts: "x-kwj-2"
    // matches.
    const QString upper = model.toUpper();
    for (const char* mark : {"KWJ", "XQP", "ZUC", "QNB-350D"})
        if (upper.contains(QLatin1String(mark)))
            return true;
    return false;
}

// The closed families: their panels, readers and forms stay in the program,
// these answers keep them out of reach.
bool IsOtdPlatform(int, const QString&)
{
    return false;
}
bool IsOtdMachineModel()
{
    return false;
}
bool IsUporPlatform(int, const QString&)
{
    return false;
}
bool IsFnModelA(const QString&)
{
    return false;
}
bool IsFnModelB(const QString&)
{
    return false;
}
bool IsAddDevice(int, const QString&)
{
    return false;
}
bool IsSpecialMibModel()
{
    return false;
}
