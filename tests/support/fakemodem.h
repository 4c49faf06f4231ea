// A scripted GSM modem on the master side of a pseudo-terminal: the driver
// under test opens SlavePath() as its serial port. It answers in numeric
// result mode (ATV0) and PDU mode, keeps a message store, and can be told to
// answer errors, stay silent or announce new messages.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

struct FakeStoredSms
{
    int Status = 0; // AT+CMGL status: 0 unread, 1 read, ...
    QString Pdu;    // SMS-DELIVER with its service-centre part
};

struct FakeSubmit
{
    int Announced = 0; // the length after AT+CMGS=
    QString Pdu;       // the hexadecimal text before Ctrl-Z
};

class FakeModem
{
public:
    FakeModem();
    ~FakeModem();

    QString SlavePath() const { return slavePath_; }

    // Behaviour (set before or while the driver talks to it).
    std::atomic<bool> Silent{false};        // answers nothing at all
    std::atomic<bool> FailInit{false};      // "4" to every set-up command
    std::atomic<int> NoPromptAtSend{-1};    // the n-th AT+CMGS (0-based) gets no prompt
    std::atomic<int> ErrorAtSend{-1};       // the n-th PDU is answered "4"
    std::atomic<int> SilentAfterPduAt{-1};  // the n-th PDU gets no answer
    std::atomic<int> CmtiAfterPromptAt{-1}; // "+CMTI" instead of a result for the n-th PDU
    std::atomic<int> CmtiIndex{3};
    std::atomic<int> FailDeleteOf{-1}; // AT+CMGD of this index answers "4"
    std::atomic<int> ResultDelayMs{0}; // pause before answering a PDU

    void Store(int index, const FakeStoredSms& sms);
    std::set<int> StoredIndexes() const;

    // Writes bytes to the driver as the modem would, unasked.
    void SendUnsolicited(const QByteArray& bytes);
    // Closes the master side: the port goes away under the driver.
    void Vanish();

    QStringList Commands() const; // every command line, without CR
    std::vector<FakeSubmit> Submits() const;
    int CountCommands(const QString& prefix) const;
    // Waits until a command starting with prefix has come count times.
    bool WaitForCommand(const QString& prefix, int count, std::chrono::milliseconds limit) const;

    // Called on the modem's thread for each PDU received (before answering).
    void SetOnSubmit(std::function<void(const FakeSubmit&)> handler);

private:
    void Run();
    void Handle(const QByteArray& line);
    void HandlePdu(const QByteArray& pdu);
    void Reply(const QByteArray& bytes);

    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> vanish_{false};
    std::thread thread_;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    QStringList commands_;
    std::vector<FakeSubmit> submits_;
    std::map<int, FakeStoredSms> store_;
    int sendCount_ = 0;
    bool inPdu_ = false;
    int announced_ = 0;
    QByteArray pending_;
    std::function<void(const FakeSubmit&)> onSubmit_;
};

// One definition for both printers of test values.
#ifndef HALVEX_QSTRING_PRINTTO
#define HALVEX_QSTRING_PRINTTO
// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
#endif

// Decodes an SMS-SUBMIT (with its service-centre octet) with Debian's
// python3-gammu. Fields: Number, Coding, Text, Validity; Error on failure.
std::map<QString, QString> GammuDecodePdu(const QString& pduHex);
