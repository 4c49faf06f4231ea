// The byte ring into which the SMS driver puts every byte read from the
// modem. It does not parse: readers peek at fixed distances back from the
// last byte to recognise a reply.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

class ECommQueueError : public std::runtime_error
{
public:
    explicit ECommQueueError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class TCommQueue
{
public:
    explicit TCommQueue(int capacity = 1024);

    int Capacity() const { return capacity_; }
    // 1 to 10000, else ECommQueueError; a lowered capacity keeps the newest bytes.
    void SetCapacity(int value);
    int Head() const { return head_; }

    void Clear();
    bool Put(char byte);
    bool PutText(const QByteArray& text);
    // Offset 0 is the last byte written, -1 the one before it.
    void Peek(char& byte, int offset) const;
    // From the last byte to the last byte + offset, both ends included.
    bool PeekText(QByteArray& text, int offset) const;
    // True when the last bytes written are exactly tail.
    bool EndsWith(const QByteArray& tail) const;

private:
    void CheckOffset(int offset) const;
    int Position(int offset) const;

    int capacity_;
    QByteArray buffer_;
    int head_ = 0;
    std::uint32_t count_ = 0;
};
