#pragma once
// The reading ends of a FIFO and of a socket, each on a thread of its own, so
// a test can have the program write into one and never hang: the reader is
// there before the writer starts, and gives up after a deadline.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <thread>

#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

class StreamReader {
public:
    ~StreamReader() { wait(); }

    bool ready() const { return fd_ >= 0; }
    // What was read, once the reading has ended.
    QByteArray bytes() {
        wait();
        return bytes_;
    }
    // Whether the writer closed its end (false: the deadline or `keep` ended it).
    bool sawEnd() {
        wait();
        return sawEnd_;
    }

protected:
    // Reads fd (a FIFO's reading end, or a listening socket whose first
    // connection is read) until the writer closes, until `keep` bytes came
    // (then it closes its end early, as `| head` does), or until the deadline.
    void start(int fd, bool listening, qsizetype keep, std::chrono::seconds deadline) {
        fd_ = fd;
        if (fd_ >= 0) thread_ = std::thread([=, this] { run(listening, keep, deadline); });
    }

private:
    void run(bool listening, qsizetype keep, std::chrono::seconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        int from = listening ? -1 : fd_;
        char buffer[65536];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{from < 0 ? fd_ : from, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            if (from < 0) {
                from = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                continue;
            }
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n > 0) {
                bytes_.append(buffer, n);
                if (keep >= 0 && bytes_.size() >= keep) break;
            } else if (n == 0) {
                // A FIFO without a writer reads as ended before the first one came.
                if (listening || !bytes_.isEmpty()) {
                    sawEnd_ = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (from >= 0 && from != fd_) ::close(from);
        ::close(fd_);
    }
    void wait() {
        if (thread_.joinable()) thread_.join();
    }

    int fd_ = -1;
    std::thread thread_;
    QByteArray bytes_;
    bool sawEnd_ = false;
};

// The reading end of the FIFO at path.
class FifoReader : public StreamReader {
public:
    explicit FifoReader(const QString& path, qsizetype keep = -1,
                        std::chrono::seconds deadline = std::chrono::seconds(60)) {
        // Without O_NONBLOCK this open would wait for a writer.
        start(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), false,
              keep, deadline);
    }
};

// A socket file made at path that takes one connection and reads it.
class SocketReader : public StreamReader {
public:
    explicit SocketReader(const QString& path,
                          std::chrono::seconds deadline = std::chrono::seconds(60)) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path)) return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 &&
            (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
             ::listen(fd, 1) != 0)) {
            ::close(fd);
            fd = -1;
        }
        start(fd, true, -1, deadline);
    }
};

} // namespace testsupport
