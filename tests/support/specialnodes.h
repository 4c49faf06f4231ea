// Names that are no regular files, for tests of code that opens a file by
// name: a FIFO nobody writes to (opening it to read waits for a writer), a
// listening unix socket and a device node; and a way to run such an open
// with a time limit that frees it when it hangs, so a test fails instead of
// hanging.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <vector>

struct TSpecialNode
{
    const char* Kind;
    QString Path;
};

class TSpecialNodes
{
public:
    // Made in folder (each named "<kind>" + suffix, e.g. "fifo.lng").
    TSpecialNodes(const QString& folder, const QString& suffix)
    {
        Fifo = QDir(folder).filePath(QStringLiteral("fifo") + suffix);
        Socket = QDir(folder).filePath(QStringLiteral("socket") + suffix);
        Device = QDir(folder).filePath(QStringLiteral("device") + suffix);
        EXPECT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0) << std::strerror(errno);
        Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(Socket);
        EXPECT_LT(size_t(name.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(),
                    std::min(size_t(name.size()), sizeof address.sun_path - 1));
        EXPECT_EQ(::bind(Listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
        EXPECT_EQ(::listen(Listener, 1), 0);
        // A device reached by a name like the others': a link to one.
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/null"), Device));
    }
    ~TSpecialNodes()
    {
        if (Listener >= 0)
            ::close(Listener);
    }
    TSpecialNodes(const TSpecialNodes&) = delete;
    TSpecialNodes& operator=(const TSpecialNodes&) = delete;

    std::vector<TSpecialNode> All() const
    {
        return {{"fifo", Fifo}, {"socket", Socket}, {"device", Device}, {"/dev/null", "/dev/null"}};
    }

    QString Fifo, Socket, Device;

private:
    int Listener = -1;
};

// Runs call on a thread of its own and gives its result, or fails the test
// when it has not returned within limit: then a writer opens fifo, which
// frees an open of it that waits, and the call's result is still given.
template <class Call>
auto WithinLimit(const QString& fifo, Call call,
                 std::chrono::milliseconds limit = std::chrono::seconds(1))
{
    auto running = std::async(std::launch::async, std::move(call));
    if (running.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "still blocked after " << limit.count() << " ms";
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    return running.get();
}
