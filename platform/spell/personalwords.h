#pragma once
// The user's own words: a text file, one word a line (UTF-8), in the
// configuration folder, kept across runs and shared by every document.

#include <QSet>
#include <QString>

namespace platform {

class PersonalWords {
public:
    explicit PersonalWords(const QString& path);

    const QString& path() const { return path_; }

    // Whether the list holds the word, or holds it in small letters and the
    // word is it with a capital first letter (at the start of a sentence).
    bool contains(QStringView word) const;

    // Adds the word to the list and to the file, with what other programs
    // added to the file meanwhile. The file is replaced only when the new one
    // was written whole. False with *error set when it could not be (the
    // word is still known until the program ends).
    bool add(const QString& word, QString* error);

private:
    // Takes the words of the file's bytes, and returns them.
    QSet<QString> take(const QByteArray& bytes);

    QString path_;
    QSet<QString> words_;
};

} // namespace platform
