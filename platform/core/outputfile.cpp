#include "platform/core/outputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> waitForReader{false};

// A reader that stops reading must end a write with an error the writer
// reports, not end the program (the default for SIGPIPE), which would take a
// window's unsaved documents with it.
void ignoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

int openRetrying(const QByteArray& name, int flags) {
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A socket file takes bytes only through a connection.
int connectTo(const QByteArray& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int done = -1;
    do {
        done = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (done != 0 && errno == EINTR);
    if (done != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Why a regular file at path cannot be written beside and renamed into
// place, told of the file or its folder, as the system's "Permission denied"
// does not; empty when neither is the cause. Nothing is written in place
// instead: a failure halfway would leave neither the old file nor the new.
QString causeOf(const QString& path) {
    QFileInfo file(path);
    // A link is followed: the file it leads to is replaced, in its own folder.
    if (file.isSymLink() && file.exists()) file = QFileInfo(file.canonicalFilePath());
    const QFileInfo folder(file.absolutePath());
    const QString name = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.exists())
        return QStringLiteral("The folder ") + name + QStringLiteral(" does not exist.");
    if (!folder.isDir()) return name + QStringLiteral(" is not a folder.");
    if (file.exists() && !file.isWritable()) return QStringLiteral("It is read-only.");
    if (::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("The folder ") + name +
               (file.exists() ? QStringLiteral(" cannot be written to, so the file cannot be "
                                               "replaced safely.")
                              : QStringLiteral(" cannot be written to."));
    return {};
}

} // namespace

OutputFile::Kind OutputFile::kindOf(const QString& path) {
    if (path == QLatin1String("-")) return Kind::StandardOutput;
    struct stat st {};
    // Nothing there yet (or nothing that can be looked at): a new file, and
    // QSaveFile says what stands in its way.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return Kind::File;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    return Kind::Stream;
}

void OutputFile::setWaitForReader(bool wait) {
    waitForReader = wait;
}

bool OutputFile::standardOutputReaderGone() {
    pollfd p{STDOUT_FILENO, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

OutputFile::OutputFile(const QString& path) : path_(path), kind_(kindOf(path)) {}

OutputFile::~OutputFile() = default;

bool OutputFile::open(QIODevice::OpenMode extra) {
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | extra;
    error_.clear();
    switch (kind_) {
    case Kind::Folder:
        error_ = QStringLiteral("It is a folder.");
        return false;
    case Kind::StandardOutput: {
        ignoreBrokenPipes();
        auto out = std::make_unique<QFile>();
        if (!out->open(STDOUT_FILENO, mode, QFileDevice::DontCloseHandle)) {
            error_ = out->errorString();
            return false;
        }
        device_ = std::move(out);
        return true;
    }
    case Kind::Stream:
        if (openStream(mode)) return true;
        // The name came to mean a regular file since it was looked at.
        if (kind_ != Kind::File) return false;
        break;
    case Kind::File:
        break;
    }
    auto file = std::make_unique<QSaveFile>(path_);
    if (!file->open(mode)) {
        error_ = causeOf(path_);
        if (error_.isEmpty()) error_ = file->errorString();
        return false;
    }
    device_ = std::move(file);
    return true;
}

bool OutputFile::openStream(QIODevice::OpenMode mode) {
    ignoreBrokenPipes();
    const QByteArray name = QFile::encodeName(path_);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    int fd = -1;
    if (S_ISSOCK(st.st_mode)) {
        fd = connectTo(name);
    } else {
        // Neither created nor truncated: it is written as it is. Without
        // O_NONBLOCK a FIFO that nothing reads would hold the open for ever.
        const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
        fd = openRetrying(name, flags | O_NONBLOCK);
        if (fd < 0 && errno == ENXIO && S_ISFIFO(st.st_mode)) {
            if (!waitForReader) {
                error_ = QStringLiteral("No program is reading from it.");
                return false;
            }
            fd = openRetrying(name, flags);
        }
    }
    if (fd < 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode)) {
        // Written as a regular file after all, whole or not at all.
        ::close(fd);
        kind_ = Kind::File;
        return false;
    }
    // Writes wait for a slow reader, as they do through a shell.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto stream = std::make_unique<QFile>();
    if (!stream->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        error_ = stream->errorString();
        ::close(fd);
        return false;
    }
    device_ = std::move(stream);
    return true;
}

QString OutputFile::writeFailure() {
    if (!device_) return errorString();
    QFileDevice& f = *device_;
    if (f.error() == QFileDevice::NoError) {
        if (kind_ == Kind::File) {
            f.write(QByteArray(1, '\0'));
        } else {
            pollfd p{f.handle(), POLLOUT, 0};
            if (p.fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0)
                return qt_error_string(EPIPE);
        }
    }
    return f.error() != QFileDevice::NoError ? f.errorString()
                                             : QStringLiteral("The file could not be written.");
}

QFileDevice& OutputFile::device() {
    Q_ASSERT(device_);
    return *device_;
}

bool OutputFile::commit() {
    if (!device_ || ended_) return false;
    ended_ = true;
    // A buffered write that the disk refuses at the last flush would otherwise
    // pass unseen (QSaveFile checks only the writes it saw fail).
    const bool flushed = device_->flush() && device_->error() == QFileDevice::NoError;
    if (!flushed) error_ = device_->errorString();
    if (auto* file = qobject_cast<QSaveFile*>(device_.get())) {
        if (!flushed) {
            file->cancelWriting();
            file->commit(); // drops the unfinished file
            return false;
        }
        if (!file->commit()) {
            error_ = file->errorString();
            return false;
        }
        return true;
    }
    device_->close();
    return flushed;
}

void OutputFile::cancel() {
    if (!device_ || ended_) return;
    ended_ = true;
    if (auto* file = qobject_cast<QSaveFile*>(device_.get())) {
        file->cancelWriting();
        file->commit(); // drops the unfinished file
    } else {
        device_->close();
    }
}

QString OutputFile::errorString() const {
    if (!error_.isEmpty()) return error_;
    return device_ ? device_->errorString() : QString();
}

} // namespace platform
