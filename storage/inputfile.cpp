/*
 * Opens a file the user named for reading only when it is a regular file, checking with stat
 * before opening and again with fstat on the opened descriptor. It also builds the refusal
 * messages, each naming the file by its absolute path. A file whose size the system does not give
 * truthfully is read in chunks, up to one byte past kMaxUnsizedBytes. Identities from stat or
 * fstat match two paths by device and inode and, compared whole, tell whether a file changed
 * between two looks.
 */
#include "storage/inputfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

QString absolute(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The refusal for what stat found, or an empty text for a regular file.
QString refusalFor(const QString& path, const struct stat& st) {
    // A folder gets its own reason inside the read-failure text; a FIFO, device or socket gets the
    // not-regular message.
    if (S_ISDIR(st.st_mode)) return readFailureMessage(path, QStringLiteral("It is a folder."));
    if (!S_ISREG(st.st_mode)) return notRegularFileMessage(path);
    return QString();
}

FileIdentity identityFrom(const struct stat& st) {
    FileIdentity id;
    id.known = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    // Seconds and nanoseconds are folded into one count, so two writes within one second still
    // give different identities.
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + qint64(st.st_mtim.tv_nsec);
    id.statusChangedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + qint64(st.st_ctim.tv_nsec);
    return id;
}

} // namespace

QString readFailureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The file ") + absolute(path) + QStringLiteral(" could not be read: ") +
           reason;
}

QString notRegularFileMessage(const QString& path) {
    return QStringLiteral("The file ") + absolute(path) + QStringLiteral(" is not a regular file.");
}

QString emptyFileMessage(const QString& path) {
    return QStringLiteral("The file ") + absolute(path) + QStringLiteral(" is empty.");
}

QString shrankWhileReadReason() {
    return QStringLiteral("It became shorter while it was read.");
}

QString unsizedTooLargeMessage(const QString& path) {
    return readFailureMessage(path, QStringLiteral("The system gives no size for it, and it holds "
                                                   "more than ") +
                                        QString::number(kMaxUnsizedBytes >> 20) +
                                        QStringLiteral(" MB."));
}

qint64 sizeToRead(QFile& f) {
    const qint64 size = f.size();
    // A size of zero or less counts as no size, and the file is then read by readUnsizedFile.
    if (size <= 0) return 0;
    // The last byte tells a size the file holds: pread leaves the position alone.
    char last = 0;
    ssize_t got = -1;
    // pread is retried while a signal interrupts it; if the last byte cannot be read, the reported
    // size is not one the file holds (as with files under /sys), and 0 is returned.
    do {
        got = ::pread(f.handle(), &last, 1, off_t(size - 1));
    } while (got < 0 && errno == EINTR);
    return got == 1 ? size : 0;
}

QString openInputFile(const QString& path, QFile& f) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at before opening: opening a device can itself do something.
    if (::stat(name.constData(), &st) != 0) return readFailureMessage(path, qt_error_string(errno));
    if (QString refusal = refusalFor(path, st); !refusal.isEmpty()) return refusal;
    int fd = -1;
    do {
        // O_NONBLOCK keeps open from waiting on a FIFO that took the name after stat; fstat then
        // refuses it.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return readFailureMessage(path, qt_error_string(errno));
    // The name may have come to mean another file since stat.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return readFailureMessage(path, qt_error_string(error));
    }
    if (QString refusal = refusalFor(path, st); !refusal.isEmpty()) {
        ::close(fd);
        return refusal;
    }
    // On success QFile owns fd and closes it; on failure it is closed here.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return readFailureMessage(path, f.errorString());
    }
    return QString();
}

QString checkInputFile(const QString& path) {
    // f closes when it leaves scope, so only the refusal is kept.
    QFile f;
    return openInputFile(path, f);
}

QString readUnsizedFile(const QString& path, QFile& f, QByteArray& out) {
    out.clear();
    constexpr qint64 kChunk = 64 << 10;
    for (;;) {
        // One byte more than the limit tells a file that holds more.
        const qint64 room = std::min(kChunk, kMaxUnsizedBytes + 1 - out.size());
        const qsizetype had = out.size();
        out.resize(had + room);
        const qint64 got = f.read(out.data() + had, room);
        if (got < 0) {
            out.clear();
            return readFailureMessage(path, f.errorString());
        }
        out.resize(had + got);
        if (out.size() > kMaxUnsizedBytes) {
            out.clear();
            return unsizedTooLargeMessage(path);
        }
        // A read of 0 is the end of the file, reached only within the limit.
        if (got == 0) return QString();
    }
}

FileIdentity identityOf(const QString& path) {
    struct stat st {};
    // An empty path or a failed stat gives an unknown identity, which sameFile never matches.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return identityFrom(st);
}

FileIdentity identityOf(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return identityFrom(st);
}

bool sameFile(const QString& a, const QString& b) {
    return identityOf(a).sameFile(identityOf(b));
}

} // namespace storage
