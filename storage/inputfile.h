#pragma once
// Opening a file the user named for reading. Whatever the name leads to (a
// FIFO, a device, a link to /dev/zero), only a regular file is opened, and
// opening never waits: a FIFO would wait for a writer forever.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace storage {

// "The file PATH could not be read: REASON", the path made absolute.
QString readFailureMessage(const QString& path, const QString& reason);
// "The file PATH is not a regular file."
QString notRegularFileMessage(const QString& path);
// "The file PATH is empty."
QString emptyFileMessage(const QString& path);
// "It became shorter while it was read.": the reason for a file that ended
// before the size it had when it was opened.
QString shrankWhileReadReason();

// Opens path read-only into f. Returns what stands against reading it (one of
// the messages above), or an empty text with f open.
QString openInputFile(const QString& path, QFile& f);
// The same check for a file read later by name: the message, or an empty
// text when nothing stands against reading it.
QString checkInputFile(const QString& path);

// How far to read the open file f: the size the system gives, or 0 when it
// gives none that the file holds: files under /proc give 0, files under /sys
// 4096, whatever they hold. Such a file is read to its end, but no further
// than kMaxUnsizedBytes.
qint64 sizeToRead(QFile& f);
inline constexpr qint64 kMaxUnsizedBytes = qint64(64) << 20;
// "The file PATH could not be read: The system gives no size for it, and it
// holds more than 64 MB."
QString unsizedTooLargeMessage(const QString& path);
// Reads f (open, sizeToRead 0) from where it stands to its end into out.
// Returns the message that stands against it (a failed read, more than
// kMaxUnsizedBytes), or an empty text.
QString readUnsizedFile(const QString& path, QFile& f, QByteArray& out);

// What the system says a file is: the device and inode that make it that file,
// its size, its modification time and its status-change time. Two looks at a
// file give equal identities only when nothing was written to it in between,
// also within one second (the times count nanoseconds), at the same size, or
// when the writer put the modification time back (cp -p, rsync -t, touch -r):
// only the system sets the status-change time, to the moment of any write.
// It also moves with a change of mode, owner or links, which is then taken
// as a write too.
struct FileIdentity {
    bool known = false; // false: there was no file to look at
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    qint64 statusChangedNs = 0;
    // The same file, whatever its name or content (a link, a second path).
    bool sameFile(const FileIdentity& o) const {
        return known && o.known && device == o.device && inode == o.inode;
    }
    bool operator==(const FileIdentity&) const = default;
};
// Of the file a path leads to (links followed); unknown when there is none.
FileIdentity identityOf(const QString& path);
// Of an open file.
FileIdentity identityOf(int fd);
// Whether both paths lead to one existing file (device and inode, not names).
bool sameFile(const QString& a, const QString& b);

} // namespace storage
