// Rows handed from the thread that reads them to a thread that writes them,
// in batches, so reading a long result and writing the workbook go on side
// by side. The queue is short: a reader that runs ahead waits, so memory
// stays bounded whatever the result's size.
#pragma once

#include <QVariantList>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TRowPipe
{
public:
    // write runs on the pipe's own thread, once per row, in the order pushed.
    explicit TRowPipe(std::function<void(const QVariantList&)> write, std::size_t batchRows = 256,
                      std::size_t batches = 16);
    ~TRowPipe(); // stops the writer; rows not yet written are dropped
    TRowPipe(const TRowPipe&) = delete;
    TRowPipe& operator=(const TRowPipe&) = delete;

    // The reader's side, on one thread. A failure of write comes back here
    // (rethrown by the next Push or by Finish) and the rows after it are
    // not written.
    void Push(QVariantList&& row);
    // Waits until every row pushed is written.
    void Finish();

private:
    using Batch = std::vector<QVariantList>;
    void Send();
    void Run(std::stop_token stop);
    void RethrowFailure();

    std::function<void(const QVariantList&)> Write;
    std::size_t BatchRows;
    std::size_t Depth;
    Batch Filling;

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<Batch> Queue;
    std::vector<Batch> Written; // back to the reader, to be freed and refilled
    bool Closed = false;
    bool Ended = false;
    std::exception_ptr Failure;
    std::jthread Writer; // last: started once the rest is set up
};
