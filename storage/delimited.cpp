#include "storage/delimited.h"

#include <QHash>
#include <QVarLengthArray>

namespace storage {

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;
constexpr char16_t kTabChar = 9;
constexpr char16_t kQuote = u'"';

// Case-insensitive match against the delimiter, as every text comparison of
// the program ignores letter case: the few characters that fold to the same
// one are found once, so the scan compares plain code units.
class DelimiterMatch {
public:
    explicit DelimiterMatch(qint64 code) {
        if (code < 1 || code > 0xFFFF || QChar::isSurrogate(char32_t(code))) return;
        // The search over every code unit is done once per delimiter.
        static thread_local QHash<char16_t, QVarLengthArray<char16_t, 4>> known;
        const auto c = char16_t(code);
        auto it = known.constFind(c);
        if (it == known.constEnd()) {
            const char16_t folded = QChar(c).toCaseFolded().unicode();
            QVarLengthArray<char16_t, 4> same;
            for (char32_t u = 1; u <= 0xFFFF; ++u)
                if (!QChar::isSurrogate(u) && QChar(char16_t(u)).toCaseFolded().unicode() == folded)
                    same.append(char16_t(u));
            it = known.insert(c, same);
        }
        same_ = *it;
    }
    bool operator()(char16_t c) const {
        for (const char16_t s : same_)
            if (s == c) return true;
        return false;
    }

private:
    QVarLengthArray<char16_t, 4> same_;
};

} // namespace

qint64 guessDelimiter(QStringView text) {
    qsizetype t = 0, c = 0, s = 0;
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case kTabChar:
            ++t;
            break;
        case u',':
            ++c;
            break;
        case u';':
            ++s;
            break;
        default:
            break;
        }
    }
    qint64 d = kTab;
    if (c > t) d = kComma;
    if (s > c && s > t) d = kSemicolon;
    return d;
}

QString scanDelimited(QStringView text, qint64 delimiter) {
    const DelimiterMatch isDelim(delimiter);
    const qsizetype n = text.size();
    // A Tab inside quotes becomes two blanks: the output is at most twice as long.
    QString out(2 * n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    char16_t* const start = d;
    const char16_t* p = text.utf16();
    bool quoted = false;
    qsizetype i = 0;
    while (i < n - 1) {
        const char16_t c = p[i];
        const char16_t next = p[i + 1];
        if (!quoted) {
            if (c == kQuote) {
                quoted = true;
            } else if (isDelim(c)) {
                *d++ = kTabChar;
            } else if (c == kCR && next == kLF) {
                *d++ = kCR;
                ++i;
            } else if (c == kCR || c == kLF) {
                *d++ = kCR;
            } else if (c > 1) {
                // NUL and SOH, the document file's separators, are dropped.
                *d++ = c;
            }
        } else {
            if (c == kQuote && next == kQuote) {
                *d++ = kQuote;
                ++i;
            } else if (c == kQuote) {
                quoted = false;
            } else if (c == kTabChar) {
                *d++ = u' ';
                *d++ = u' ';
            } else if (c == kCR && next == kLF) {
                *d++ = kLF;
                ++i;
            } else if (c == kCR || c == kLF) {
                *d++ = kLF;
            } else if (c > 1) {
                *d++ = c;
            }
        }
        ++i;
    }
    if (i == n - 1) {
        const char16_t c = p[i];
        if (c != kCR && c != kLF && c != kQuote && !isDelim(c) && c > 1) {
            // A Tab closing an unclosed quoted section is part of the value,
            // as every Tab inside quotes is.
            if (quoted && c == kTabChar) {
                *d++ = u' ';
                *d++ = u' ';
            } else {
                *d++ = c;
            }
        }
    }
    out.truncate(d - start);
    return out;
}

DatabaseSize sizeAfterLines(const Zelvobase& db, QStringView intermediate) {
    return sizeAfterRows(db.fieldName.count(), db.record.count(), intermediate, QChar(kCR),
                         QChar(kTabChar), Rows::Lines);
}

qint64 buildRecords(Zelvobase& db, QStringView intermediate) {
    if (sizeAfterLines(db, intermediate).tooLarge()) return -1;
    const QString tab = QString(QChar(kTabChar));
    qint64 made = 0;
    qsizetype from = 0;
    const qsizetype n = intermediate.size();
    while (from <= n) {
        qsizetype at = intermediate.indexOf(QChar(kCR), from);
        if (at < 0) at = n;
        if (at > from) {
            db.makeRecord(intermediate.mid(from, at - from), QStringView(tab));
            ++made;
        }
        from = at + 1;
    }
    return made;
}

qint64 convertDelimited(Zelvobase& db, QStringView text, qint64 delimiter) {
    return buildRecords(db, scanDelimited(text, delimiter));
}

} // namespace storage
