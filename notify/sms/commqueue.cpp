/*
 * A fixed-size byte ring. Put writes at head_ and advances it modulo capacity_, overwriting the
 * oldest byte once the ring is full. Every read goes through Position, which counts back from the
 * byte just before head_. Reads never check how many bytes were written, so slots never filled
 * read as zeros.
 */
#include "notify/sms/commqueue.h"

// Starts from a one-byte ring so that SetCapacity has a buffer to copy from; the fill and the head
// reset below then drop that copied byte.
TCommQueue::TCommQueue(int capacity) : capacity_(1), buffer_(1, '\0')
{
    SetCapacity(capacity);
    buffer_.fill('\0');
    head_ = 0;
}

void TCommQueue::SetCapacity(int value)
{
    if (value < 1 || value > 10000)
        throw ECommQueueError(QStringLiteral("缓冲区大小应设置在1~10000之间"));
    if (value == capacity_ && buffer_.size() == value)
        return;
    // Keep the newest bytes in arrival order, so the peeks still see them.
    const int keep = std::min(value, capacity_);
    QByteArray newest;
    // Going from 8 to 4 reads offsets -3..0, the last four bytes oldest first. They land in slots
    // 0..3, and head_ becomes 4 % 4 = 0.
    PeekText(newest, 1 - keep);
    QByteArray resized(value, '\0');
    for (int i = 0; i < keep; ++i)
        resized[i] = newest[i];
    buffer_ = resized;
    capacity_ = value;
    head_ = keep % value;
}

void TCommQueue::Clear()
{
    buffer_.fill('\0');
    head_ = 0;
}

bool TCommQueue::Put(char byte)
{
    buffer_[head_] = byte;
    head_ = (head_ + 1) % capacity_;
    count_ = count_ == 4294967294u ? 0 : count_ + 1;
    return true;
}

bool TCommQueue::PutText(const QByteArray& text)
{
    for (char c : text)
        Put(c);
    return true;
}

void TCommQueue::CheckOffset(int offset) const
{
    const int low = 1 - capacity_;
    const int high = capacity_ - 1;
    if (offset < low || offset > high)
        throw ECommQueueError(QStringLiteral("偏移量只能在%1~%2之间").arg(low).arg(high));
}

int TCommQueue::Position(int offset) const
{
    const int last = (head_ - 1 + capacity_) % capacity_;
    // With capacity 4 and head_ 1, last is 0, so offset -1 gives ((0 - 1) % 4 + 4) % 4 = 3. The
    // added capacity_ brings C++'s negative remainder back into range.
    return ((last + offset) % capacity_ + capacity_) % capacity_;
}

void TCommQueue::Peek(char& byte, int offset) const
{
    CheckOffset(offset);
    byte = buffer_[Position(offset)];
}

bool TCommQueue::PeekText(QByteArray& text, int offset) const
{
    CheckOffset(offset);
    text.clear();
    const int from = offset <= 0 ? offset : 0;
    const int to = offset <= 0 ? 0 : offset;
    for (int i = from; i <= to; ++i)
        text.append(buffer_[Position(i)]);
    return true;
}

bool TCommQueue::EndsWith(const QByteArray& tail) const
{
    if (tail.isEmpty() || tail.size() > capacity_)
        return false;
    QByteArray last;
    PeekText(last, 1 - int(tail.size()));
    return last == tail;
}
