#include "storage/delimited.h"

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
        const char16_t folded = QChar(char16_t(code)).toCaseFolded().unicode();
        for (char32_t u = 1; u <= 0xFFFF && count_ < kMax; ++u) {
            if (QChar::isSurrogate(u)) continue;
            if (QChar(char16_t(u)).toCaseFolded().unicode() == folded) same_[count_++] = char16_t(u);
        }
    }
    bool operator()(char16_t c) const {
        for (int k = 0; k < count_; ++k)
            if (same_[k] == c) return true;
        return false;
    }

private:
    static constexpr int kMax = 8;
    char16_t same_[kMax] = {};
    int count_ = 0;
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
    QString out;
    out.reserve(n);
    bool quoted = false;
    qsizetype i = 0;
    while (i < n - 1) {
        const char16_t c = text.at(i).unicode();
        const char16_t next = text.at(i + 1).unicode();
        if (!quoted) {
            if (c == kQuote) {
                quoted = true;
            } else if (isDelim(c)) {
                out.append(QChar(kTabChar));
            } else if (c == kCR && next == kLF) {
                out.append(QChar(kCR));
                ++i;
            } else if (c == kCR || c == kLF) {
                out.append(QChar(kCR));
            } else if (c == 0 || c == 1) {
                // NUL and SOH end rows and sections of the document file.
            } else {
                out.append(QChar(c));
            }
        } else {
            if (c == kQuote && next == kQuote) {
                out.append(QChar(kQuote));
                ++i;
            } else if (c == kQuote) {
                quoted = false;
            } else if (c == kTabChar) {
                out.append(QLatin1String("  "));
            } else if (c == kCR && next == kLF) {
                out.append(QChar(kLF));
                ++i;
            } else if (c == kCR || c == kLF) {
                out.append(QChar(kLF));
            } else if (c == 0 || c == 1) {
            } else {
                out.append(QChar(c));
            }
        }
        ++i;
    }
    if (i == n - 1) {
        const char16_t c = text.at(i).unicode();
        if (c != kCR && c != kLF && c != kQuote && !isDelim(c) && c != 0 && c != 1) {
            // A Tab closing an unclosed quoted section is part of the value,
            // as every Tab inside quotes is.
            if (quoted && c == kTabChar) out.append(QLatin1String("  "));
            else out.append(QChar(c));
        }
    }
    return out;
}

qint64 buildRecords(Zelvobase& db, QStringView intermediate) {
    const QString tab = QString(QChar(kTabChar));
    qint64 made = 0;
    qsizetype from = 0;
    const qsizetype n = intermediate.size();
    while (from <= n) {
        qsizetype at = intermediate.indexOf(QChar(kCR), from);
        if (at < 0) at = n;
        if (at > from) {
            db.makeRecord(intermediate.mid(from, at - from).toString(), tab);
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
