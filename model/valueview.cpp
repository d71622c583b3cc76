/*
 * Compares record values across their one-byte and UTF-16 forms and gathers the bits of a run of
 * bytes. compareValues leaves case-sensitive comparisons, and those where neither side is
 * one-byte, to Qt; otherwise FoldedUnits folds each unit of both sides in step.
 */
#include "model/valueview.h"

#include <cstring>

namespace {

// The units of a text as QString's comparison ignoring case sees them: each
// folded, a low surrogate by the code point it completes.
class FoldedUnits {
public:
    explicit FoldedUnits(ValueView v) : v_(v) {}
    qsizetype size() const { return v_.size(); }
    char16_t next(qsizetype i) {
        if (v_.isLatin1())
            return char16_t(QChar::toCaseFolded(char32_t(uchar(v_.latin1().data()[i]))));
        const char16_t c = v_.utf16().utf16()[i];
        const char16_t before = last_;
        last_ = c;
        // ASCII folds by hand, 'A'..'Z' moving up by 32, so 'Q' (0x51) reads as 'q' (0x71).
        if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        // A low surrogate after a high one stands for the folded code point they form, using the
        // high unit remembered in last_.
        if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(before))
            return QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(before, c)));
        if (QChar::isSurrogate(c)) return c;
        return char16_t(QChar::toCaseFolded(char32_t(c)));
    }

private:
    ValueView v_;
    char16_t last_ = 0;
};

} // namespace

int compareValues(ValueView a, ValueView b, Qt::CaseSensitivity cs) {
    if (cs == Qt::CaseSensitive || (!a.isLatin1() && !b.isLatin1()))
        return QAnyStringView::compare(a, b, cs);
    FoldedUnits x(a), y(b);
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t p = x.next(i), q = y.next(i);
        if (p != q) return p < q ? -1 : 1;
    }
    // Equal over the shorter length: the shorter value orders first.
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

quint64 unitBits(const void* data, qsizetype bytes) {
    const char* p = static_cast<const char*>(data);
    quint64 any = 0;
    qsizetype i = 0;
    // Whole words of eight bytes are OR-ed in; the tail is copied into a zeroed word, so its
    // missing bytes add no bits.
    for (; i + 8 <= bytes; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, sizeof w);
        any |= w;
    }
    quint64 tail = 0;
    if (i < bytes) std::memcpy(&tail, p + i, size_t(bytes - i));
    return any | tail;
}
