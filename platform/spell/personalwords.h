#pragma once
// The user's own words: a text file, one word a line (UTF-8), in the
// configuration folder, kept across runs and shared by every document.
// Reading and writing the file can take a while: the checker does both on
// threads of its own.

#include <QSet>
#include <QString>

namespace platform {

class PersonalWords {
public:
    // The largest file that is read or written to. A person's own words make
    // a few kilobytes; a larger file (a whole language's list put there by
    // mistake) would take seconds and gigabytes to hold.
    static constexpr qint64 kMostBytes = 4'000'000;

    enum class Read { Done, Failed, TooLarge };

    // An empty list for the file at `path`; read() takes the file's words.
    explicit PersonalWords(const QString& path);

    const QString& path() const { return path_; }
    const QSet<QString>& words() const { return words_; }

    // Adds the words of the file to the list; a missing file has none. A file
    // larger than kMostBytes is not read at all. *error says why when the
    // result is not Done.
    Read read(QString* error);

    // Whether the list holds the word, or holds it in small letters and the
    // word is it with a capital first letter (at the start of a sentence).
    bool contains(QStringView word) const;

    // Adds words to the list only, not to the file.
    void insert(const QString& word) { words_.insert(word); }
    void unite(QSet<QString> words);

    // Adds the word to the list and to the file, with what other programs
    // added to the file meanwhile. The file is replaced only when the new one
    // was written whole, and never when it could not be read or would be
    // larger than kMostBytes. False with *error set when it could not be (the
    // word is still known until the program ends).
    bool add(const QString& word, QString* error);

    // Why a file larger than kMostBytes is neither read nor written to.
    static QString tooLargeReason();

private:
    // Takes the words of the file's bytes, and returns them.
    QSet<QString> take(const QByteArray& bytes);

    QString path_;
    QSet<QString> words_;
};

} // namespace platform
