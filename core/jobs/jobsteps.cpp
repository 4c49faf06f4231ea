/*
 * Runs the register, get and set jobs as ordered lists of numbered steps. Each job gives its list
 * and a step function to Dispatch, which runs only the steps whose flag is set in ThreadInfo and
 * clears each flag before its step runs. Dispatch stops at the first step that fails, leaving
 * JobResult false, and the guard then clears the flags of the steps not reached. Steps read
 * ThreadInfo's community and host and fill shared lists, many of which are emptied here before
 * they are read again.
 */
#include "core/jobs/jobsteps.h"

#include "core/base/devicekinds.h"
#include "core/base/globals.h"
#include "core/devices/collectors.h"
#include "core/devices/commongroups.h"
#include "core/devices/familytables.h"
#include "core/devices/moduleregistry.h"
#include "core/devices/propertytables.h"
#include "core/devices/rowreaders.h"
#include "core/jobs/regsql.h"
#include "core/jobs/statementlines.h"
#include "core/snmp/devicebase.h"
#include "core/snmp/setjob.h"

#include <functional>

namespace {

using Collector = bool (*)(const QString&, const QString&, QStringList&);

// Clears every flag of a dispatcher's group when the job ends, however it ends.
class StepGroupGuard
{
public:
    // Holds a reference only. The callers' lists are function statics, so they outlive the guard.
    explicit StepGroupGuard(const QList<int>& steps) : Steps(steps) {}
    ~StepGroupGuard()
    {
        // Also runs after a failed step or an exception, so flags of steps not reached do not
        // carry over into the next job.
        for (int step : Steps)
            ThreadInfo.Step(step) = 0;
    }
    StepGroupGuard(const StepGroupGuard&) = delete;
    StepGroupGuard& operator=(const StepGroupGuard&) = delete;

private:
    const QList<int>& Steps;
};

// Runs the steps whose flags are set, in order, until one fails.
void Dispatch(const QList<int>& steps, const std::function<bool(int)>& runStep)
{
    // Set false first, so a failing step or an exception leaves the job failed.
    JobResult = false;
    StepGroupGuard guard(steps);
    for (int step : steps) {
        if (!ThreadInfo.StepSet(step))
            continue;
        ThreadInfo.Step(step) = 0;
        if (!runStep(step))
            return;
    }
    JobResult = true;
}

// Collectors take community before host, the reverse of GetOidValue's order in ReadInto.
bool Collect(Collector collector, QStringList& list)
{
    return collector(ThreadInfo.Community, ThreadInfo.Host, list);
}

bool ReadInto(const QString& oid, QString& text)
{
    return GetOidValue(oid, ThreadInfo.Community, ThreadInfo.Host, text);
}

// Step numbers without a case count as success, so Dispatch goes on past them.
bool RegisterStep(int step)
{
    const QString& community = ThreadInfo.Community;
    const QString& host = ThreadInfo.Host;
    switch (step) {
    case StepIdent:
        return ReadCommonIdent(community, host, IdentList);
    case StepModules:
        // Emptied first, so no rows of an earlier job stay when this read adds fewer.
        ModuleList.clear();
        return ReadModuleRegistry(ThreadInfo.SortIndex, community, ThreadInfo.Model,
                                  ThreadInfo.Mode, host, ModuleList);
    case StepTrapTable:
        TrapTableList.clear();
        return TCommonAgentTrapTable().Read(community, host, TrapTableList);
    case StepMulticast:
        MulticastList.clear();
        return TCommonMulticastAddressTable().Read(community, host, MulticastList);
    case StepAnalogRows:
        AnalogPropertyList.clear();
        return TAnalogPropertyTable().ReadAll(community, host, AnalogPropertyList);
    case StepDiscreteRows:
        DiscretePropertyList.clear();
        return TDiscretePropertyTable().ReadAll(community, host, DiscretePropertyList);
    // Uses whatever AnalogPropertyList holds. If StepAnalogRows was not flagged, that is the
    // previous job's rows. The statements are appended even when the rebuild fails, and ok alone
    // decides whether the job goes on.
    case StepAnalogSql: {
        SqlStatementList statements;
        const bool ok =
            RebuildAnalogPropertySql(ThreadInfo.DeviceId, AnalogPropertyList, statements);
        RegisterSqlList << StatementsToLines(statements);
        return ok;
    }
    case StepDiscreteSql: {
        SqlStatementList statements;
        const bool ok =
            UpdateDiscretePropertySql(ThreadInfo.DeviceId, DiscretePropertyList, statements);
        RegisterSqlList << StatementsToLines(statements);
        return ok;
    }
    default:
        return true;
    }
}

// Each family step chains its reads with &&, so the first failing read skips the rest. Lists
// filled before that failure keep what was read.
bool GetStep(int step)
{
    const QString temperature = devices::InternalTemperatureOid();
    switch (step) {
    case StepPlatformCommon:
        IdentList.clear();
        return TOtd_JBM_2400().ReadAdminGroup(ThreadInfo.Community, ThreadInfo.Host, IdentList);
    case StepCommonGroup1:
        IdentList.clear();
        return Collect(ReadCommonAdminGroup, IdentList);
    case StepCommonGroup2:
        CommonGroup2List.clear();
        return Collect(ReadCommonBackoffGroup, CommonGroup2List);
    case StepCommonGroup3:
        CommonGroup3List.clear();
        return Collect(ReadCommonRfGroup, CommonGroup3List);
    // The platform test picks which module collector fills DeviceTableList1.
    case StepOtd:
        return ReadInto(temperature, ThreadInfo.Result1) &&
               Collect(IsOtdPlatform(ThreadInfo.SortIndex, ThreadInfo.Model)
                           ? CollectOtdPlatformModules
                           : CollectOtdModules,
                       DeviceTableList1) &&
               Collect(CollectOtdFans, DeviceTableList2) &&
               Collect(CollectOtdDCPower, DeviceTableList3);
    case StepOtx:
        return ReadInto(temperature, ThreadInfo.Result1) &&
               Collect(CollectOtxModules, DeviceTableList1) &&
               Collect(CollectOtxFans, DeviceTableList2) &&
               Collect(CollectOtxDCPower, DeviceTableList3);
    case StepUpor:
        return ReadInto(temperature, ThreadInfo.Result1) &&
               ReadInto(devices::UporStatusOid(), ThreadInfo.Result2) &&
               Collect(CollectUporModules, DeviceTableList1) &&
               Collect(CollectUporDCPower, DeviceTableList2);
    // Unlike the other families, the temperature goes into Result2 here. Only temperature, inputs
    // and DC power decide success.
    case StepDor:
        if (!(ReadInto(temperature, ThreadInfo.Result2) &&
              Collect(CollectDorInputs, DeviceTableList1) &&
              Collect(CollectDorDCPower, DeviceTableList3)))
            return false;
        // Outputs and return paths are shown when read; their failure does
        // not fail the job.
        Collect(CollectDorOutputs, DeviceTableList2);
        // The return value is ignored, as it is for the outputs above.
        Collect(CollectDorReturns, DeviceTableList4);
        return true;
    // Refreshes only the outputs, without the rest of the family's reads.
    case StepDorOutputs:
        return Collect(CollectDorOutputs, DeviceTableList2);
    case StepOa:
        return Collect(CollectOaPumps, DeviceTableList1) &&
               Collect(CollectOaDCPower, DeviceTableList2) &&
               Collect(CollectOaScalars, DeviceTableList3) && Collect(CollectOaExtra, OaExtraList);
    case StepFn:
        return Collect(CollectFnReturnLasers, DeviceTableList1) &&
               Collect(CollectFnOpticalReceivers, DeviceTableList2) &&
               Collect(CollectFnRFPorts, DeviceTableList3) &&
               Collect(CollectFnDCPower, DeviceTableList4) &&
               Collect(CollectFnABSwitches, DeviceTableList5) &&
               Collect(CollectFnRFActive, FnRFActiveList) &&
               Collect(CollectFnScalars, FnScalarList);
    case StepFnRFPorts:
        return Collect(CollectFnRFPorts, DeviceTableList3);
    case StepAdd:
        return Collect(CollectAddRFPorts, DeviceTableList1) &&
               Collect(CollectAddDCPower, DeviceTableList2) &&
               Collect(CollectAddScalars, DeviceTableList3) &&
               Collect(CollectAddRFSettings, DeviceTableList4);
    // Reads only the RF ports and RF settings of the full StepAdd reads.
    case StepAddPart:
        return Collect(CollectAddRFPorts, DeviceTableList1) &&
               Collect(CollectAddRFSettings, DeviceTableList4);
    case StepOc:
        return Collect(CollectOcInputs, DeviceTableList1) &&
               Collect(CollectOcOutputs, DeviceTableList2) &&
               Collect(CollectOcSwitches, DeviceTableList3) &&
               Collect(CollectOcDCPower, DeviceTableList4) &&
               Collect(CollectOcScalars, DeviceTableList5);
    case StepOsw:
        return Collect(CollectOpticalSwitch, DeviceTableList1);
    case StepRFsw:
        return Collect(CollectRFSwitch, DeviceTableList1);
    default:
        return true;
    }
}

// Hands SetJobList to the plain or the MAC variant of the set runner.
bool SetStep(int step)
{
    switch (step) {
    case StepSetList:
        return RunSetJobList(SetJobList);
    case StepSetListMac:
        return RunSetJobListMac(SetJobList);
    default:
        return true;
    }
}

} // namespace

// The list's order is the run order: rows are read before the statement steps that use them.
const QList<int>& RegisterJobSteps()
{
    static const QList<int> steps{StepIdent,      StepModules,      StepTrapTable, StepMulticast,
                                  StepAnalogRows, StepDiscreteRows, StepAnalogSql, StepDiscreteSql};
    return steps;
}

const QList<int>& GetJobSteps()
{
    static const QList<int> steps{StepPlatformCommon,
                                  StepCommonGroup1,
                                  StepCommonGroup2,
                                  StepCommonGroup3,
                                  StepOtd,
                                  StepOtx,
                                  StepUpor,
                                  StepDor,
                                  StepDorOutputs,
                                  StepOa,
                                  StepFn,
                                  StepFnRFPorts,
                                  StepAdd,
                                  StepAddPart,
                                  StepOc,
                                  StepOsw,
                                  StepRFsw};
    return steps;
}

const QList<int>& SetJobSteps()
{
    static const QList<int> steps{StepSetList, StepSetListMac};
    return steps;
}

bool ReadCommonIdent(const QString& community, const QString& host, QStringList& list)
{
    return TFrmCommonIdent().ReadIdent(community, host, list);
}

// The list is emptied only when a statement step runs. With neither flagged, RegisterSqlList keeps
// its earlier content.
void RunRegisterJob()
{
    // Emptied before the first of the two statement steps that runs, so the
    // list holds the statements of this job only.
    bool emptied = false;
    Dispatch(RegisterJobSteps(), [&emptied](int step) {
        if ((step == StepAnalogSql || step == StepDiscreteSql) && !emptied) {
            RegisterSqlList.clear();
            emptied = true;
        }
        return RegisterStep(step);
    });
}

// GetStep runs every flagged family step in GetJobSteps order, so flagging two families fills the
// shared lists twice, the later one last.
void RunGetJob()
{
    Dispatch(GetJobSteps(), GetStep);
}

void RunSetJob()
{
    Dispatch(SetJobSteps(), SetStep);
}
