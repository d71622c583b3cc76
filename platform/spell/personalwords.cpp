#include "platform/spell/personalwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace platform {

namespace {

// The list's file when it can be read; a missing file is an empty list.
bool readList(const QString& path, QByteArray* bytes, QString* error) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    // A pipe would wait for a writer; a device or a folder is no list.
    if (!info.isFile()) {
        if (error) *error = QStringLiteral("It is not a regular file.");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

PersonalWords::PersonalWords(const QString& path) : path_(path) {
    QByteArray bytes;
    // An unreadable list is an empty one here; adding a word says why.
    if (readList(path_, &bytes, nullptr)) take(bytes);
}

bool PersonalWords::contains(QStringView word) const {
    const QString w = word.toString();
    if (words_.contains(w)) return true;
    // "Zelvo" at the start of a sentence is "zelvo" of the list.
    if (w.size() < 2 || !w.front().isUpper()) return false;
    const QString lower = w.front().toLower() + w.mid(1);
    return lower != w && words_.contains(lower);
}

QSet<QString> PersonalWords::take(const QByteArray& bytes) {
    QSet<QString> read;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty()) read.insert(word);
    }
    words_ |= read;
    return read;
}

bool PersonalWords::add(const QString& word, QString* error) {
    words_.insert(word);
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error) *error = QStringLiteral("Its folder could not be made.");
        return false;
    }
    // Another ZelvoData adding a word at the same moment must not lose it.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(2000)) {
        if (error) *error = QStringLiteral("Another program is writing it.");
        return false;
    }
    QByteArray bytes;
    // A list that exists but cannot be read is not replaced by this one word.
    if (!readList(path_, &bytes, error)) return false;
    if (take(bytes).contains(word)) return true;
    if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
    bytes += word.toUtf8() + '\n';
    QSaveFile f(path_);
    // Unbuffered, so that a write the disk refused is seen here and the old
    // list stays.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error) *error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace platform
