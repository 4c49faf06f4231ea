// Writing a registered device: the Devicestation row of RegDevice, its module
// rows and the rows built from the registration job's lists, all inside one
// transaction on one connection. The new device's id is read back on that
// connection, and the module rows are written before the property rows are
// built, so a property row of a module finds its module id on the first
// registration just as it does on a renewal.
#pragma once

#include <QString>
#include <QStringList>

class TDbConnection;

struct TRegistrationRows
{
    QString Address;   // installation address
    int SubAreaId = 0; // head-end room (nm_SubArea.SubAreaId)
    int Mode = 2;      // 1 class one, 2 class two
    // What the registration job read; a list whose step did not run or did
    // not complete is passed empty.
    QStringList ModuleLines;
    QStringList TrapLines;
    QStringList MulticastLines;
    QStringList AnalogLines;
    QStringList DiscreteLines;
    // A head-end row (forced registration of a class-one device).
    bool HeadEnd = false;
    QString HeadEndIP;
    QString HeadEndName;
    QString HeadEndAddress;
};

// Where a registration stopped; each builder step has its own message in the
// registration forms.
enum class TRegistrationStep {
    None,
    TrapTable,
    Multicast,
    Analog,
    Discrete,
    HeadEnd,
    Write, // a statement, the transaction or the connection failed
};

struct TRegistrationResult
{
    bool Ok = false;
    qint64 DeviceId = 0;
    TRegistrationStep FailedStep = TRegistrationStep::None;
    QString Error; // the engine's text of a Write failure
};

// One module registry line "index,label;English label,table" split into its
// moduleinfo columns. False for a line without its two commas.
struct TModuleRow
{
    QString Index;
    QString Name;
    QString NameE;
    QString TableName;
};
bool ParseModuleLine(const QString& line, TModuleRow& row);

// Writes the registration; on any failure rolls every row back and says where.
TRegistrationResult WriteRegistration(TDbConnection& connection, TRegistrationRows rows);
