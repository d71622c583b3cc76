#include "storage/delimited.h"

#include "storage/document.h"
#include "storage/inputfile.h"
#include "storage/utf8scan.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace storage {

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;
constexpr char16_t kTabChar = 9;
constexpr char16_t kQuote = u'"';

// A value of a header line as a field name: safe as a typed name, and on one line.
QString headerFieldName(const QString& value) {
    QString name = safeFieldName(value);
    name.replace(u'\n', u' ');
    return name;
}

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

namespace {

// One candidate delimiter reading the sample as the conversion reads the text
// with it: how many values each line holds, and how its quoted sections end.
class CandidateReading {
public:
    CandidateReading(char16_t delimiter, Quotes quotes)
        : delimiter_(delimiter), quotesOpen_(quotes == Quotes::Csv) {}

    // The next character; a letter may stand for a run of them, which acts
    // as one.
    void take(char16_t c) {
        if (closing_) {
            closing_ = false;
            if (c == kQuote) return; // doubled: the section goes on
            quoted_ = false;
            if (c == delimiter_ || c == kCR || c == kLF) ++wholeQuoted_;
        } else if (quoted_) {
            // Line breaks in here belong to the value: they end no line.
            if (c == kQuote) closing_ = true;
            return;
        }
        lastWasDelimiter_ = c == delimiter_;
        if (valueStart_) {
            valueStart_ = false;
            if (c == kQuote && quotesOpen_) {
                quoted_ = true;
                filled_ = true;
                return;
            }
        }
        if (c == delimiter_) {
            ++cuts_;
            ++delimiters_;
            valueStart_ = true;
        } else if (c == kCR || c == kLF) {
            endLine();
            valueStart_ = true;
        } else if (c != u' ') {
            filled_ = true;
        }
    }

    // The sample was the whole text: its last line counts too, and a
    // delimiter that is the text's last character separates nothing.
    void endText() {
        if (closing_) {
            closing_ = false;
            quoted_ = false;
            ++wholeQuoted_;
        }
        if (lastWasDelimiter_) {
            --cuts_;
            --delimiters_;
        }
        endLine();
    }

    bool consistent() const { return lines_ >= 2 && !ragged_ && values_ >= 2; }
    qint64 wholeQuoted() const { return wholeQuoted_; }
    qint64 delimiters() const { return delimiters_; }
    qint64 delimiter() const { return delimiter_; }

private:
    char16_t delimiter_;
    bool quotesOpen_;
    bool quoted_ = false;
    bool closing_ = false; // a quote inside a section, unless another follows
    bool valueStart_ = true;
    bool lastWasDelimiter_ = false;
    bool filled_ = false; // the line holds more than blanks
    qint64 cuts_ = 0;     // delimiters in the line
    qint64 lines_ = 0;
    qint64 values_ = 0; // in each line, as the first had them
    bool ragged_ = false;
    qint64 delimiters_ = 0;
    qint64 wholeQuoted_ = 0;

    void endLine() {
        if (filled_ || cuts_ > 0) {
            if (lines_ == 0)
                values_ = cuts_ + 1;
            else if (cuts_ + 1 != values_)
                ragged_ = true;
            ++lines_;
        }
        filled_ = false;
        cuts_ = 0;
    }
};

// The candidates side by side over the sample, fed piece after piece.
class DelimiterGuess {
public:
    explicit DelimiterGuess(Quotes quotes)
        : readings_{{{kTabChar, quotes}, {u';', quotes}, {u',', quotes}}} {}

    // False once the sample is full; the rest of the text is not looked at.
    template <class Ch> bool feed(const Ch* p, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i) {
            const auto c = char16_t(p[i]);
            if (c < 128 && ++ascii_ > kGuessSampleAscii) {
                cut_ = true;
                return false;
            }
            // A run of letters acts as its first does, so the bytes of a text
            // and the characters they decode to read alike.
            const bool letter = c >= 128 || kLetter[c];
            if (letter && afterLetter_) continue;
            afterLetter_ = letter;
            for (CandidateReading& r : readings_)
                r.take(c);
        }
        return true;
    }

    qint64 result() {
        if (!cut_)
            for (CandidateReading& r : readings_)
                r.endText();
        const CandidateReading* best = nullptr;
        for (const CandidateReading& r : readings_)
            if (r.consistent() && (!best || r.wholeQuoted() > best->wholeQuoted())) best = &r;
        if (best) return best->delimiter();
        best = &readings_[0];
        for (const CandidateReading& r : readings_)
            if (r.delimiters() > best->delimiters()) best = &r;
        return best->delimiter();
    }

private:
    // What no reading treats apart: not a candidate, quote, line break or blank.
    static constexpr std::array<bool, 128> kLetter = [] {
        std::array<bool, 128> letter{};
        for (char16_t c = 0; c < 128; ++c)
            letter[c] = c != kTabChar && c != u';' && c != u',' && c != kQuote && c != kCR &&
                        c != kLF && c != u' ';
        return letter;
    }();

    std::array<CandidateReading, 3> readings_; // in the order of preference
    bool afterLetter_ = false;
    qint64 ascii_ = 0;
    bool cut_ = false; // the text goes on past the sample
};

// The first bytes of a text without the UTF-8 byte order mark that decoding
// the whole text drops. The first piece of a text runs at least to its first
// ASCII byte, so a mark is whole in it.
QByteArrayView withoutByteOrderMark(QByteArrayView first, Encoding encoding) {
    const QByteArrayView mark("\xEF\xBB\xBF");
    return encoding == Encoding::Utf8 && first.startsWith(mark) ? first.sliced(mark.size()) : first;
}

// The length of a piece of `bytes` of about `block` bytes that ends after an
// ASCII byte, or all of them. An ASCII byte is never part of another character
// in UTF-8 or Mac Roman, so each such piece decodes alone exactly as it does
// inside the whole text, invalid sequences included. The first `searched`
// bytes are known to hold no ASCII byte; 0 when the block holds none either.
qsizetype asciiCut(const char* bytes, qsizetype size, qsizetype block, qsizetype searched = 0) {
    if (size <= block) return size;
    qsizetype k = block;
    while (k > searched && static_cast<unsigned char>(bytes[k - 1]) >= 0x80)
        --k;
    return k > searched ? k : 0;
}

// The bytes in memory, piece after piece; an empty piece at the end.
class MemoryPieces {
public:
    MemoryPieces(QByteArrayView bytes, qsizetype block) : bytes_(bytes), block_(block) {}
    QByteArrayView next() {
        const qsizetype left = bytes_.size() - from_;
        if (left == 0) return {};
        qsizetype n = asciiCut(bytes_.data() + from_, left, block_);
        if (n == 0) {
            // No ASCII byte within a block: the piece runs to the next one.
            n = block_;
            while (n < left && static_cast<unsigned char>(bytes_[from_ + n]) >= 0x80)
                ++n;
            n = std::min(n + 1, left);
        }
        const QByteArrayView piece = bytes_.sliced(from_, n);
        from_ += n;
        return piece;
    }
    bool failed() const { return false; }
    QString failure() const { return QString(); }
    bool rewind() {
        from_ = 0;
        return true;
    }
    // The bytes handed out so far, of all there are.
    qint64 done() const { return from_; }
    qint64 total() const { return bytes_.size(); }

private:
    QByteArrayView bytes_;
    qsizetype block_;
    qsizetype from_ = 0;
};

// A file read piece after piece into one buffer; an empty piece at the end.
// As the document reader does, it reads the size the file had when it was
// opened: what is added meanwhile is not read, and a file that ends sooner
// fails. A file that gives no true size (under /proc or /sys) is read to its
// end, up to kMaxUnsizedBytes.
class FilePieces {
public:
    FilePieces(const QString& path, qsizetype block) : path_(path), block_(block) {
        failure_ = openInputFile(path, file_);
        failed_ = !failure_.isEmpty();
        if (!failed_) total_ = sizeToRead(file_);
    }
    QByteArrayView next() {
        if (failed_) return {};
        // What followed the last piece moves to the front.
        if (start_ > 0) {
            std::memmove(buf_.data(), buf_.data() + start_, size_t(have_ - start_));
            have_ -= start_;
            start_ = 0;
        }
        qsizetype searched = 0;
        for (;;) {
            const qsizetype want = searched + block_ + 1;
            if (buf_.size() < want) buf_.resize(want);
            while (!atEnd_ && have_ < want) {
                // One byte beyond the limit tells an unsized file that holds more.
                const qint64 limit = total_ > 0 ? total_ : kMaxUnsizedBytes + 1;
                const qint64 room = std::min<qint64>(want - have_, limit - read_);
                const qint64 got = room > 0 ? file_.read(buf_.data() + have_, room) : 0;
                if (got < 0) return fail(readFailureMessage(path_, file_.errorString()));
                read_ += got;
                have_ += got;
                if (total_ == 0 && read_ > kMaxUnsizedBytes)
                    return fail(unsizedTooLargeMessage(path_));
                atEnd_ = got == 0;
                if (atEnd_ && read_ < total_)
                    return fail(readFailureMessage(path_, shrankWhileReadReason()));
            }
            // A piece of whole characters, the bytes after it kept for the next.
            const qsizetype n =
                atEnd_ ? have_ : asciiCut(buf_.constData(), have_, searched + block_, searched);
            if (n > 0 || atEnd_) {
                start_ = n;
                done_ += n;
                return QByteArrayView(buf_.constData(), n);
            }
            searched += block_;
        }
    }
    bool failed() const { return failed_; }
    // Why, as a whole message, once failed.
    QString failure() const { return failure_; }
    bool rewind() {
        have_ = start_ = 0;
        done_ = read_ = 0;
        atEnd_ = false;
        if (!failed_ && !file_.seek(0)) fail(readFailureMessage(path_, file_.errorString()));
        return !failed_;
    }
    qint64 done() const { return done_; }
    // The file's size when it was opened; an unsized one counts what was read.
    qint64 total() const { return std::max(total_, done_); }

private:
    QByteArrayView fail(const QString& why) {
        failed_ = true;
        failure_ = why;
        return {};
    }

    QString path_;
    QFile file_;
    qsizetype block_;
    qint64 total_ = 0;
    qint64 read_ = 0; // bytes read from the file since the start
    qint64 done_ = 0;
    QString failure_;
    QByteArray buf_;
    qsizetype have_ = 0;  // bytes in buf_
    qsizetype start_ = 0; // where the bytes after the last piece begin
    bool atEnd_ = false;
    bool failed_ = false;
};

// The scan proper. Text is fed to it in pieces, one after another; it keeps
// the quoted state, the line being built and where it is between them.
// `line(view, cuts, cutCount, next)` is called for every non-empty line with
// where the Tabs in it lie and how many characters of the text lie before the next line.
class Scanner {
public:
    Scanner(qint64 delimiter, Quotes quotes)
        : isDelim_(delimiter), quotesOpen_(quotes == Quotes::Csv) {
        // A quote outside a section is a character unless it starts a value,
        // which the scan looks at apart.
        for (char16_t c = 2; c < 128; ++c) {
            plainInside_[c] = c != kQuote && c != kCR && c != kLF && c != kTabChar;
            plainOutside_[c] = c != kCR && c != kLF && c != kTabChar && !isDelim_(c);
        }
        highDelimiter_ = isDelim_.above(127);
    }

    // Scans n characters at p, which follow those fed before. Unless atEnd,
    // the last of them may form a pair with the next character: it is then
    // left unscanned and the result is true; the caller puts it before the
    // next piece.
    template <class LineFn> bool feed(const char16_t* p, qsizetype n, bool atEnd, LineFn&& line);

    qint64 openQuoteLine() const { return quoted_ ? openedOn_ : 0; }
    qint64 droppedNuls() const { return nuls_; }
    qint64 valuesWithLineBreaks() const { return brokenValues_; }
    qint64 tabsMadeBlanks() const { return tabsMadeBlanks_; }
    qint64 lineBreaksMadeLf() const { return madeLf_; }

private:
    DelimiterMatch isDelim_;
    // Which characters below 128 are copied unchanged, outside and inside
    // quotes; above 127 only a delimiter outside quotes needs a look.
    std::array<bool, 128> plainOutside_{};
    std::array<bool, 128> plainInside_{};
    bool highDelimiter_ = false;
    bool quotesOpen_ = true; // a quote at the start of a value opens a section

    bool quoted_ = false;
    // The next character is the first of a value.
    bool valueStart_ = true;
    // The quoted section open now has held a line break.
    bool brokenValue_ = false;
    qint64 lineNo_ = 1; // of the file, counting every line break
    // The line being built holds a quoted section: it is a record even when
    // empty, as a lone "" is one empty value.
    bool lineQuoted_ = false;
    qint64 openedOn_ = 0; // the line of the quote that opened the section
    qint64 fedBefore_ = 0;
    qint64 nuls_ = 0;
    qint64 brokenValues_ = 0;
    qint64 tabsMadeBlanks_ = 0; // Tabs that are no delimiter
    qint64 madeLf_ = 0;         // line breaks inside quotes that were CR LF or CR
    // The line being built; a Tab that is no delimiter becomes two blanks, so a piece
    // of n characters needs at most 2n more.
    std::unique_ptr<char16_t[]> room_;
    qsizetype roomSize_ = 0;
    qsizetype used_ = 0;
    std::vector<qsizetype> cuts_; // the line's Tabs

    void makeRoom(qsizetype n) {
        const qsizetype need = used_ + 2 * n + 2;
        if (need <= roomSize_) return;
        // Only the longest line's part of the room is ever touched.
        const qsizetype size = std::max(need, roomSize_ + roomSize_ / 2);
        std::unique_ptr<char16_t[]> bigger(new char16_t[size_t(size)]);
        std::copy_n(room_.get(), used_, bigger.get());
        room_ = std::move(bigger);
        roomSize_ = size;
    }
};

template <class LineFn>
bool Scanner::feed(const char16_t* p, qsizetype n, bool atEnd, LineFn&& line) {
    makeRoom(n);
    char16_t* const room = room_.get();
    char16_t* d = room + used_;
    std::vector<qsizetype>& cuts = cuts_;
    qint64 lineNo = lineNo_;
    bool lineQuoted = lineQuoted_;
    const qint64 before = fedBefore_;
    const auto endLine = [&](qsizetype next) {
        if (d > room || lineQuoted)
            line(QStringView(room, d - room), cuts.data(), qsizetype(cuts.size()), before + next);
        d = room;
        cuts.clear();
        lineQuoted = false;
    };

    const qsizetype last = n - 1;
    bool quoted = quoted_;
    bool valueStart = valueStart_;
    const auto openSection = [&] {
        quoted = true;
        lineQuoted = true;
        openedOn_ = lineNo;
        brokenValue_ = false;
    };
    const auto breakInside = [&] {
        *d++ = kLF;
        ++lineNo;
        if (!brokenValue_) {
            brokenValue_ = true;
            ++brokenValues_;
        }
    };
    qsizetype i = 0;
    while (i < last) {
        if (!quoted) {
            if (valueStart) {
                valueStart = false;
                if (p[i] == kQuote && quotesOpen_) {
                    openSection();
                    ++i;
                    continue;
                }
            }
            for (char16_t c; i < last && ((c = p[i]) < 128 ? plainOutside_[c]
                                                           : !(highDelimiter_ && isDelim_(c)));
                 ++i)
                *d++ = c;
            if (i == last) break;
            const char16_t c = p[i];
            const char16_t next = p[i + 1];
            if (isDelim_(c)) {
                cuts.push_back(d - room);
                *d++ = kTabChar;
                valueStart = true;
            } else if (c == kCR && next == kLF) {
                ++lineNo;
                endLine(i + 2);
                valueStart = true;
                ++i;
            } else if (c == kCR || c == kLF) {
                ++lineNo;
                endLine(i + 1);
                valueStart = true;
            } else if (c == kTabChar) {
                // Not the delimiter: a character of its value, as a reader of
                // CSV takes it, so the values after it keep their fields.
                *d++ = u' ';
                *d++ = u' ';
                ++tabsMadeBlanks_;
            } else if (c > 1) {
                // NUL and SOH, the document file's separators, are dropped.
                *d++ = c;
            } else if (c == 0) {
                ++nuls_;
            }
        } else {
            for (char16_t c; i < last && ((c = p[i]) >= 128 || plainInside_[c]); ++i)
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
                ++tabsMadeBlanks_;
            } else if (c == kCR) {
                breakInside();
                ++madeLf_;
                if (next == kLF) ++i;
            } else if (c == kLF) {
                breakInside();
            } else if (c > 1) {
                *d++ = c;
            } else if (c == 0) {
                ++nuls_;
            }
        }
        ++i;
    }
    const bool held = i == last && !atEnd;
    if (i == last && atEnd) {
        const char16_t c = p[i];
        if (c == kQuote && (quoted || (valueStart && quotesOpen_))) {
            // It adds nothing, but closes a section or leaves one open.
            if (quoted)
                quoted = false;
            else
                openSection();
        } else if (c == kCR || c == kLF || isDelim_(c)) {
            // The text's last line break or delimiter adds nothing.
        } else if (c == kTabChar) {
            *d++ = u' ';
            *d++ = u' ';
            ++tabsMadeBlanks_;
        } else if (c > 1) {
            *d++ = c;
        } else if (c == 0) {
            ++nuls_;
        }
    }
    if (atEnd) endLine(n);
    quoted_ = quoted;
    valueStart_ = valueStart;
    lineNo_ = lineNo;
    lineQuoted_ = lineQuoted;
    used_ = d - room;
    fedBefore_ += held ? n - 1 : n;
    return held;
}

enum class Scanned { Whole, Unreadable, Stopped };

// Decodes the pieces one after another and feeds them to the scan. Counts the
// bytes that are not UTF-8 into `invalid` when given. After each piece
// reached(bytes done) may stop the scan by returning false.
template <class Pieces, class LineFn, class ReachedFn>
Scanned scanPieces(Pieces& pieces, Encoding encoding, Scanner& scan, LineFn&& line, qint64* invalid,
                   ReachedFn&& reached) {
    PieceDecoder decoder(encoding);
    std::unique_ptr<char16_t[]> buf;
    qsizetype bufSize = 0;
    bool first = true;
    bool held = false;
    char16_t heldChar = 0;
    for (;;) {
        QByteArrayView piece = pieces.next();
        if (pieces.failed()) return Scanned::Unreadable;
        const bool atEnd = piece.isEmpty();
        if (first) piece = withoutByteOrderMark(piece, encoding);
        first = false;
        if (invalid && encoding == Encoding::Utf8) *invalid += scanUtf8(piece).invalidBytes;
        const qsizetype need = 1 + decoder.requiredSpace(piece.size());
        if (need > bufSize) {
            bufSize = std::max(need, bufSize + bufSize / 2);
            buf.reset(new char16_t[size_t(bufSize)]);
        }
        char16_t* const start = buf.get();
        if (held) *start = heldChar;
        const char16_t* const end = decoder.decodeInto(start + (held ? 1 : 0), piece);
        const qsizetype n = end - start;
        held = scan.feed(start, n, atEnd, line);
        if (held) heldChar = start[n - 1];
        if (atEnd) return Scanned::Whole;
        if (!reached(pieces.done())) return Scanned::Stopped;
    }
}

// Makes the records aside, so that they join the database only when all of
// them fit and a file that is too large leaves it as it was. A real file
// makes about one value per character; one that makes far more (a long first
// line, then many short ones) is counted to its end before making goes on, so
// a file about to be refused never fills the memory first.
class Making {
public:
    Making(const Zelvobase& db, bool firstLineNames)
        : size{db.fieldName.count(), db.record.count()}, headerPending_(firstLineNames) {
        made_.fieldName = db.fieldName;
        if (size.fields > 0) fitRecords_ = kMaxValues / size.fields;
    }

    DatabaseSize size;
    // Making stopped for the counting: the rest is made by a second scan.
    bool stopped = false;

    // For the first scan: counts every line and makes its record while that
    // is safe.
    auto counting() {
        return [this](QStringView line, const qsizetype* cuts, qsizetype tabs, qint64 next) {
            if (tabs >= size.fields) {
                size.fields = tabs + 1;
                fitRecords_ = kMaxValues / size.fields;
            }
            if (headerPending_) {
                takeHeader(line, cuts, tabs);
                return;
            }
            if (tabs >= named_) ++longRecords_;
            ++size.records;
            if (stopped) return;
            // Once the size is checked, fields × records cannot overflow.
            if (size.records > fitRecords_ ||
                size.fields * (made_.record.count() + 1) > 4 * next + 65536) {
                stopped = true;
                return;
            }
            made_.makeRecord(line, cuts, tabs);
        };
    }
    // For the second scan: makes the lines the first did not.
    auto resuming() {
        return [this, skip = made_.record.count() + (header_.isEmpty() ? 0 : 1)](
                   QStringView line, const qsizetype* cuts, qsizetype tabs, qint64) mutable {
            if (skip > 0)
                --skip;
            else
                made_.makeRecord(line, cuts, tabs);
        };
    }

    // The fields the lines needed, as makeRecord named them, then the records.
    qint64 addTo(Zelvobase& db) {
        const qint64 had = db.fieldName.count();
        if (!header_.isEmpty()) nameFromHeader(had);
        for (qint64 k = had + 1; k <= made_.fieldName.count(); ++k)
            db.addfield(0, made_.fieldName[k], made_.fieldType[k - had], made_.fieldPop[k - had]);
        const qint64 count = made_.record.count();
        if (db.record.isEmpty() && db.sel.isEmpty()) {
            // A new database: the lists made aside are its lists.
            std::swap(db.record.raw(), made_.record.raw());
            std::swap(db.sel.raw(), made_.sel.raw());
            return count;
        }
        db.record.reserve(db.record.count() + count);
        db.sel.reserve(db.sel.count() + count);
        for (RecordRef& r : made_.record)
            db.addRecord(std::move(r));
        return count;
    }

    // After addTo: the records that hold more values than the first line
    // names, and the fields "field N" added for them, which the user is told of.
    void tellLongRecords(const Zelvobase& db, DelimitedResult& r) const {
        if (longRecords_ == 0) return;
        r.longRecords = longRecords_;
        const qint64 first = named_ + 1, last = db.fieldName.count();
        r.fieldsForLongRecords = last - first + 1;
        if (r.fieldsForLongRecords <= 3) {
            for (qint64 k = first; k <= last; ++k)
                r.fieldsForLongRecordsNamed << db.fieldName[k];
        } else {
            r.fieldsForLongRecordsNamed << db.fieldName[first] << db.fieldName[last];
        }
    }

private:
    Zelvobase made_;
    // The most records the database's fields leave room for.
    qint64 fitRecords_ = std::numeric_limits<qint64>::max();
    bool headerPending_ = false;
    QStringList header_; // the first line's values, when it holds field names
    // The fields named before any record: the database's, then the first
    // line's; no limit until the first line is read.
    qint64 named_ = std::numeric_limits<qint64>::max();
    qint64 longRecords_ = 0; // records with more values than that

    // The first line: its values name the fields, and the fields are as many
    // as it has values even where no record fills them.
    void takeHeader(QStringView line, const qsizetype* cuts, qsizetype tabs) {
        headerPending_ = false;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= tabs; ++i) {
            const qsizetype to = i < tabs ? cuts[i] : line.size();
            header_.append(line.sliced(from, to - from).toString());
            from = to + 1;
        }
        for (qint64 k = made_.fieldName.count() + 1; k <= header_.size(); ++k) {
            made_.fieldName.append(QString());
            made_.fieldType.append(typeCodeOf(FieldType::Text));
            made_.fieldPop.append(false);
        }
        named_ = made_.fieldName.count();
    }

    // The fields the conversion adds (those after the first `had`) take their
    // names from the header where it has one, made safe as typed names are;
    // an empty name stays "field N", and a name the database already holds
    // (letter case ignored) gets " 2", " 3" ... added.
    void nameFromHeader(qint64 had) {
        QSet<QString> taken;
        for (qint64 k = 1; k <= had; ++k)
            taken.insert(made_.fieldName[k].toCaseFolded());
        for (qint64 k = had + 1; k <= made_.fieldName.count(); ++k) {
            QString name = k <= header_.size() ? headerFieldName(header_[k - 1]) : QString();
            if (name.trimmed().isEmpty()) name = QStringLiteral("field ") + QString::number(k);
            QString unique = name;
            for (int n = 2; taken.contains(unique.toCaseFolded()); ++n)
                unique = name + u' ' + QString::number(n);
            taken.insert(unique.toCaseFolded());
            made_.fieldName[k] = unique;
        }
    }
};

template <class Pieces>
DelimitedResult convertPieces(Zelvobase& db, Pieces& pieces, Encoding encoding, qint64 delimiter,
                              bool firstLineNames, const ProgressFn& progress, Quotes quotes) {
    DelimitedResult r;
    Making making(db, firstLineNames);
    Scanner scan(delimiter, quotes);
    // The report's whole is the text's size until making stops part-way and a
    // second scan is needed. The whole then grows so that what is left of
    // both scans, counted in bytes, fills what the report had left: it never
    // goes back, and every block still moves it on.
    const qint64 size = pieces.total();
    qint64 before = 0, shown = 0, whole = size, from = -1, offset = 0;
    const auto reached = [&](qint64 done) {
        if (!progress) return true;
        const qint64 scanned = before + done;
        if (making.stopped && from < 0) {
            from = shown;
            const qint64 left = 2 * size - from;
            if (from < size) {
                const double grown = std::ceil(double(left) * double(size) / double(size - from));
                whole = qint64(std::min(grown, double(std::numeric_limits<qint64>::max() / 2)));
                offset = whole - left;
            }
        }
        // A stop found only after the report had reached the end holds it there.
        shown = from < 0 ? scanned : from >= size ? size : offset + scanned - from;
        return progress(shown, whole);
    };
    Scanned read =
        scanPieces(pieces, encoding, scan, making.counting(), &r.invalidUtf8Bytes, reached);
    r.size = making.size;
    r.openQuoteLine = scan.openQuoteLine();
    r.droppedNuls = scan.droppedNuls();
    r.valuesWithLineBreaks = scan.valuesWithLineBreaks();
    r.tabsMadeBlanks = scan.tabsMadeBlanks();
    r.lineBreaksMadeLf = scan.lineBreaksMadeLf();
    if (read == Scanned::Whole && !r.size.tooLarge() && making.stopped) {
        Scanner again(delimiter, quotes);
        before = size;
        read = pieces.rewind()
                   ? scanPieces(pieces, encoding, again, making.resuming(), nullptr, reached)
                   : Scanned::Unreadable;
    }
    if (read == Scanned::Stopped) {
        r.canceled = true;
        r.made = -1;
    } else if (read == Scanned::Unreadable) {
        r.unreadable = true;
        r.readFailure = pieces.failure();
        r.made = -1;
    } else if (r.size.tooLarge()) {
        r.made = -1;
    } else {
        r.made = making.addTo(db);
        making.tellLongRecords(db, r);
    }
    return r;
}

} // namespace

QString droppedNulsMessage(const QString& fileName, qint64 n) {
    return QStringLiteral("In the file ") + fileName + QStringLiteral(", ") + QString::number(n) +
           (n == 1 ? QStringLiteral(" NUL character (character code 0) was")
                   : QStringLiteral(" NUL characters (character code 0) were")) +
           QStringLiteral(" dropped; no value can hold one.");
}

QString cutOffMessage(const QString& path) {
    return readFailureMessage(path, QStringLiteral("It could not be read to its end."));
}

QString conversionFailureMessage(const QString& path, const DelimitedResult& r) {
    if (r.canceled) return QString();
    if (r.unreadable) return r.readFailure.isEmpty() ? cutOffMessage(path) : r.readFailure;
    if (r.made < 0) return tooLargeMessage(r.size);
    return QString();
}

QString unclosedQuoteMessage(qint64 line) {
    return QStringLiteral("the double quote in line ") + QString::number(line) +
           QStringLiteral(" is never closed: everything after it was read into one value.");
}

namespace {

// A count as the messages write it: "1,234".
QString grouped(qint64 n) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

} // namespace

QString lineBreakValuesMessage(qint64 n) {
    return grouped(n) + (n == 1 ? QStringLiteral(" value holds line breaks (a quoted value over "
                                                 "several lines).")
                                : QStringLiteral(" values hold line breaks (quoted values over "
                                                 "several lines)."));
}

QString tabsMadeBlanksMessage(qint64 n) {
    return grouped(n) +
           (n == 1 ? QStringLiteral(" Tab inside a value became two blanks")
                   : QStringLiteral(" Tabs inside values became two blanks each")) +
           QStringLiteral("; no value can hold a Tab.");
}

QString longRecordsMessage(qint64 records, qint64 fields, const QStringList& named) {
    const auto quoted = [](const QString& name) { return u'"' + name + u'"'; };
    QString added;
    if (fields == 1 && named.size() == 1) {
        added = QStringLiteral("the field ") + quoted(named[0]) + QStringLiteral(" was");
    } else if (fields <= 3 && named.size() == fields) {
        QStringList each;
        for (const QString& name : named)
            each << quoted(name);
        const QString last = each.takeLast();
        added = QStringLiteral("the fields ") + each.join(QStringLiteral(", ")) +
                QStringLiteral(" and ") + last + QStringLiteral(" were");
    } else {
        added = QStringLiteral("the ") + grouped(fields) + QStringLiteral(" fields ") +
                quoted(named.value(0)) + QStringLiteral(" to ") + quoted(named.value(1)) +
                QStringLiteral(" were");
    }
    return grouped(records) +
           (records == 1 ? QStringLiteral(" record holds") : QStringLiteral(" records hold")) +
           QStringLiteral(" more values than the first line names; ") + added +
           (records == 1 ? QStringLiteral(" added for it.") : QStringLiteral(" added for them."));
}

QString lineBreaksMadeLfMessage(qint64 n) {
    return grouped(n) +
           (n == 1 ? QStringLiteral(" line break inside a quoted value was CR LF or CR")
                   : QStringLiteral(" line breaks inside quoted values were CR LF or CR")) +
           QStringLiteral(" and became LF; values hold line breaks as LF.");
}

QStringList conversionNotes(const QString& fileName, const DelimitedResult& r,
                            bool fileNamedBefore) {
    const QString inFile = fileNamedBefore
                               ? QString()
                               : QStringLiteral("In the file ") + fileName + QStringLiteral(", ");
    QStringList notes;
    if (r.invalidUtf8Bytes > 0) notes.append(replacedInTextMessage(fileName, r.invalidUtf8Bytes));
    if (r.droppedNuls > 0) notes.append(droppedNulsMessage(fileName, r.droppedNuls));
    if (r.longRecords > 0)
        notes.append(inFile + longRecordsMessage(r.longRecords, r.fieldsForLongRecords,
                                                 r.fieldsForLongRecordsNamed));
    if (r.tabsMadeBlanks > 0) notes.append(inFile + tabsMadeBlanksMessage(r.tabsMadeBlanks));
    if (r.lineBreaksMadeLf > 0) notes.append(inFile + lineBreaksMadeLfMessage(r.lineBreaksMadeLf));
    // Together, so that lines a stray quote swallowed show at once.
    if (r.valuesWithLineBreaks > 0)
        notes.append(inFile + lineBreakValuesMessage(r.valuesWithLineBreaks));
    if (r.openQuoteLine > 0) notes.append(inFile + unclosedQuoteMessage(r.openQuoteLine));
    return notes;
}

qint64 guessDelimiter(QStringView text, Quotes quotes) {
    DelimiterGuess guess(quotes);
    guess.feed(text.utf16(), text.size());
    return guess.result();
}

qint64 guessDelimiter(QByteArrayView bytes, Encoding encoding, Quotes quotes) {
    bytes = withoutByteOrderMark(bytes, encoding);
    DelimiterGuess guess(quotes);
    guess.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return guess.result();
}

std::optional<qint64> guessDelimiterOfFile(const QString& path, Encoding encoding, Quotes quotes,
                                           QString* failure) {
    FilePieces pieces(path, blockBytes());
    DelimiterGuess guess(quotes);
    for (bool first = true;; first = false) {
        QByteArrayView piece = pieces.next();
        if (pieces.failed()) {
            if (failure) *failure = pieces.failure();
            return std::nullopt;
        }
        if (piece.isEmpty()) break;
        if (first) piece = withoutByteOrderMark(piece, encoding);
        if (!guess.feed(reinterpret_cast<const unsigned char*>(piece.data()), piece.size())) break;
    }
    return guess.result();
}

qint64 convertDelimited(Zelvobase& db, QStringView text, qint64 delimiter, DatabaseSize* size,
                        bool firstLineNames, Quotes quotes) {
    Making making(db, firstLineNames);
    Scanner(delimiter, quotes).feed(text.utf16(), text.size(), true, making.counting());
    if (size) *size = making.size;
    if (making.size.tooLarge()) return -1;
    if (making.stopped)
        Scanner(delimiter, quotes).feed(text.utf16(), text.size(), true, making.resuming());
    return making.addTo(db);
}

DelimitedResult convertDelimited(Zelvobase& db, QByteArrayView bytes, Encoding encoding,
                                 qint64 delimiter, bool firstLineNames, const ProgressFn& progress,
                                 Quotes quotes) {
    return detail::convertDelimitedInBlocks(db, bytes, encoding, delimiter, blockBytes(),
                                            firstLineNames, progress, quotes);
}

DelimitedResult convertDelimitedFile(Zelvobase& db, const QString& path, Encoding encoding,
                                     qint64 delimiter, bool firstLineNames,
                                     const ProgressFn& progress, Quotes quotes) {
    return detail::convertDelimitedFileInBlocks(db, path, encoding, delimiter, blockBytes(),
                                                firstLineNames, progress, quotes);
}

} // namespace storage

namespace storage::detail {

DelimitedResult convertDelimitedInBlocks(Zelvobase& db, QByteArrayView bytes, Encoding encoding,
                                         qint64 delimiter, qsizetype blockBytes,
                                         bool firstLineNames, const ProgressFn& progress,
                                         Quotes quotes) {
    MemoryPieces pieces(bytes, std::max<qsizetype>(blockBytes, 1));
    return convertPieces(db, pieces, encoding, delimiter, firstLineNames, progress, quotes);
}

DelimitedResult convertDelimitedFileInBlocks(Zelvobase& db, const QString& path, Encoding encoding,
                                             qint64 delimiter, qsizetype blockBytes,
                                             bool firstLineNames, const ProgressFn& progress,
                                             Quotes quotes) {
    FilePieces pieces(path, std::max<qsizetype>(blockBytes, 1));
    return convertPieces(db, pieces, encoding, delimiter, firstLineNames, progress, quotes);
}

} // namespace storage::detail
