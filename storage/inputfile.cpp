#include "storage/inputfile.h"

#include <QDir>
#include <QFileInfo>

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
    if (S_ISDIR(st.st_mode)) return readFailureMessage(path, QStringLiteral("It is a folder."));
    if (!S_ISREG(st.st_mode)) return notRegularFileMessage(path);
    return QString();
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

QString openInputFile(const QString& path, QFile& f) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at before opening: opening a device can itself do something.
    if (::stat(name.constData(), &st) != 0) return readFailureMessage(path, qt_error_string(errno));
    if (QString refusal = refusalFor(path, st); !refusal.isEmpty()) return refusal;
    int fd = -1;
    do {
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
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return readFailureMessage(path, f.errorString());
    }
    return QString();
}

QString checkInputFile(const QString& path) {
    QFile f;
    return openInputFile(path, f);
}

} // namespace storage
