// Rows handed from the thread that reads them to a thread of their own that
// writes them, in batches through a short queue, so reading a long result
// and writing its workbook go on at the same time.
#pragma once

#include <QVariantList>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TRowPipe
{
public:
    // write runs on the pipe's thread, once per row, in the order added.
    explicit TRowPipe(std::function<void(const QVariantList&)> write);
    // Not finished: the rows not yet written are dropped.
    ~TRowPipe();
    TRowPipe(const TRowPipe&) = delete;
    TRowPipe& operator=(const TRowPipe&) = delete;

    // Throws the writer's failure, once it has failed.
    void Add(QVariantList row);
    // Waits until every row is written; throws the writer's failure.
    void Finish();

private:
    using Batch = std::vector<QVariantList>;
    void Send();
    void Run();
    void Close(bool drop);
    void Rethrow();

    std::function<void(const QVariantList&)> Write;
    Batch Filling;
    std::mutex Mutex;
    std::condition_variable Ready;
    std::condition_variable Room;
    std::deque<Batch> Queue;
    bool Closed = false;
    std::exception_ptr Failure;
    std::thread Thread;
};
