// The GSM modem's serial port over termios: raw mode, reads bounded by the
// port's time-outs, pending reads cancellable from another thread, and an
// exclusive open so the signal check and the SMS driver never share the line.
#pragma once

#include <QString>

#include <atomic>
#include <stdexcept>

enum TBaudRate {
    brCustom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };

// Bits per second of a rate; brCustom gives 0 (the port's CustomBaudRate applies).
int BaudRateValue(TBaudRate rate);

// "ComN" (any case, N >= 1) -> "/dev/ttyS<N-1>"; a name starting with "/dev/" is
// used as it is; anything else gives an empty path.
QString SerialDevicePath(const QString& portName);

// A port failure. Code indexes the port error texts; WinCode keeps the
// operating system's error number (errno here).
class EComPort : public std::runtime_error
{
public:
    EComPort(int code, int winCode);
    int Code() const { return code_; }
    int WinCode() const { return winCode_; }

private:
    int code_;
    int winCode_;
};

// The text of a port error code (1 to 23); empty for another code.
QString ComPortErrorText(int code);

class TComPort;

class TComBuffer
{
public:
    explicit TComBuffer(TComPort* owner) : owner_(owner) {}
    int InputSize() const { return inputSize_; }
    int OutputSize() const { return outputSize_; }
    void SetInputSize(int value);
    void SetOutputSize(int value);
    void Assign(const TComBuffer& other);

private:
    TComPort* owner_;
    int inputSize_ = 1024;
    int outputSize_ = 1024;
};

// Milliseconds. A read of n bytes ends after ReadTotalMultiplier * n +
// ReadTotalConstant; ReadInterval (when not 0) bounds the gap between bytes.
class TComTimeouts
{
public:
    explicit TComTimeouts(TComPort* owner) : owner_(owner) {}
    int ReadInterval() const { return readInterval_; }
    int ReadTotalMultiplier() const { return readTotalMultiplier_; }
    int ReadTotalConstant() const { return readTotalConstant_; }
    int WriteTotalMultiplier() const { return writeTotalMultiplier_; }
    int WriteTotalConstant() const { return writeTotalConstant_; }
    void SetReadInterval(int value) { Change(readInterval_, value); }
    void SetReadTotalMultiplier(int value) { Change(readTotalMultiplier_, value); }
    void SetReadTotalConstant(int value) { Change(readTotalConstant_, value); }
    void SetWriteTotalMultiplier(int value) { Change(writeTotalMultiplier_, value); }
    void SetWriteTotalConstant(int value) { Change(writeTotalConstant_, value); }
    void Assign(const TComTimeouts& other);

private:
    void Change(int& field, int value);
    TComPort* owner_;
    int readInterval_ = 0;
    int readTotalMultiplier_ = 2;
    int readTotalConstant_ = 20;
    int writeTotalMultiplier_ = 0;
    int writeTotalConstant_ = 0;
};

// Stored only; takes effect at the next ApplyCommState.
class TComParity
{
public:
    explicit TComParity(TComPort* owner) : owner_(owner) {}
    TParityBits Bits() const { return bits_; }
    bool Check() const { return check_; }
    bool Replace() const { return replace_; }
    char ReplaceChar() const { return replaceChar_; }
    void SetBits(TParityBits value) { bits_ = value; }
    void SetCheck(bool value) { check_ = value; }
    void SetReplace(bool value) { replace_ = value; }
    void SetReplaceChar(char value) { replaceChar_ = value; }
    void Assign(const TComParity& other);

private:
    TComPort* owner_;
    TParityBits bits_ = prNone;
    bool check_ = false;
    bool replace_ = false;
    char replaceChar_ = 0;
};

class TComPort
{
public:
    TComPort();
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // Raises EComPort (code 1 open, 7 line settings) and leaves the port closed.
    void Open();
    void Close();
    bool Connected() const { return connected_; }
    int Handle() const { return fd_; }

    // Discards what has arrived and not been read; what was written still
    // goes out.
    void Purge();
    // One write of all bytes; false for an empty text, a failure or a short write.
    bool Write(const QByteArray& bytes);
    // Exactly count bytes within the time-outs; on false the text is empty.
    bool Read(QByteArray& bytes, int count);
    // Ends a read or write under way on another thread (it returns false).
    void CancelIo();
    // The line went away (hang-up or read error) since the port was opened.
    bool Lost() const { return lost_; }

    TBaudRate BaudRate() const { return baudRate_; }
    void SetBaudRate(TBaudRate value);
    int CustomBaudRate() const { return customBaudRate_; }
    void SetCustomBaudRate(int value) { customBaudRate_ = value; }
    QString Port() const { return port_; }
    void SetPort(const QString& value);
    TStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TStopBits value);
    TDataBits DataBits() const { return dataBits_; }
    void SetDataBits(TDataBits value);

    TComParity& Parity() { return parity_; }
    TComTimeouts& Timeouts() { return timeouts_; }
    TComBuffer& Buffer() { return buffer_; }
    void SetParity(const TComParity& value);
    void SetTimeouts(const TComTimeouts& value);
    void SetBuffer(const TComBuffer& value);
    void Assign(const TComPort& other);

    // The apply steps act only while connected.
    void ApplySettings();
    void ApplyTimeouts();
    void ApplyBuffer();
    void ApplyCommState();

private:
    void CreateHandle();
    void DestroyHandle();
    // Waits for the events on the port or a cancel made since generation was
    // read (at the start of the read or write); false on time-out or cancel.
    bool WaitPort(short events, int timeoutMs, unsigned generation);

    TComParity parity_{this};
    TComTimeouts timeouts_{this};
    TComBuffer buffer_{this};
    int fd_ = -1;
    int cancelFd_ = -1;
    std::atomic<unsigned> cancelGeneration_{0};
    std::atomic<bool> lost_{false};
    std::atomic<bool> connected_{false};
    TBaudRate baudRate_ = br9600;
    int customBaudRate_ = 9600;
    QString port_ = QStringLiteral("COM1");
    TStopBits stopBits_ = sbOneStopBit;
    TDataBits dataBits_ = dbEight;
};

// Sets an arbitrary bit rate on an open tty; false when the driver refuses it.
bool SetSerialSpeed(int fd, int bitsPerSecond);
