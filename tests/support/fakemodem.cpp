/*
 * Plays a GSM modem on the master side of a pseudo-terminal, answering in numeric result codes:
 * "0" for OK and "4" for ERROR. A worker thread, started last in the constructor, reads bytes and
 * splits them into command lines at CR. After an AT+CMGS prompt it instead gathers a PDU up to
 * Ctrl-Z; Handle and HandlePdu then answer through Reply. Recorded commands, submits, the store,
 * the send counter and the master fd are shared with the test thread under lock_, and changed_
 * wakes WaitForCommand and Vanish. The behaviour atomics are read at each command, so a test may
 * change them mid-exchange.
 */
#include "tests/support/fakemodem.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The length the modem reports: the PDU without its service-centre part.
int TpduLength(const QString& pdu)
{
    // The first octet counts the service-centre octets. Example: 60 hex digits with "07" in front
    // gives 30 - 1 - 7 = 22.
    return int(pdu.size() / 2) - 1 - pdu.left(2).toInt(nullptr, 16);
}

} // namespace

FakeModem::FakeModem()
{
    // If any step fails, no thread starts and slavePath_ stays empty; the destructor copes with
    // both.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return;
    slavePath_ = QString::fromLocal8Bit(::ptsname(master_));
    // Held open so the line stays up while the driver closes and reopens it.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    // Raw on both sides until the driver sets its own line settings.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

FakeModem::~FakeModem()
{
    // Run checks stop_ at least every 20 ms of polling, so the join returns promptly. The fds are
    // closed only after the join, so the thread never uses a closed fd.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void FakeModem::Store(int index, const FakeStoredSms& sms)
{
    std::lock_guard lock(lock_);
    store_[index] = sms;
}

void FakeModem::SetOnSubmit(std::function<void(const FakeSubmit&)> handler)
{
    std::lock_guard lock(lock_);
    onSubmit_ = std::move(handler);
}

std::set<int> FakeModem::StoredIndexes() const
{
    std::lock_guard lock(lock_);
    std::set<int> out;
    for (const auto& [index, sms] : store_)
        out.insert(index);
    return out;
}

void FakeModem::SendUnsolicited(const QByteArray& bytes)
{
    // Writes from the caller's thread, so these bytes may land between parts of an answer the
    // modem thread is writing.
    Reply(bytes);
}

void FakeModem::Vanish()
{
    // The modem's own thread closes its side, so it never polls a closed fd.
    vanish_ = true;
    // Returns after at most 5 s even if Run has not yet closed the master side.
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return master_ < 0; });
}

QStringList FakeModem::Commands() const
{
    std::lock_guard lock(lock_);
    return commands_;
}

std::vector<FakeSubmit> FakeModem::Submits() const
{
    std::lock_guard lock(lock_);
    return submits_;
}

int FakeModem::CountCommands(const QString& prefix) const
{
    std::lock_guard lock(lock_);
    int n = 0;
    for (const QString& c : commands_)
        n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

bool FakeModem::WaitForCommand(const QString& prefix, int count,
                               std::chrono::milliseconds limit) const
{
    std::unique_lock lock(lock_);
    // The predicate is recounted on each wake-up; the result is false if the limit passes with
    // fewer than count matches.
    return changed_.wait_for(lock, limit, [&] {
        int n = 0;
        for (const QString& c : commands_)
            n += c.startsWith(prefix) ? 1 : 0;
        return n >= count;
    });
}

void FakeModem::Reply(const QByteArray& bytes)
{
    int fd;
    {
        std::lock_guard lock(lock_);
        // The fd is read under the lock because Run sets it to -1 when vanishing.
        fd = master_;
    }
    if (fd < 0 || bytes.isEmpty())
        return;
    qsizetype done = 0;
    // Partial writes advance done. EAGAIN, EINTR or a zero write waits 1 ms and retries; any other
    // error drops the rest.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        else
            ::usleep(1000);
    }
}

void FakeModem::Run()
{
    while (!stop_) {
        int fd;
        {
            std::lock_guard lock(lock_);
            if (vanish_ && master_ >= 0) {
                // The port's name goes with the master side; the slave side
                // stays held until the modem is destroyed, so the system
                // cannot give the same name to a terminal of a test running
                // beside this one while the driver still tries to reopen it.
                ::close(master_);
                master_ = -1;
                changed_.notify_all();
            }
            fd = master_;
        }
        // Once the master side has vanished, the thread only idles until stop_.
        if (fd < 0) {
            ::usleep(10000);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        // On hang-up, poll returns at once; the 10 ms sleep keeps the loop from spinning.
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) {
            if (p.revents & (POLLHUP | POLLERR))
                ::usleep(10000);
            continue;
        }
        char buf[512];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            continue;
        // pending_ survives between reads, so a line or PDU split across reads is joined. Inside a
        // PDU, CR and LF are kept as data; byte 26 (Ctrl-Z) ends it.
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (inPdu_) {
                if (c == 26) {
                    HandlePdu(pending_);
                    pending_.clear();
                    inPdu_ = false;
                } else {
                    pending_.append(c);
                }
                continue;
            }
            if (c == '\r') {
                Handle(pending_);
                pending_.clear();
            } else if (c != '\n') {
                pending_.append(c);
            }
        }
    }
}

void FakeModem::Handle(const QByteArray& line)
{
    // Blank lines, such as the gap between CR and LF, are neither recorded nor answered.
    const QString command = QString::fromLatin1(line).trimmed();
    if (command.isEmpty())
        return;
    {
        std::lock_guard lock(lock_);
        commands_.append(command);
    }
    changed_.notify_all();
    if (Silent)
        return;
    if (FailInit && !command.startsWith(QLatin1String("AT+CMGS"))) {
        // A modem that refuses its set-up answers every command with ERROR,
        // so a late answer to an earlier command cannot pass for OK.
        Reply("4\r");
    } else if (command.startsWith(QLatin1String("AT+CMGS="))) {
        int count;
        {
            std::lock_guard lock(lock_);
            count = sendCount_;
            // The text after "AT+CMGS=" is the announced length; toInt gives 0 if it is not a
            // number.
            announced_ = command.mid(8).toInt();
        }
        // The prompt-less send still advances sendCount_. With NoPromptAtSend 0, the next PDU is
        // numbered 1.
        if (NoPromptAtSend == count) {
            std::lock_guard lock(lock_);
            ++sendCount_;
            return;
        }
        // Set before the prompt goes out, so bytes sent right after "> " are taken as PDU.
        inPdu_ = true;
        Reply("\r\n> ");
    } else if (command.startsWith(QLatin1String("AT+CMGL="))) {
        QByteArray reply;
        {
            std::lock_guard lock(lock_);
            for (const auto& [index, sms] : store_)
                reply += "+CMGL: " + QByteArray::number(index) + "," +
                         QByteArray::number(sms.Status) + ",," +
                         QByteArray::number(TpduLength(sms.Pdu)) + "\r\n" + sms.Pdu.toLatin1() +
                         "\r\n";
        }
        // An empty store answers just "0\r"; otherwise the entries are followed by a blank line
        // before "0".
        Reply(reply + (reply.isEmpty() ? "0\r" : "\r\n0\r"));
    } else if (command.startsWith(QLatin1String("AT+CMGR="))) {
        const int index = command.mid(8).toInt();
        QByteArray reply;
        {
            std::lock_guard lock(lock_);
            auto it = store_.find(index);
            if (it != store_.end())
                reply = "+CMGR: " + QByteArray::number(it->second.Status) + ",," +
                        QByteArray::number(TpduLength(it->second.Pdu)) + "\r\n" +
                        it->second.Pdu.toLatin1() + "\r\n\r\n0\r";
        }
        // An index not in the store is answered "4".
        Reply(reply.isEmpty() ? QByteArray("4\r") : reply);
    } else if (command.startsWith(QLatin1String("AT+CMGD="))) {
        const int index = command.mid(8).toInt();
        // Refused before the erase, so the message stays stored.
        if (index == FailDeleteOf) {
            Reply("4\r");
            return;
        }
        {
            std::lock_guard lock(lock_);
            store_.erase(index);
        }
        // Deleting an index that is not stored still answers OK.
        Reply("0\r");
    } else {
        Reply("0\r");
    }
}

void FakeModem::HandlePdu(const QByteArray& pdu)
{
    FakeSubmit submit;
    int count;
    {
        std::lock_guard lock(lock_);
        submit.Announced = announced_;
        submit.Pdu = QString::fromLatin1(pdu);
        submits_.push_back(submit);
        // count is this PDU's 0-based send number, the same numbering the behaviour atomics use.
        count = sendCount_++;
    }
    changed_.notify_all();
    // The handler is copied under the lock and called without it, so it may call Store or
    // SetOnSubmit without deadlocking.
    std::function<void(const FakeSubmit&)> onSubmit;
    {
        std::lock_guard lock(lock_);
        onSubmit = onSubmit_;
    }
    if (onSubmit)
        onSubmit(submit);
    // The submit is recorded and the handler has run even when no answer follows.
    if (Silent || SilentAfterPduAt == count)
        return;
    if (ResultDelayMs > 0)
        ::usleep(useconds_t(ResultDelayMs) * 1000);
    if (CmtiAfterPromptAt == count) {
        Reply("+CMTI: \"SM\"," + QByteArray::number(CmtiIndex.load()) + "\r\n");
        return;
    }
    if (ErrorAtSend == count) {
        Reply("4\r");
        return;
    }
    // The message reference is count + 1, so the first PDU gets "+CMGS: 1".
    Reply("+CMGS: " + QByteArray::number(count + 1) + "\r\n0\r");
}

std::map<QString, QString> GammuDecodePdu(const QString& pduHex)
{
    // The script prints one JSON object; byte texts are given as upper-case hex, and any exception
    // becomes an Error field.
    static const char* script = R"PY(
import sys, json, gammu
try:
    m = gammu.DecodePDU(bytes.fromhex(sys.argv[1]))
    t = m["Text"]
    if isinstance(t, bytes):
        t = t.hex().upper()
    print(json.dumps({"Number": m["Number"], "Coding": m["Coding"], "Text": t,
                      "Validity": m["SMSC"]["Validity"], "Type": m["Type"]}))
except Exception as e:
    print(json.dumps({"Error": str(e)}))
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), pduHex});
    std::map<QString, QString> out;
    if (!python.waitForFinished(20000)) {
        out[QStringLiteral("Error")] = QStringLiteral("python3 did not finish");
        return out;
    }
    const QJsonObject json = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // No output or unparsable output leaves the object empty, and python's stderr becomes the
    // Error.
    if (json.isEmpty())
        out[QStringLiteral("Error")] = QString::fromLocal8Bit(python.readAllStandardError());
    for (auto it = json.begin(); it != json.end(); ++it)
        out[it.key()] = it.value().toString();
    return out;
}
