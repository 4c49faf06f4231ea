// Which device family a device belongs to, by kind code and model. These
// tests are the one switch for each family: the closed families answer no.
#pragma once

#include <QString>

bool IsOtdDevice(int kind, const QString& model);
bool IsOtxDevice(int kind, const QString& model);
bool IsDorDevice(int kind, const QString& model);
bool IsOaDevice(int kind, const QString& model);
bool IsOaSpecialModel(int kind, const QString& model);

// Closed families.
bool IsOtdPlatform(int kind, const QString& model);
bool IsOtdMachineModel();
bool IsUporPlatform(int kind, const QString& model);
bool IsFnModelA(const QString& model);
bool IsFnModelB(const QString& model);
bool IsAddDevice(int kind, const QString& model);
bool IsSpecialMibModel();
