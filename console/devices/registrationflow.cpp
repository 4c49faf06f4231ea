/*
 * Runs a device's registration reads behind the wait window, then writes the rows they produced
 * with either registration form's message texts. RunRegistrationReads clears the lists of its
 * steps and hands them to TStepwiseRegistration, which runs each read as its own register job and
 * the remaining steps together. RegistrationRowsFromJob copies the filled global lists into rows,
 * and WriteDeviceRegistration commits those rows and reports the outcome. The global lists and
 * JobResult are the state these calls share, so the reads must end before the rows are taken.
 */
#include "console/devices/registrationflow.h"

#include "console/consoleui.h"
#include "console/oplog.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"
#include "core/db/dmconnect.h"
#include "core/jobs/jobsteps.h"
#include "core/jobs/jobthreads.h"

#include <memory>

namespace {

// Maps a read step to the global list it fills. Statement steps and unknown values get null, which
// is how Execute tells reads from the rest.
QStringList* ListOfStep(int step)
{
    switch (step) {
    case StepIdent:
        return &IdentList;
    case StepModules:
        return &ModuleList;
    case StepTrapTable:
        return &TrapTableList;
    case StepMulticast:
        return &MulticastList;
    case StepAnalogRows:
        return &AnalogPropertyList;
    case StepDiscreteRows:
        return &DiscretePropertyList;
    default:
        return nullptr;
    }
}

// The register job one read at a time, so a read that fails half-way
// leaves no partial list behind; the statement steps that follow the reads
// run together as one job, as they expect.
class TStepwiseRegistration : public TJobThreadDevice
{
public:
    explicit TStepwiseRegistration(QList<int> steps) : Steps(std::move(steps)) {}
    void Execute() override
    {
        bool failed = false;
        QList<int> rest;
        for (int step : Steps) {
            QStringList* list = ListOfStep(step);
            if (!list) {
                // Steps without a list run after all reads, in their own relative order, wherever
                // they stood in Steps.
                rest << step;
                continue;
            }
            // Once a read has failed, every later read is skipped and its list emptied.
            if (failed) {
                list->clear();
                continue;
            }
            // Each read is a separate register job with only its own step flag set. For example,
            // steps {Modules, TrapTable, Analog} with TrapTable failing leave ModuleList filled
            // and TrapTableList and AnalogPropertyList empty.
            failed = !RunSteps({step});
            if (failed)
                list->clear();
        }
        // After a failed read, the statement steps are never run.
        if (!failed && !rest.isEmpty())
            failed = !RunSteps(rest);
        // No step flag is left for the next job, and this JobResult replaces the one the last
        // RunSteps left.
        ThreadInfo.ClearSteps();
        JobResult = !failed;
    }

private:
    static bool RunSteps(const QList<int>& steps)
    {
        ThreadInfo.ClearSteps();
        for (int step : steps)
            ThreadInfo.Step(step) = 1;
        RunRegisterJob();
        return JobResult;
    }

    QList<int> Steps;
};

} // namespace

const TRegistrationTexts ManualRegistrationTexts{
    "TFrmTownMan_get_trap_falied",
    "TFrmTownMan_get_brocast_falied",
    "TFrmManualSearch_Get_analog_failed",
    "TFrmManualSearch_get_Discrete_failed",
    "syslog_FrmManualSearch_device_add_failed",
    "TFrmManualSearch_device_add_failed",
    "设备添加不成功",
    "syslog_FrmManualSearch_device_add_ok",
    "TFrmManualSearch_device_add_ok",
    "设备添加成功",
};

// The success message keeps the key the language files know it by.
const TRegistrationTexts ForcedRegistrationTexts{
    "TFrmForceSearch_GET_TRAP_FAILD",
    "TFrmForceSearch_GET_BRODCAST_FAILD",
    "TFrmForceSearch_GETAnalog_FAILD",
    "TFrmForceSearch_GETDiscrete_FAILD",
    "syslog_TFrmForceSearch_adddevice_failed",
    "TFrmForceSearch_DEVICE_ADD_FAILD",
    "设备添加失败",
    "syslog_TFrmForceSearch_adddevice_successful",
    "TFrmForceSearch_ADD_DEVICE_FAILD",
    "设备添加成功",
};

bool RunRegistrationReads(const QString& waitText, const QList<int>& steps)
{
    // The lists start empty whatever the job then does with them.
    for (int step : steps)
        if (QStringList* list = ListOfStep(step))
            list->clear();
    RunJobThread(JobWaitText(waitText), std::make_unique<TStepwiseRegistration>(steps));
    // JobResult here is the value Execute set at its end.
    return JobResult;
}

QList<int> RegistrationSteps(int mode)
{
    // The reads run in this order. Mode 1 gives five steps: Modules, TrapTable, Multicast, Analog,
    // Discrete. Any other mode gives four, without Multicast.
    QList<int> steps{StepModules, StepTrapTable};
    if (mode == 1)
        steps << StepMulticast;
    steps << StepAnalogRows << StepDiscreteRows;
    return steps;
}

TRegistrationRows RegistrationRowsFromJob(const QString& address, int roomId, int mode)
{
    TRegistrationRows rows;
    rows.Address = address;
    rows.SubAreaId = roomId;
    rows.Mode = mode;
    rows.ModuleLines = ModuleList;
    rows.TrapLines = TrapTableList;
    // For modes other than 1 the multicast rows are empty, even if MulticastList still holds
    // lines.
    rows.MulticastLines = mode == 1 ? MulticastList : QStringList();
    rows.AnalogLines = AnalogPropertyList;
    rows.DiscreteLines = DiscretePropertyList;
    return rows;
}

bool WriteDeviceRegistration(const TRegistrationRows& rows, const TRegistrationTexts& texts,
                             const QString& deviceName)
{
    const TRegistrationResult r = WriteRegistration(DMConnect->connHFC, rows);
    if (r.Ok) {
        WriteOperatorEvent(QLatin1String(texts.OkLogKey), QStringLiteral("%s添加设备%s成功"),
                           deviceName);
        SayUserMessage(QLatin1String(texts.OkKey), QString::fromUtf8(texts.OkDefault));
        ExistDeviceReload = true;
        SpecialDeviceReload = true;
        return true;
    }
    // A failure in one of these four parts shows only its own message, with no operator event and
    // no log line.
    switch (r.FailedStep) {
    case TRegistrationStep::TrapTable:
        SayUserMessage(QLatin1String(texts.TrapKey), QStringLiteral("提取Trap信息失败"));
        return false;
    case TRegistrationStep::Multicast:
        SayUserMessage(QLatin1String(texts.MulticastKey), QStringLiteral("提取组播信息失败"));
        return false;
    case TRegistrationStep::Analog:
        SayUserMessage(QLatin1String(texts.AnalogKey), QStringLiteral("提取属性信息失败"));
        return false;
    case TRegistrationStep::Discrete:
        SayUserMessage(QLatin1String(texts.DiscreteKey), QStringLiteral("提取离散信息失败"));
        return false;
    default:
        break;
    }
    // Any other failure, including one with no named step, records the operator event, shows the
    // general failure text and writes r.Error to the log.
    WriteOperatorEvent(QLatin1String(texts.FailedLogKey), QStringLiteral("%s添加设备%s失败"),
                       deviceName);
    SayUserMessage(QLatin1String(texts.FailedKey), QString::fromUtf8(texts.FailedDefault));
    WriteLog(r.Error, QStringLiteral("SearchDeviceFrm_CommitTrans"));
    return false;
}
