#pragma once
// Which parts of a text a spelling dictionary is asked about. Words holding a
// digit, words in capitals (abbreviations) and web and e-mail addresses are
// left alone: no dictionary knows them, and flagging them helps nobody.

#include <QList>
#include <QString>
#include <QStringView>

namespace platform {

struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The words of `text` to check, in order: runs of letters, with apostrophes
// and hyphens inside them ("don't", "e-mail").
QList<WordSpan> wordsToCheck(QStringView text);

// The word with its capital first letter made small ("Teh" -> "teh"), or ""
// when it does not start with a capital. What holds for a word in small
// letters holds for it at the start of a sentence too.
QString withSmallFirstLetter(QStringView word);

// The word of `words` that `position` is in or at either end of, or null.
const WordSpan* wordTouching(const QList<WordSpan>& words, qsizetype position);

} // namespace platform
