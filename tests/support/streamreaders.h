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

class FifoReader {
public:
    // Reads until the writer closes, until `keep` bytes came (then it closes
    // its end early, as `| head` does), or until the deadline.
    explicit FifoReader(const QString& path, qsizetype keep = -1,
                        std::chrono::seconds deadline = std::chrono::seconds(60))
        : keep_(keep) {
        // Without O_NONBLOCK this open would wait for a writer.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) thread_ = std::thread([this, deadline] { run(deadline); });
    }
    ~FifoReader() { wait(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool opened() const { return fd_ >= 0; }
    // What was read, once the reading has ended.
    QByteArray bytes() {
        wait();
        return bytes_;
    }
    // Whether the writer closed its end (false: the deadline or keep ended it).
    bool sawEnd() {
        wait();
        return sawEnd_;
    }

private:
    void run(std::chrono::seconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        char buffer[65536];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                bytes_.append(buffer, n);
                if (keep_ >= 0 && bytes_.size() >= keep_) break;
            } else if (n == 0) {
                // No writer: before the first one came that is no end yet.
                if (!bytes_.isEmpty()) {
                    sawEnd_ = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ::close(fd_);
    }
    void wait() {
        if (thread_.joinable()) thread_.join();
    }

    qsizetype keep_;
    int fd_ = -1;
    std::thread thread_;
    QByteArray bytes_;
    bool sawEnd_ = false;
};

// A socket file at path that takes one connection and reads it to its end.
class SocketReader {
public:
    explicit SocketReader(const QString& path,
                          std::chrono::seconds deadline = std::chrono::seconds(60)) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof(address.sun_path)) return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 1) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        thread_ = std::thread([this, deadline] { run(deadline); });
    }
    ~SocketReader() { wait(); }
    SocketReader(const SocketReader&) = delete;
    SocketReader& operator=(const SocketReader&) = delete;

    bool listening() const { return fd_ >= 0; }
    QByteArray bytes() {
        wait();
        return bytes_;
    }
    // Whether the writer closed its end (false: the deadline ended it).
    bool sawEnd() {
        wait();
        return sawEnd_;
    }

private:
    void run(std::chrono::seconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        int connection = -1;
        char buffer[65536];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{connection < 0 ? fd_ : connection, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            if (connection < 0) {
                connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                continue;
            }
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n > 0) bytes_.append(buffer, n);
            if (n == 0) {
                sawEnd_ = true;
                break;
            }
        }
        if (connection >= 0) ::close(connection);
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

} // namespace testsupport
