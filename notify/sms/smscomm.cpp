#include "notify/sms/smscomm.h"

#include "notify/sms/pducodec.h"
#include "notify/sms/phonenumber.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <chrono>

namespace {

// The driver whose event the current thread is raising, if any.
thread_local const TSMSComm* tInEvent = nullptr;

// A pending deletion that keeps failing is dropped after this many tries, so
// a broken store entry cannot hold the task list up for ever.
constexpr int kDeletionTries = 3;
constexpr int kPendingDeletionLimit = 40;

bool OnUiThread()
{
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TSMSComm::TSMSComm()
{
    link_.ShouldStop = [this] { return closing_.load() || closingModem_.load(); };
    link_.OnIncoming = [this](int index) { QueueRead(index); };
    worker_ = std::thread([this] { WorkerRun(); });
    workerId_ = worker_.get_id();
}

TSMSComm::~TSMSComm()
{
    closing_ = true;
    port_.CancelIo();
    SetModemSignal(true);
    if (worker_.joinable())
        worker_.join();
    active_ = false;
    FailQueuedTasks();
    // Senders still waiting leave on closing_; none may outlive the driver.
    while (waiters_.load() > 0) {
        taskDone_.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard port(portLock_);
    port_.Close();
}

template <typename Fn> void TSMSComm::RaiseEvent(Fn&& raise)
{
    const TSMSComm* outer = tInEvent;
    tInEvent = this;
    try {
        raise();
    } catch (...) {
        tInEvent = outer;
        throw;
    }
    tInEvent = outer;
}

bool TSMSComm::InEventOfThisThread() const
{
    return tInEvent == this || std::this_thread::get_id() == workerId_;
}

int TSMSComm::CurrentHour() const
{
    return hourSource_ ? hourSource_() : QTime::currentTime().hour();
}

void TSMSComm::SetModemSignal(bool on)
{
    {
        std::lock_guard lock(signalLock_);
        modemOpenSignal_ = on;
    }
    signalChanged_.notify_all();
}

// ---- opening and closing ----

void TSMSComm::SetActive(bool value)
{
    if (value == active_)
        return;
    if (value == port_.Connected())
        return;
    if (port_.Connected())
        CloseModem();
    else
        active_ = OpenModem();
}

bool TSMSComm::OpenModem()
{
    active_ = false;
    SetModemSignal(false);
    if (OnBeforeOpenModem)
        RaiseEvent([&] { OnBeforeOpenModem(); });

    std::lock_guard port(portLock_);
    port_.Close();
    try {
        port_.Open();
    } catch (...) {
        FailQueuedTasks();
        throw;
    }
    bool initialised = false;
    for (int attempt = 0; attempt < link_.Timings.InitAttempts && !initialised; ++attempt) {
        if (closing_)
            break;
        initialised = link_.Initialise();
    }
    if (!initialised) {
        port_.Close();
        FailQueuedTasks();
        return false;
    }
    active_ = true;
    ListAndProcess();
    if (OnAfterOpenModem)
        RaiseEvent([&] { OnAfterOpenModem(); });
    SetModemSignal(true);
    return true;
}

void TSMSComm::CloseModem()
{
    SetModemSignal(false);
    closingModem_ = true;
    port_.CancelIo();
    {
        std::lock_guard port(portLock_);
        port_.Close();
        active_ = false;
        closingModem_ = false;
    }
    FailQueuedTasks();
}

// ---- tasks ----

bool TSMSComm::InsertTask(std::shared_ptr<TBaseTask> task, int position)
{
    if (!task)
        return false;
    std::lock_guard lock(taskLock_);
    if (position == -1) {
        tasks_.push_back(std::move(task));
        return true;
    }
    if (position < 0 || position > int(tasks_.size()))
        return false;
    tasks_.insert(tasks_.begin() + position, std::move(task));
    return true;
}

int TSMSComm::TaskCount() const
{
    std::lock_guard lock(taskLock_);
    return int(tasks_.size());
}

QStringList TSMSComm::PendingDeletions() const
{
    std::lock_guard port(portLock_);
    return pendingDeletions_;
}

void TSMSComm::AddPendingDeletion(int index)
{
    std::lock_guard port(portLock_);
    const QString key = QString::number(index);
    if (!pendingDeletions_.contains(key))
        pendingDeletions_.append(key);
}

void TSMSComm::QueueRead(int index)
{
    // Always queued, whatever TaskCapacity says, and never awaited.
    InsertTask(std::make_shared<TAT_CMGR_Task>(index, false), 0);
}

void TSMSComm::FinishTask(TBaseTask& task, bool result)
{
    {
        std::lock_guard lock(taskLock_);
        task.Result = result;
        task.Done = true;
    }
    taskDone_.notify_all();
}

// Nothing runs queued work while the modem is closed: every waiting sender
// gets its failure now instead of waiting for ever.
void TSMSComm::FailQueuedTasks()
{
    std::deque<std::shared_ptr<TBaseTask>> dropped;
    {
        std::lock_guard lock(taskLock_);
        dropped.swap(tasks_);
        for (auto& task : dropped) {
            task->Result = false;
            task->Done = true;
        }
    }
    taskDone_.notify_all();
}

// ---- sending ----

bool TSMSComm::SendShortMessage(const QString& phone, const QString& text)
{
    return SendShortMessage(phone, text, destPhoneStyle_).Sent;
}

TSendOutcome TSMSComm::SendShortMessage(const QString& phone, const QString& text,
                                        TPhoneStyle phoneStyle)
{
    // Only a number the header carries unchanged: a padded or cut number
    // would reach someone else.
    const TPhoneCheck number = CheckPhoneNumber(phone, phoneStyle);
    if (!active_ || !number.Ok() || text.isEmpty())
        return {};
    TSMSItem item;
    item.Phone = number.Number;
    item.Text = text;
    item.Message = text;
    item.PhoneStyle = phoneStyle;

    if (InEventOfThisThread()) {
        const bool sent = SplitAndSend(item);
        return {sent, true};
    }

    ++waiters_;
    struct Leave
    {
        std::atomic<int>& count;
        ~Leave() { --count; }
    } leave{waiters_};
    auto task = std::make_shared<TAT_CMGS_Task>(true);
    task->Item = item;
    {
        std::lock_guard lock(taskLock_);
        const int capacity = taskCapacity_;
        if (capacity >= 1 && int(tasks_.size()) >= capacity)
            return {};
        // Checked under the lock: a close fails every task queued before it.
        if (!active_)
            return {};
        tasks_.push_front(task);
    }

    // The wait has a bound: newer sends go first, so an old one could
    // otherwise wait without end behind them.
    const TModemTimings& t = link_.Timings;
    const int parts = int(SplitMessage(text, MessageEncoding(text, encodeStyle_)).size());
    const auto limit = std::chrono::milliseconds(
        (long long)(parts + 1) * (t.PromptWait + t.SendResultWait + t.CommandPause));
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool pump = OnUiThread();
    std::unique_lock lock(taskLock_);
    while (!task->Done && !closing_) {
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        if (pump) {
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            lock.lock();
            taskDone_.wait_for(lock, std::chrono::milliseconds(5));
        } else {
            taskDone_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                              std::chrono::milliseconds(100)));
        }
    }
    if (task->Done)
        return {task->Result, task->Started};
    // Timed out or closing: a task not yet taken leaves the list.
    if (!task->Started)
        std::erase(tasks_, task);
    return {false, task->Started};
}

bool TSMSComm::SplitAndSend(TSMSItem item)
{
    std::lock_guard port(portLock_);
    const QString message = item.Message.isEmpty() ? item.Text : item.Message;
    // A text the 7-bit alphabet cannot carry goes out in UCS-2 as a whole.
    const TEncodeStyle encoding = MessageEncoding(message, encodeStyle_);
    const QStringList parts = SplitMessage(message, encoding);
    item.Message = message;
    item.PartCount = int(parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        item.Text = parts[i];
        item.PartIndex = i;
        item.Unsent = parts.mid(i).join(QString());
        item.Time = QDateTime::currentDateTime();
        if (OnBeforeSendSMS) {
            const TSMSItem copy = item;
            RaiseEvent([&] { OnBeforeSendSMS(copy); });
        }
        const bool ok =
            !closing_ && link_.SendPduPart(item.Phone, parts[i], item.PhoneStyle, encoding);
        item.Time = QDateTime::currentDateTime();
        if (OnAfterSendSMS) {
            const TSMSItem copy = item;
            RaiseEvent([&] { OnAfterSendSMS(copy, ok); });
        }
        if (!ok)
            return false;
    }
    return true;
}

// ---- listing ----

void TSMSComm::ProcessMessageList(const QString& reply)
{
    for (const QString& entry : SplitMessageList(reply)) {
        if (closing_ || closingModem_)
            break;
        TSMSItem item;
        if (!DecodeListEntry(entry, item))
            continue;
        if (item.Status == 1 && OnReceiveSMS) {
            const TSMSItem copy = item;
            RaiseEvent([&] { OnReceiveSMS(copy); });
        }
        link_.DeleteMessage(item.Index);
    }
    pendingDeletions_.clear();
    deletionFailures_.clear();
}

void TSMSComm::ListAndProcess()
{
    QString reply;
    if (link_.ListMessages(4, reply))
        ProcessMessageList(reply);
}

// ---- worker ----

void TSMSComm::WorkerRun()
{
    for (;;) {
        {
            std::unique_lock lock(signalLock_);
            signalChanged_.wait(lock, [this] { return modemOpenSignal_ || closing_; });
        }
        if (closing_)
            return;
        try {
            WorkerPass();
        } catch (...) {
            // A failure ends the pass only; the next pass goes on.
        }
    }
}

void TSMSComm::WorkerPass()
{
    std::lock_guard port(portLock_);
    {
        std::lock_guard lock(signalLock_);
        if (!modemOpenSignal_ || closing_)
            return;
    }
    // The port closed under the open modem (a new port name that would not
    // open): closed here too, so the worker does not spin on a signal that
    // nothing else clears and senders fail instead of waiting.
    if (!port_.Connected()) {
        ModemLost();
        return;
    }

    // An hour that has made a deletion due makes no second one: with a
    // 24-hour interval the next hour is this hour again, and every pass of it
    // would clear the store once more.
    const int hour = CurrentHour();
    if (hour != dueHour_)
        dueHour_ = -1;
    if (timingDelSMS_.TimingDelSMS() && hour == timingDelSMS_.NextDelHour() && dueHour_ < 0) {
        timingDelSMS_.SetNextDelHour((timingDelSMS_.NextDelHour() + timingDelSMS_.DelSMSInteval()) %
                                     24);
        deletionDue_ = true;
        dueHour_ = hour;
    }

    if (pendingDeletions_.size() >= kPendingDeletionLimit) {
        const QString first = pendingDeletions_.first();
        bool ok = false;
        const int index = first.toInt(&ok);
        // Deleted, not an index at all, or failed too often: off the list.
        if (!ok || link_.DeleteMessage(index) || ++deletionFailures_[first] >= kDeletionTries) {
            pendingDeletions_.removeFirst();
            deletionFailures_.erase(first);
        }
        return;
    }

    std::shared_ptr<TBaseTask> task;
    {
        std::lock_guard lock(taskLock_);
        if (!tasks_.empty()) {
            task = tasks_.front();
            tasks_.pop_front();
            task->Started = true;
        }
    }
    if (task) {
        bool result = false;
        try {
            RunTask(*task);
            result = task->Result;
        } catch (...) {
            result = false;
        }
        FinishTask(*task, result);
        return;
    }

    if (deletionDue_) {
        deletionDue_ = false;
        // The station's beep is left out: a worker thread has no speaker.
        if (OnBeforeTimingDelSMS)
            RaiseEvent([&] { OnBeforeTimingDelSMS(); });
        ListAndProcess();
        if (OnAfterTimingDelSMS)
            RaiseEvent([&] { OnAfterTimingDelSMS(); });
        return;
    }

    link_.IdleRead();
    // A port that went away is closed, so the next send opens it again.
    if (port_.Lost()) {
        port_.Close();
        ModemLost();
    }
}

void TSMSComm::ModemLost()
{
    active_ = false;
    SetModemSignal(false);
    FailQueuedTasks();
}

void TSMSComm::RunTask(TBaseTask& task)
{
    switch (task.Kind) {
    case tkSend: {
        auto& send = static_cast<TAT_CMGS_Task&>(task);
        task.Result = SplitAndSend(send.Item);
        break;
    }
    case tkServiceCentre:
        task.Result = link_.SetServiceCentre(static_cast<TArgTask&>(task).TextArg);
        break;
    case tkDelete:
        task.Result = link_.DeleteMessage(static_cast<TArgTask&>(task).IntArg);
        break;
    case tkList: {
        auto& list = static_cast<TArgTask&>(task);
        task.Result = link_.ListMessages(list.IntArg, list.Reply);
        break;
    }
    case tkRead: {
        auto& read = static_cast<TAT_CMGR_Task&>(task);
        task.Result = link_.ReadMessage(read.Index, read.Reply);
        if (task.Result && DecodeReadReply(read.Reply, read.Index, read.Item)) {
            if (!task.Awaited && read.Item.Status == 1 && OnReceiveSMS) {
                const TSMSItem copy = read.Item;
                RaiseEvent([&] { OnReceiveSMS(copy); });
            }
            AddPendingDeletion(read.Index);
        }
        break;
    }
    case tkSaveSettings:
        task.Result = link_.SaveSettings();
        break;
    default:
        task.Result = false;
        break;
    }
}
