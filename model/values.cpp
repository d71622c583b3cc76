/*
 * Reads numbers, yes/no flags and short dates out of field values, and searches values for text
 * ignoring case. Most entry points take either a QStringView or a ValueView. A one-byte (Latin-1)
 * ValueView is read directly where the reader allows it, and is otherwise widened to UTF-16 into a
 * caller-owned stack buffer. NumberReader and ShortDate are built once from a locale and hold what
 * they learned from it. TextFinder precomputes a lower-cased copy and a fold mask of an ASCII
 * needle. Its hand-rolled scanner is used only when no character beyond ASCII can match, and Qt's
 * case-insensitive matcher handles every other case.
 */
#include "model/values.h"

#include "model/record.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zvalues {
namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Blanks and invisible format marks in a date's literals do not count.
bool ignorable(QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; }

// Returns a copy of the text with every ignorable character removed. Literals are stored this way
// so sameLiteral can compare against them directly.
QString stripped(QStringView s) {
    QString out;
    for (QChar c : s)
        if (!ignorable(c)) out.append(c);
    return out;
}

// Compares a run of text with an already stripped literal, skipping ignorable characters in the
// run only. For example, " / " matches "/", and a run made only of blanks matches an empty
// literal.
bool sameLiteral(QStringView run, const QString& literal) {
    qsizetype k = 0;
    for (QChar c : run) {
        if (ignorable(c)) continue;
        if (k >= literal.size() || literal[k] != c) return false;
        ++k;
    }
    return k == literal.size();
}

// The magnitude only decides which way an out-of-range result is clamped. A positive one gives the
// largest double, anything else gives 0. Any other parse failure also gives 0, and the sign is
// applied last.
double clampedToDouble(const std::string& buf, qint64 decimalMagnitude, bool negative) {
    double v = 0;
    const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        v = decimalMagnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    else if (res.ec != std::errc())
        v = 0;
    return negative ? -v : v;
}

} // namespace

namespace {

// leadingNumber over the characters p[0..n) of either form.
template <class Char> double leadingNumberIn(const Char* p, qsizetype n) {
    auto at = [p](qsizetype i) { return char16_t(p[i]); };
    auto digit = [&](qsizetype i) { return at(i) >= u'0' && at(i) <= u'9'; };
    // Accepts leading blanks and tabs, an optional sign, digits with an optional decimal part, and
    // an optional exponent. Reading stops at the first other character, so "  -12.5e3abc" gives
    // -12500.
    qsizetype i = 0;
    while (i < n && (at(i) == u' ' || at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    std::string buf;
    qsizetype digits = 0;
    // Position of the first significant digit relative to the point, to tell
    // an overflow from an underflow.
    qint64 significantIntDigits = 0;
    qint64 zerosAfterPoint = 0;
    bool seenNonZero = false;
    // Leading zeros do not count as significant, so "0012" counts 2 integer digits, and "0.004"
    // counts 0 integer digits and 2 zeros after the point.
    while (i < n && digit(i)) {
        if (at(i) != u'0') seenNonZero = true;
        if (seenNonZero) ++significantIntDigits;
        buf.push_back(char(at(i)));
        ++digits;
        ++i;
    }
    if (i < n && at(i) == u'.') {
        buf.push_back('.');
        ++i;
        while (i < n && digit(i)) {
            if (at(i) != u'0')
                seenNonZero = true;
            else if (!seenNonZero) ++zerosAfterPoint;
            buf.push_back(char(at(i)));
            ++digits;
            ++i;
        }
    }
    // A sign or point with no digit at all, such as "-." or "abc", reads as 0.
    if (digits == 0) return 0;
    qint64 exponent = 0;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < n && (at(j) == u'+' || at(j) == u'-')) {
            expNegative = at(j) == u'-';
            ++j;
        }
        // An "e" with no digits after it is left out of the buffer, so "12e" reads as 12.
        if (j < n && digit(j)) {
            buf.push_back('e');
            if (expNegative) buf.push_back('-');
            while (j < n && digit(j)) {
                // The exponent used for the magnitude is capped at 10^9 so the accumulation cannot
                // overflow qint64. The buffer still receives every digit for from_chars.
                exponent = std::min<qint64>(exponent * 10 + (at(j) - u'0'), 1000000000);
                buf.push_back(char(at(j)));
                ++j;
            }
            if (expNegative) exponent = -exponent;
        }
    }
    // This is the rough decimal position of the leading digit. For "1e400" it is 1 + 400 = 401,
    // which clamps to the largest double. For "0.001e-400" it is -2 - 400, which clamps to 0.
    const qint64 magnitude =
        (significantIntDigits > 0 ? significantIntDigits : -zerosAfterPoint) + exponent;
    return clampedToDouble(buf, magnitude, negative);
}

// A value of the one-byte form as UTF-16, for the readers that need it.
using Widened = QVarLengthArray<char16_t, 64>;
// Each byte is zero-extended through uchar so that bytes 128..255 map to the same code points. The
// returned view points into buf and is only valid while buf lives.
QStringView widened(QLatin1StringView text, Widened& buf) {
    buf.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        buf[i] = uchar(text.data()[i]);
    return QStringView(buf.constData(), buf.size());
}

} // namespace

double leadingNumber(QStringView t) {
    return leadingNumberIn(t.utf16(), t.size());
}

double leadingNumber(ValueView v) {
    // One-byte values are read in place as unsigned bytes, with no conversion to UTF-16.
    if (v.isLatin1())
        return leadingNumberIn(reinterpret_cast<const uchar*>(v.latin1().data()), v.size());
    return leadingNumber(v.utf16());
}

// The whole value is compared, ignoring case, with each word in turn, and true words are checked
// first. Any value matching neither list gives no answer rather than false.
std::optional<bool> booleanValue(ValueView value) {
    static const QLatin1String trueWords[] = {QLatin1String("Yes"), QLatin1String("true"),
                                              QLatin1String("1")};
    static const QLatin1String falseWords[] = {QLatin1String("No"), QLatin1String("false"),
                                               QLatin1String("0")};
    for (const auto& w : trueWords)
        if (compareValues(value, w, Qt::CaseInsensitive) == 0) return true;
    for (const auto& w : falseWords)
        if (compareValues(value, w, Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

qint64 leadingInteger(QStringView text) {
    const double v = std::trunc(leadingNumber(text));
    // 2^63 is exactly representable; everything at or beyond it is clamped.
    constexpr double limit = 9223372036854775808.0;
    // Guards the conversion below, where a NaN cast to qint64 would be undefined.
    if (std::isnan(v)) return 0;
    // For example, "1e30" truncates to a double far above 2^63 and clamps to the maximum. Exactly
    // -2^63 still fits and is converted as is.
    if (v >= limit) return std::numeric_limits<qint64>::max();
    if (v < -limit) return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// The fast path is allowed only when the locale writes ASCII digits and a one-character decimal
// point. A leading '-' is accepted only when that is the locale's negative sign.
NumberReader::NumberReader(const QLocale& locale) : locale_(locale) {
    const QString dp = locale.decimalPoint();
    plainDigits_ = dp.size() == 1 && locale.zeroDigit() == QLatin1String("0");
    if (plainDigits_) decimalPoint_ = dp[0];
    minusSign_ = locale.negativeSign() == QLatin1String("-");
}

// Returns nothing whenever the text is not fully consumed, so group separators, a plus sign, an
// exponent, blanks, "12." or a value longer than the 64-character buffer all go to QLocale
// instead.
template <class Char>
std::optional<double> NumberReader::readPlain(const Char* p, qsizetype n) const {
    // Plain digits with an optional sign and decimal part are by far the most
    // common values; read them without the locale machinery. The result is
    // the same correctly rounded double.
    if (!plainDigits_) return std::nullopt;
    auto at = [p](qsizetype i) { return char16_t(p[i]); };
    auto digit = [&](qsizetype i) { return at(i) >= u'0' && at(i) <= u'9'; };
    qsizetype i = 0;
    bool negative = false;
    if (n > 0 && at(0) == u'-' && minusSign_) {
        negative = true;
        i = 1;
    }
    char buf[64];
    size_t len = 0;
    qsizetype intDigits = 0, fracDigits = 0;
    while (i < n && digit(i) && len < sizeof buf) {
        buf[len++] = char(at(i++));
        ++intDigits;
    }
    bool plain = intDigits > 0;
    if (plain && i < n && at(i) == decimalPoint_.unicode() && len < sizeof buf) {
        buf[len++] = '.';
        ++i;
        while (i < n && digit(i) && len < sizeof buf) {
            buf[len++] = char(at(i++));
            ++fracDigits;
        }
        plain = fracDigits > 0;
    }
    // Requiring i == n is what rejects "1,234.5" in a locale with a '.' point: the comma stops the
    // digits early.
    if (plain && i == n) {
        double v = 0;
        const auto res = std::from_chars(buf, buf + len, v);
        if (res.ec == std::errc()) return negative ? -v : v;
    }
    return std::nullopt;
}

double NumberReader::read(QStringView text) const {
    if (const auto v = readPlain(text.utf16(), text.size())) return *v;
    bool ok = false;
    const double v = locale_.toDouble(text, &ok);
    // Text that the locale cannot read, and NaN, both become 0, so callers never see NaN from this
    // reader.
    if (!ok || std::isnan(v)) return 0;
    return v;
}

// Plain one-byte values are read without copying. Only a value that needs the locale is widened,
// because QLocale takes UTF-16.
double NumberReader::read(ValueView value) const {
    if (!value.isLatin1()) return read(value.utf16());
    const QLatin1StringView text = value.latin1();
    if (const auto v = readPlain(reinterpret_cast<const uchar*>(text.data()), text.size()))
        return *v;
    Widened buf;
    return read(widened(text, buf));
}

// ascii_ is cleared at the first non-ASCII needle character. lower_ and fold_ are then incomplete
// and are never used.
TextFinder::TextFinder(const QString& needle)
    : needle_(needle), matcher_(needle, Qt::CaseInsensitive) {
    for (QChar c : needle) {
        if (c.unicode() >= 0x80) {
            ascii_ = false;
            break;
        }
        char ch = char(c.unicode());
        if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
        lower_.append(ch);
        // fold_ holds 0x20 for letters and 0 otherwise. OR-ing a text unit with it turns 'A'
        // (0x41) into 'a' (0x61) and leaves other units unchanged. Only letters can give a
        // lowercase letter this way.
        fold_.append(ch >= 'a' && ch <= 'z' ? char(0x20) : char(0));
        // Letters are already lowered at this point, so this covers 'K', 'k', 'S' and 's'.
        if (ch == 'k' || ch == 's') foldsIntoNeedle_ = true;
    }
}

// Works from the cheapest check to the costliest: an empty needle, a text too short to contain the
// needle, a non-ASCII needle handed to Qt, then the ASCII scan.
bool TextFinder::foundIn(QStringView text) const {
    const qsizetype m = needle_.size();
    if (m == 0) return true; // Qt's answer: the empty text occurs everywhere
    const qsizetype n = text.size();
    if (n < m) return false; // folding keeps the length of every character
    if (!ascii_) return matcher_.indexIn(text) >= 0;
    const char16_t* p = text.utf16();
    // Two characters beyond ASCII fold into ASCII letters: the long s into
    // "s" and the Kelvin sign into "k". For a needle with either letter, a
    // text with characters beyond ASCII is left to Qt; any other character
    // beyond ASCII can never match an ASCII one.
    if (foldsIntoNeedle_) {
        char16_t any = 0;
        // Any unit at or above 0x80 sets a bit at or above bit 7 of the OR, so one comparison
        // after the loop detects it.
        for (qsizetype i = 0; i < n; ++i) any |= p[i];
        if (any >= 0x80) return matcher_.indexIn(text) >= 0;
    }
    return foundAscii(p, n);
}

bool TextFinder::foundIn(QLatin1StringView text) const {
    const qsizetype m = needle_.size();
    if (m == 0) return true;
    const qsizetype n = text.size();
    if (n < m) return false;
    // Neither character that folds into ASCII is below 256.
    if (ascii_) return foundAscii(reinterpret_cast<const uchar*>(text.data()), n);
    // Qt's own search of one-byte text misses needle letters beyond 255 that
    // fold into it (the long s, the Kelvin sign): the text as UTF-16.
    Widened buf;
    return matcher_.indexIn(widened(text, buf)) >= 0;
}

// Dispatches to the Latin-1 or the UTF-16 overload, depending on how the value is stored.
bool TextFinder::foundIn(ValueView value) const {
    return value.visit([this](auto text) { return foundIn(text); });
}

// Searches values 1..last of the record, with last clamped to the record's count. It returns false
// when no value is in range.
bool TextFinder::foundInValues(const Record& r, qint64 last) const {
    last = std::min<qint64>(last, r.count());
    if (last < 1) return false;
    // The single scan below needs a full ASCII needle, at least one character and one-byte
    // storage. Otherwise each value is searched on its own.
    if (!ascii_ || needle_.isEmpty() || !r.isLatin1()) {
        for (qint64 f = 1; f <= last; ++f)
            if (foundIn(r.value(f))) return true;
        return false;
    }
    // All values up to last are scanned as one block of bytes, so each hit must then be assigned
    // to a value.
    const QLatin1StringView all = r.leadingValues(last).latin1();
    const auto* p = reinterpret_cast<const uchar*>(all.data());
    const qsizetype n = all.size(), m = needle_.size();
    qint64 value = 1; // the value a hit lies in: hits come in rising order
    for (qsizetype at = findAscii(p, n, 0); at >= 0; at = findAscii(p, n, at + 1)) {
        while (qsizetype(r.valueEnd(value)) <= at) ++value;
        // A hit running past the end of the value it starts in spans two values and is not
        // counted. The scan resumes one position after it.
        if (at + m <= qsizetype(r.valueEnd(value))) return true;
    }
    return false;
}

// Returns the first start at or after from where the needle matches, ignoring ASCII case, or -1.
// It expects lastStart = n - m to be at least from minus one.
template <class Char>
qsizetype TextFinder::findAscii(const Char* p, qsizetype n, qsizetype from) const {
    const qsizetype m = needle_.size();
    // Within ASCII only the letters fold, and upper and lower case differ in
    // bit 5 alone; a unit beyond ASCII stays beyond it under "| 0x20".
    const Char first = Char(lower_[0]);
    const Char firstFold = Char(fold_[0]);
    auto matchesAt = [&](qsizetype i) {
        if (Char(p[i] | firstFold) != first) return false;
        qsizetype j = 1;
        while (j < m && Char(p[i + j] | Char(fold_[j])) == Char(lower_[j]))
            ++j;
        return j == m;
    };
    // A word of start positions at a time: a word is looked at closely only
    // when one of its units could start the needle (and, for a longer needle,
    // the unit after it could continue it).
    constexpr qsizetype lanes = qsizetype(8 / sizeof(Char));
    // Lanes are bytes or 16-bit units packed into one 64-bit word, with ones holding 1 in each
    // lane and highs holding each lane's top bit.
    constexpr quint64 ones = sizeof(Char) == 1 ? 0x0101010101010101ULL : 0x0001000100010001ULL;
    constexpr quint64 highs = ones << (8 * sizeof(Char) - 1);
    // This can also flag a lane just above a real zero through the borrow. That costs nothing here
    // because every lane of a flagged word is rechecked with matchesAt.
    auto zeroLanes = [](quint64 x) { return (x - ones) & ~x & highs; }; // never misses a zero lane
    const quint64 foldAll = quint64(firstFold) * ones;
    const quint64 firstAll = quint64(first) * ones;
    const quint64 fold2All = m > 1 ? quint64(Char(fold_[1])) * ones : 0;
    const quint64 secondAll = m > 1 ? quint64(Char(lower_[1])) * ones : 0;
    const qsizetype lastStart = n - m;
    qsizetype i = from;
    // With fewer than 17 starts, the word and vector setup would cost more than it saves.
    if (lastStart - from < 16) {
        // A short text (most values): one start after the other.
        for (; i <= lastStart; ++i)
            if (matchesAt(i)) return i;
        return -1;
    }
#if defined(__SSE2__)
    {
        // The same test sixteen bytes at a time.
        constexpr qsizetype width = qsizetype(16 / sizeof(Char));
        auto splat = [](Char c) {
            if constexpr (sizeof(Char) == 1) return _mm_set1_epi8(char(c));
            else return _mm_set1_epi16(short(c));
        };
        auto equal = [](__m128i a, __m128i b) {
            if constexpr (sizeof(Char) == 1) return _mm_cmpeq_epi8(a, b);
            else return _mm_cmpeq_epi16(a, b);
        };
        const __m128i fold1 = splat(firstFold), char1 = splat(first);
        const __m128i fold2 = splat(m > 1 ? Char(fold_[1]) : Char(0));
        const __m128i char2 = splat(m > 1 ? Char(lower_[1]) : Char(0));
        // Each block tests width starts at once. The first compare tests the needle's first
        // character, and the second compare tests its second character one unit later.
        for (; i + width - 1 <= lastStart; i += width) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i hit = equal(_mm_or_si128(a, fold1), char1);
            if (m > 1) {
                // In range: i + width <= n - m + 1
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
                hit = _mm_and_si128(hit, equal(_mm_or_si128(b, fold2), char2));
            }
            unsigned mask = unsigned(_mm_movemask_epi8(hit));
            while (mask) {
                // movemask sets one bit per byte, so a 16-bit lane sets two bits. Halving the bit
                // index gives the lane, and 3u clears both of its bits.
                const qsizetype k = qsizetype(std::countr_zero(mask)) / qsizetype(sizeof(Char));
                if (matchesAt(i + k)) return i + k;
                mask &= ~((sizeof(Char) == 1 ? 1u : 3u) << (k * qsizetype(sizeof(Char))));
            }
        }
        // The rest in one more step that ends with the last start, over
        // starts looked at already (left out of the mask).
        if (i <= lastStart && lastStart - (width - 1) >= from) {
            // This final block ends exactly at the last start. For example, with n = 40, m = 3 and
            // bytes, the main loop covers starts 0..31 and leaves i = 32. This block then loads
            // from j = 22 and masks away the 10 lanes below 32.
            const qsizetype j = lastStart - (width - 1);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
            __m128i hit = equal(_mm_or_si128(a, fold1), char1);
            if (m > 1) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j + 1));
                hit = _mm_and_si128(hit, equal(_mm_or_si128(b, fold2), char2));
            }
            unsigned mask = unsigned(_mm_movemask_epi8(hit)) &
                            (~0u << ((i - j) * qsizetype(sizeof(Char))));
            while (mask) {
                const qsizetype k = qsizetype(std::countr_zero(mask)) / qsizetype(sizeof(Char));
                if (matchesAt(j + k)) return j + k;
                mask &= ~((sizeof(Char) == 1 ? 1u : 3u) << (k * qsizetype(sizeof(Char))));
            }
            return -1;
        }
    }
#endif
    // This is the fallback without SSE2: the same two-character filter, one 64-bit word at a time.
    for (; i + lanes - 1 <= lastStart; i += lanes) {
        quint64 v;
        std::memcpy(&v, p + i, sizeof v);
        // The XOR leaves a zero lane exactly where the folded unit equals the needle's first
        // character.
        quint64 hit = zeroLanes((v | foldAll) ^ firstAll);
        if (hit && m > 1) {
            std::memcpy(&v, p + i + 1, sizeof v); // in range: i + lanes <= n - m + 1
            hit &= zeroLanes((v | fold2All) ^ secondAll);
        }
        if (!hit) continue;
        for (qsizetype k = 0; k < lanes; ++k)
            if (matchesAt(i + k)) return i + k;
    }
    // Any starts left over after the last full word are tested one at a time.
    for (; i <= lastStart; ++i)
        if (matchesAt(i)) return i;
    return -1;
}

// Learns two things from the locale: the order and separator used by compose, and whether the
// short format can be read by the fast numeric parser.
ShortDate::ShortDate(const QLocale& locale)
    : locale_(locale), format_(locale.dateFormat(QLocale::ShortFormat)) {
    // The order and separator as the short date of 7 August 2013 shows them.
    const QString r = locale.toString(QDate(2013, 8, 7), QLocale::ShortFormat);
    // Neither 7 nor 8 occurs in "13" or "2013", so each search finds only its own field. For
    // example, "8/7/13" gives month first, year last and separator '/'.
    const qsizetype pd = r.indexOf(QLatin1Char('7'));
    const qsizetype pm = r.indexOf(QLatin1Char('8'));
    const qsizetype py = r.indexOf(QLatin1String("13"));
    monthFirst_ = pm < pd;
    yearFirst_ = py < pd && py < pm;
    const qsizetype sp = (monthFirst_ ? pm : pd) + 1;
    separator_ = QLatin1Char('.');
    if (sp >= 0 && sp < r.size() && !r[sp].isDigit()) separator_ = r[sp];

    // The numeric reading of the format: d/dd, M/MM and a year, each once,
    // with a non-empty literal between them.
    QList<Part> parts;
    QString literals[4];
    // This reading is allowed only for ASCII digits. Any other letter pattern, such as MMM or
    // dddd, turns it off.
    bool ok = locale.zeroDigit() == QLatin1String("0");
    const qsizetype n = format_.size();
    // literals[k] collects the text before the k-th part. Index 0 is the prefix, 1 and 2 are the
    // separators, and 3 is the suffix.
    for (qsizetype i = 0; i < n && ok;) {
        const QChar c = format_[i];
        if (c == u'\'') {
            // 'text' is literal text; '' is a quote, inside quotes too.
            if (i + 1 < n && format_[i + 1] == u'\'') {
                literals[parts.size()].append(u'\'');
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n) {
                if (format_[j] == u'\'') {
                    if (j + 1 < n && format_[j + 1] == u'\'') {
                        literals[parts.size()].append(u'\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                literals[parts.size()].append(format_[j++]);
            }
            i = j + 1;
            continue;
        }
        if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && format_[j] == c) ++j;
            const qsizetype len = j - i;
            // Two letters of the same kind in a row count as one part of their length.
            if (c == u'd' && len <= 2) parts.append(Part::Day);
            else if (c == u'M' && len <= 2) parts.append(Part::Month);
            else if (c == u'y' && len <= 4) parts.append(Part::Year);
            else ok = false;
            // Stopping at a fourth part also keeps literals[parts.size()] within the array of
            // four.
            if (parts.size() > 3) ok = false;
            i = j;
            continue;
        }
        literals[parts.size()].append(c);
        ++i;
    }
    // Three parts with exactly one day and one month leave exactly one year. For example,
    // "dd.MM.yyyy" becomes numeric, but "yyyyMMdd" does not, because its separators are empty and
    // the digits could not be split.
    if (ok && parts.size() == 3 && parts.count(Part::Day) == 1 && parts.count(Part::Month) == 1) {
        for (int k = 0; k < 4; ++k) literal_[k] = stripped(literals[k]);
        if (!literal_[1].isEmpty() && !literal_[2].isEmpty()) {
            numeric_ = true;
            for (int k = 0; k < 3; ++k) order_[k] = parts[k];
        }
    }
}

// Holds one parser for the default locale and rebuilds it whenever the default locale has changed
// since the last call. The returned reference is to that shared object.
const ShortDate& ShortDate::current() {
    static QLocale cachedLocale;
    static ShortDate cached(cachedLocale);
    const QLocale now;
    if (!(now == cachedLocale)) {
        cachedLocale = now;
        cached = ShortDate(now);
    }
    return cached;
}

// One-byte values are widened, because the parser reads UTF-16.
DateKey sortDateKey(ValueView value, const ShortDate& parser) {
    if (!value.isLatin1()) return sortDateKey(value.utf16(), parser);
    Widened buf;
    return sortDateKey(widened(value.latin1(), buf), parser);
}

QDate ShortDate::parse(ValueView value) const {
    if (!value.isLatin1()) return parse(value.utf16());
    Widened buf;
    return parse(widened(value.latin1(), buf));
}

DateKey sortDateKey(QStringView value, const ShortDate& parser) {
    QDate d = parser.parse(value);
    if (!d.isValid()) return {};
    // A year below 100 also comes from a written year such as "0013". Like a two-digit year, it is
    // moved into the model's two-digit range.
    if (d.year() < 100) d = d.addYears(twoDigitYear(d.year()) - d.year());
    // Taking the Julian day makes keys of valid dates compare in calendar order. An invalid date
    // gives the default key.
    return {true, d.toJulianDay()};
}

QDate ShortDate::parse(QStringView text) const {
    return numeric_ ? parseNumeric(text) : parseWithQt(text);
}

// Reads three digit runs in the format's order. The text before each run must equal that part's
// literal, ignoring blanks and format marks. Non-ASCII digits count as literal text, so they never
// match.
QDate ShortDate::parseNumeric(QStringView text) const {
    const qsizetype n = text.size();
    qsizetype i = 0;
    qint64 day = 0, month = 0, year = 0;
    qsizetype runStart = 0;
    for (int k = 0; k < 3; ++k) {
        runStart = i;
        while (i < n && !isAsciiDigit(text[i])) ++i;
        if (!sameLiteral(text.mid(runStart, i - runStart), literal_[k])) return {};
        const qsizetype digitsStart = i;
        qint64 v = 0;
        while (i < n && isAsciiDigit(text[i]) && i - digitsStart < 5) v = v * 10 + (text[i++].unicode() - u'0');
        // At most five digits are read. A sixth digit right after them rejects the value instead
        // of being left over.
        const qsizetype len = i - digitsStart;
        if (len == 0 || (i < n && isAsciiDigit(text[i]))) return {};
        switch (order_[k]) {
        case Part::Day:
            if (len > 2) return {};
            day = v;
            break;
        case Part::Month:
            if (len > 2) return {};
            month = v;
            break;
        case Part::Year:
            if (len > 4) return {};
            // For example, "07.08.13" with "dd.MM.yy" gives day 7, month 8 and twoDigitYear(13).
            year = len <= 2 ? twoDigitYear(v) : v;
            break;
        }
    }
    const QStringView tail = text.mid(i);
    for (QChar c : tail)
        if (isAsciiDigit(c)) return {};
    // After the last number, the text may hold only ignorable characters or the format's trailing
    // literal.
    if (!sameLiteral(tail, QString()) && !sameLiteral(tail, literal_[3])) return {};
    // Ranges are checked only here. QDate makes 31.02.2013 invalid, and so invalid is returned.
    return QDate(int(year), int(month), int(day));
}

QDate ShortDate::parseWithQt(QStringView text) const {
    const QString s = text.toString();
    // Qt reads "yy" as 19yy; two-digit years of the model lie in 1951..2050.
    static const QRegularExpression twoY(QStringLiteral("(?<!y)yy(?!y)"));
    // The lookarounds accept "yy" but not any part of "yyyy".
    const bool hasTwoDigitYear = format_.contains(twoY);
    QDate d = locale_.toDate(s, format_);
    if (d.isValid()) {
        // The year is moved back from Qt's 1900s into the model's window.
        if (hasTwoDigitYear) d = QDate(twoDigitYear(d.year() - 1900), d.month(), d.day());
        return d;
    }
    // Retried with a four-digit year, so "8/7/2013" is also read for the format "M/d/yy". A year
    // read this way is kept as written.
    if (hasTwoDigitYear) {
        QString longYear = format_;
        longYear.replace(twoY, QStringLiteral("yyyy"));
        d = locale_.toDate(s, longYear);
    }
    return d;
}

// Day and month are padded to two digits and the year to four, with a minus sign kept in front of
// the zeros. Year -5 becomes "-0005", and 7, 8, 2013 with the month first gives "08/07/2013".
QString ShortDate::compose(qint64 day, qint64 month, qint64 year) const {
    auto pad = [](qint64 v, int width) {
        QString s = QString::number(v);
        if (v < 0) return QLatin1Char('-') + s.mid(1).rightJustified(width, QLatin1Char('0'));
        return s.rightJustified(width, QLatin1Char('0'));
    };
    const QString d = pad(day, 2), m = pad(month, 2), y = pad(year, 4);
    QString out;
    // A year-first locale puts the year first and keeps its day/month order after it, so the
    // result is y-m-d or y-d-m.
    if (yearFirst_) out = monthFirst_ ? y + separator_ + m + separator_ + d : y + separator_ + d + separator_ + m;
    else out = monthFirst_ ? m + separator_ + d + separator_ + y : d + separator_ + m + separator_ + y;
    return out;
}

} // namespace zvalues
