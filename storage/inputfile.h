#pragma once
// Opening a file the user named for reading. Whatever the name leads to (a
// FIFO, a device, a link to /dev/zero), only a regular file is opened, and
// opening never waits: a FIFO would wait for a writer forever.

#include <QFile>
#include <QString>

namespace storage {

// "The file PATH could not be read: REASON", the path made absolute.
QString readFailureMessage(const QString& path, const QString& reason);
// "The file PATH is not a regular file."
QString notRegularFileMessage(const QString& path);
// "The file PATH is empty."
QString emptyFileMessage(const QString& path);

// Opens path read-only into f. Returns what stands against reading it (one of
// the messages above), or an empty text with f open.
QString openInputFile(const QString& path, QFile& f);
// The same check for a file read later by name: the message, or an empty
// text when nothing stands against reading it.
QString checkInputFile(const QString& path);

} // namespace storage
