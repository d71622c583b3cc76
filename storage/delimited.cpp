#include "storage/delimited.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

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
    bool above(char16_t c) const {
        return std::any_of(same_.begin(), same_.end(), [c](char16_t s) { return s > c; });
    }

private:
    QVarLengthArray<char16_t, 4> same_;
};

} // namespace

qint64 guessDelimiter(QStringView text) {
    // Branch-free counting in 16-bit lanes, which the compiler turns into
    // vector code; a block is short enough for its counters not to wrap.
    qsizetype t = 0, c = 0, s = 0;
    const char16_t* p = text.utf16();
    qsizetype left = text.size();
    while (left > 0) {
        const qsizetype block = std::min<qsizetype>(left, 0xFFFF);
        quint16 bt = 0, bc = 0, bs = 0;
        for (qsizetype i = 0; i < block; ++i) {
            const char16_t ch = p[i];
            bt += ch == kTabChar;
            bc += ch == u',';
            bs += ch == u';';
        }
        t += bt;
        c += bc;
        s += bs;
        p += block;
        left -= block;
    }
    qint64 d = kTab;
    if (c > t) d = kComma;
    if (s > c && s > t) d = kSemicolon;
    return d;
}

namespace {

// The scan proper, from `from` (0, or where a line began) to the end.
// `line(view, tabs, next)` is called for every non-empty line with the number
// of Tabs in it and where in `text` the next line begins; each line is built
// at `room`, which has space for twice the text (a Tab inside quotes becomes
// two blanks), and its room is reused by the next. Returns where the quoted
// section that the text leaves open begins, or -1 when every one is closed.
template <class LineFn>
qsizetype scanInto(QStringView text, qsizetype from, qint64 delimiter, char16_t* room,
                   LineFn&& line) {
    const DelimiterMatch isDelim(delimiter);
    // Which characters below 128 are copied unchanged, outside and inside
    // quotes; above 127 only a delimiter outside quotes needs a look.
    std::array<bool, 128> plainOutside{};
    std::array<bool, 128> plainInside{};
    for (char16_t c = 2; c < 128; ++c) {
        plainInside[c] = c != kQuote && c != kCR && c != kLF && c != kTabChar;
        plainOutside[c] = plainInside[c] && !isDelim(c);
    }
    const bool highDelimiter = isDelim.above(127);

    char16_t* d = room;
    qsizetype lineTabs = 0;
    const auto endLine = [&](qsizetype next) {
        if (d > room) line(QStringView(room, d - room), lineTabs, next);
        d = room;
        lineTabs = 0;
    };

    const char16_t* p = text.utf16();
    const qsizetype last = text.size() - 1;
    bool quoted = false;
    qsizetype quoteAt = -1;
    qsizetype i = from;
    while (i < last) {
        if (!quoted) {
            for (char16_t c;
                 i < last && ((c = p[i]) < 128 ? plainOutside[c] : !(highDelimiter && isDelim(c)));
                 ++i)
                *d++ = c;
            if (i == last) break;
            const char16_t c = p[i];
            const char16_t next = p[i + 1];
            if (c == kQuote) {
                quoted = true;
                quoteAt = i;
            } else if (isDelim(c)) {
                *d++ = kTabChar;
                ++lineTabs;
            } else if (c == kCR && next == kLF) {
                endLine(i + 2);
                ++i;
            } else if (c == kCR || c == kLF) {
                endLine(i + 1);
            } else if (c > 1) {
                // NUL and SOH, the document file's separators, are dropped.
                *d++ = c;
                if (c == kTabChar) ++lineTabs;
            }
        } else {
            for (char16_t c; i < last && ((c = p[i]) >= 128 || plainInside[c]); ++i)
                *d++ = c;
            if (i == last) break;
            const char16_t c = p[i];
            const char16_t next = p[i + 1];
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
    if (i == last) {
        const char16_t c = p[i];
        if (c != kCR && c != kLF && c != kQuote && !isDelim(c) && c > 1) {
            // A Tab closing an unclosed quoted section is part of the value,
            // as every Tab inside quotes is.
            if (quoted && c == kTabChar) {
                *d++ = u' ';
                *d++ = u' ';
            } else {
                *d++ = c;
                if (c == kTabChar) ++lineTabs;
            }
        }
    }
    endLine(text.size());
    // A quote as the very last character closes the section it ends.
    const bool closedAtEnd = i == last && p[last] == kQuote;
    return quoted && !closedAtEnd ? quoteAt : -1;
}

// The line of the text (from 1; CR LF, CR and LF each end one) that pos is in.
qint64 lineOf(QStringView text, qsizetype pos) {
    qint64 line = 1;
    for (qsizetype i = 0; i < pos; ++i) {
        const char16_t c = text[i].unicode();
        if (c == kLF || (c == kCR && (i + 1 >= text.size() || text[i + 1].unicode() != kLF)))
            ++line;
    }
    return line;
}

} // namespace

qint64 convertDelimited(Zelvobase& db, QStringView text, qint64 delimiter, DatabaseSize* size,
                        qint64* unclosedQuoteLine) {
    // The records are made aside and join the database only when all of them
    // fit, so a file that is too large leaves it as it was. A real file makes
    // about one value per character; one that makes far more (a long first
    // line, then many short ones) is counted to its end before making goes on,
    // so a file about to be refused never fills the memory first.
    Zelvobase made;
    made.fieldName = db.fieldName;
    DatabaseSize after{db.fieldName.count(), db.record.count()};
    const char16_t tab = kTabChar;
    const QStringView tabView(&tab, 1);
    qsizetype lineFrom = 0;
    qsizetype resumeAt = -1; // where making stopped, -1 while it goes on
    // Only the longest line's part of this room is ever touched.
    const std::unique_ptr<char16_t[]> room(new char16_t[size_t(2 * text.size()) + 1]);
    const qsizetype openQuote = scanInto(
        text, 0, delimiter, room.get(), [&](QStringView line, qsizetype tabs, qsizetype next) {
            ++after.records;
            after.fields = std::max<qint64>(after.fields, tabs + 1);
            if (resumeAt >= 0) return;
            // Once the size is checked, fields × records cannot overflow.
            if (after.tooLarge() || after.fields * (made.record.count() + 1) > 4 * next + 65536) {
                resumeAt = lineFrom;
                return;
            }
            made.makeRecord(line, tabView);
            lineFrom = next;
        });
    if (size) *size = after;
    if (unclosedQuoteLine) *unclosedQuoteLine = openQuote >= 0 ? lineOf(text, openQuote) : 0;
    if (after.tooLarge()) return -1;
    if (resumeAt >= 0)
        scanInto(
            text, resumeAt, delimiter, room.get(),
            [&](QStringView line, qsizetype, qsizetype) { made.makeRecord(line, tabView); });

    // The fields the lines needed, as makeRecord named them, then the records.
    const qint64 had = db.fieldName.count();
    for (qint64 k = had + 1; k <= made.fieldName.count(); ++k)
        db.addfield(0, made.fieldName[k], made.fieldType[k - had], made.fieldPop[k - had]);
    const qint64 count = made.record.count();
    db.record.reserve(db.record.count() + count);
    db.sel.reserve(db.sel.count() + count);
    for (RecordRef& r : made.record)
        db.addRecord(std::move(r));
    return count;
}

} // namespace storage
