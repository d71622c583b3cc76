#include "platform/spell/personalwords.h"

#include "platform/spell/spellwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <utility>

namespace platform {

namespace {

// The list's file when it can be read whole; a missing file is an empty list.
PersonalWords::Read readList(const QString& path, QByteArray* bytes, QString* error) {
    using Read = PersonalWords::Read;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return Read::Done;
    // A pipe would wait for a writer; a device or a folder is no list.
    if (!info.isFile()) {
        if (error) *error = QStringLiteral("It is not a regular file.");
        return Read::Failed;
    }
    if (info.size() > PersonalWords::kMostBytes) {
        if (error) *error = PersonalWords::tooLargeReason();
        return Read::TooLarge;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return Read::Failed;
    }
    // One byte more than allowed tells a file that grew since it was looked at.
    *bytes = f.read(PersonalWords::kMostBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return Read::Failed;
    }
    if (bytes->size() > PersonalWords::kMostBytes) {
        bytes->clear();
        if (error) *error = PersonalWords::tooLargeReason();
        return Read::TooLarge;
    }
    return Read::Done;
}

} // namespace

PersonalWords::PersonalWords(const QString& path) : path_(path) {}

QString PersonalWords::tooLargeReason() {
    return QStringLiteral("A personal word list may hold at most %1 MB.")
        .arg(kMostBytes / 1'000'000);
}

PersonalWords::Read PersonalWords::read(QString* error) {
    QByteArray bytes;
    const Read result = readList(path_, &bytes, error);
    if (result == Read::Done) take(bytes);
    return result;
}

bool PersonalWords::contains(QStringView word) const {
    if (words_.contains(QString::fromRawData(word.data(), word.size()))) return true;
    // "Zelvo" at the start of a sentence is "zelvo" of the list.
    const QString small = withSmallFirstLetter(word);
    return !small.isEmpty() && words_.contains(small);
}

void PersonalWords::unite(QSet<QString> words) {
    // The few into the many: a long list read is taken as it is.
    if (words.size() > words_.size()) std::swap(words, words_);
    words_ |= words;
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
    // A list that exists but cannot be read, or is too large to be, is not
    // replaced by what was read of it.
    if (readList(path_, &bytes, error) != Read::Done) return false;
    if (take(bytes).contains(word)) return true;
    if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
    bytes += word.toUtf8() + '\n';
    // Grown past the limit it would not be read again.
    if (bytes.size() > kMostBytes) {
        if (error) *error = tooLargeReason();
        return false;
    }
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
