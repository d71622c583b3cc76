#pragma once

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// One value of a record, in the form the record keeps it: one byte per
// character (Latin-1) when every character of the record is below 256, as
// most real text is, else UTF-16. Code that reads many values handles both
// forms (visit); a value that is handed out or kept is a QString (toString).
//
// Not QAnyStringView: that view also stands for UTF-8, which no record holds,
// so every reader would need a third branch, and Qt 6.4 offers no public way to
// ask which form a QAnyStringView holds. A ValueView converts to one for Qt's
// own comparisons.
class ValueView {
public:
    constexpr ValueView() noexcept = default;
    constexpr ValueView(QLatin1StringView s) noexcept : data_(s.data()), size_(quint64(s.size())) {}
    constexpr ValueView(QStringView s) noexcept
        : data_(s.utf16()), size_(quint64(s.size()) | kWide) {}
    explicit ValueView(const QString& s) noexcept : ValueView(QStringView(s)) {}

    constexpr qsizetype size() const noexcept { return qsizetype(size_ & ~kWide); }
    constexpr bool isEmpty() const noexcept { return size() == 0; }
    // One byte per character; else UTF-16.
    constexpr bool isLatin1() const noexcept { return !(size_ & kWide); }
    QLatin1StringView latin1() const noexcept {
        return QLatin1StringView(static_cast<const char*>(data_), size());
    }
    QStringView utf16() const noexcept {
        return QStringView(static_cast<const char16_t*>(data_), size());
    }

    // f(QLatin1StringView) or f(QStringView), as the value is kept.
    template <class F> decltype(auto) visit(F&& f) const {
        return isLatin1() ? f(latin1()) : f(utf16());
    }

    QChar at(qsizetype i) const noexcept {
        return isLatin1() ? QChar(uchar(static_cast<const char*>(data_)[i]))
                          : QChar(static_cast<const char16_t*>(data_)[i]);
    }
    // An owning copy (an empty value gives an empty, not a null, QString).
    QString toString() const { return isLatin1() ? QString(latin1()) : utf16().toString(); }
    operator QAnyStringView() const noexcept {
        return isLatin1() ? QAnyStringView(latin1()) : QAnyStringView(utf16());
    }

    friend bool operator==(ValueView a, ValueView b) noexcept {
        return QAnyStringView::equal(a, b);
    }
    friend bool operator!=(ValueView a, ValueView b) noexcept { return !(a == b); }

private:
    static constexpr quint64 kWide = quint64(1) << 63;
    const void* data_ = "";
    quint64 size_ = 0; // the character count, the top bit set for UTF-16
};

inline QString& operator+=(QString& s, ValueView v) {
    return v.visit([&](auto text) -> QString& { return s.append(text); });
}

// Compares as QString::compare with the same letter-case choice does, also
// across the two forms. (Qt's own comparison of one-byte text ignoring case
// folds only within Latin-1, so a micro sign would order otherwise there.)
int compareValues(ValueView a, ValueView b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The bits set anywhere in a run of bytes, gathered eight bytes at a time into
// one word whose lanes keep the bytes' order: a mask per lane then tells
// whether any byte, or any 16-bit unit, has bits beyond it.
quint64 unitBits(const void* data, qsizetype bytes);
