#include "platform/spell/spellwords.h"

#include <QChar>

namespace platform {

namespace {

// The code point at i, and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype* units) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

bool isWordLetter(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Joins two parts of one word: an apostrophe (straight or typographic) or a hyphen.
bool isJoiner(char32_t c) {
    return c == u'\'' || c == 0x2019 || c == u'-' || c == 0x2010;
}

bool startsWithNoCase(QStringView text, QStringView head) {
    return text.startsWith(head, Qt::CaseInsensitive);
}

// A web or e-mail address, taken whole between spaces.
bool isAddress(QStringView chunk) {
    if (chunk.contains(u"://") || startsWithNoCase(chunk, u"www.") ||
        startsWithNoCase(chunk, u"mailto:"))
        return true;
    const qsizetype at = chunk.indexOf(u'@');
    if (at <= 0) return false;
    const qsizetype dot = chunk.indexOf(u'.', at + 2);
    return dot > at + 1 && dot + 1 < chunk.size();
}

// Whether the dictionary is to judge the word: not when it holds a digit, nor
// when it is in capitals.
bool isCheckable(QStringView word) {
    bool upper = false, lower = false;
    for (qsizetype i = 0, units = 1; i < word.size(); i += units) {
        const char32_t c = codePointAt(word, i, &units);
        if (QChar::isNumber(c)) return false;
        lower = lower || QChar::isLower(c);
        upper = upper || QChar::isUpper(c) || QChar::isTitleCase(c);
    }
    // Capitals and no small letter: an abbreviation. Scripts without letter
    // case have neither.
    return lower || !upper;
}

void scanChunk(QStringView text, qsizetype from, qsizetype to, QList<WordSpan>& words) {
    qsizetype i = from;
    while (i < to) {
        qsizetype units = 1;
        if (!isWordLetter(codePointAt(text, i, &units))) {
            i += units;
            continue;
        }
        const qsizetype start = i;
        i += units;
        while (i < to) {
            const char32_t c = codePointAt(text, i, &units);
            if (isWordLetter(c)) {
                i += units;
                continue;
            }
            qsizetype next = 1;
            if (isJoiner(c) && i + units < to &&
                isWordLetter(codePointAt(text, i + units, &next))) {
                i += units;
                continue;
            }
            break;
        }
        if (isCheckable(text.mid(start, i - start))) words.append({start, i - start});
    }
}

} // namespace

QList<WordSpan> wordsToCheck(QStringView text) {
    QList<WordSpan> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        if (i > start && !isAddress(text.mid(start, i - start))) scanChunk(text, start, i, words);
    }
    return words;
}

QString withSmallFirstLetter(QStringView word) {
    if (word.isEmpty()) return {};
    qsizetype units = 1;
    const char32_t first = codePointAt(word, 0, &units);
    if (!QChar::isUpper(first) && !QChar::isTitleCase(first)) return {};
    const char32_t small = QChar::toLower(first);
    if (small == first) return {};
    return QString::fromUcs4(&small, 1).append(word.mid(units));
}

const WordSpan* wordTouching(const QList<WordSpan>& words, qsizetype position) {
    for (const WordSpan& w : words) {
        if (w.start > position) break;
        if (position <= w.end()) return &w;
    }
    return nullptr;
}

} // namespace platform
