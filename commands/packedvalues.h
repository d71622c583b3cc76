#pragma once
// Values a step keeps to undo it, packed: their characters one after another
// in one buffer and where each ends, so that a million values are two
// allocations. (QString::append costs several times more per value.) The
// characters take one byte each, as one-byte records keep them, until a value
// needs more; then the column turns to UTF-16. Putting a one-byte value back
// into a one-byte record is then a plain copy, with no check or narrowing.

#include "model/valueview.h"

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <vector>

class PackedValues {
public:
    void reserve(size_t values, size_t chars) {
        ends_.reserve(values);
        if (wide_)
            utf16_.reserve(chars);
        else
            latin1_.reserve(chars);
    }
    void append(ValueView v) {
        const qsizetype n = v.size();
        if (!wide_ && !v.isLatin1() && !fitsLatin1(v.utf16())) widen();
        if (wide_) {
            if (v.isLatin1())
                utf16_.insert(utf16_.end(), reinterpret_cast<const uchar*>(v.latin1().data()),
                              reinterpret_cast<const uchar*>(v.latin1().data()) + n);
            else
                utf16_.insert(utf16_.end(), v.utf16().utf16(), v.utf16().utf16() + n);
            ends_.push_back(quint32(utf16_.size()));
        } else {
            if (v.isLatin1())
                latin1_.insert(latin1_.end(), v.latin1().data(), v.latin1().data() + n);
            else
                latin1_.insert(latin1_.end(), v.utf16().utf16(), v.utf16().utf16() + n);
            ends_.push_back(quint32(latin1_.size()));
        }
    }
    // Value i, counted from 0 in the order they were appended.
    ValueView at(size_t i) const {
        const quint32 from = i == 0 ? 0 : ends_[i - 1];
        const qsizetype len = qsizetype(ends_[i] - from);
        if (wide_) return QStringView(utf16_.data() + from, len);
        return QLatin1StringView(latin1_.data() + from, len);
    }
    size_t count() const { return ends_.size(); }
    qint64 memory() const {
        return qint64(latin1_.size()) + 2 * qint64(utf16_.size()) + 4 * qint64(ends_.size());
    }

    // The characters `count` values will take, told from at most 256 of them
    // spread evenly; sizeOf(i) is the size of value i (from 0). A step tells
    // its size before it runs, and reading every value would cost as much.
    template <class SizeOf> static qint64 estimateChars(qint64 count, SizeOf sizeOf) {
        const qint64 samples = std::min<qint64>(count, 256);
        qint64 chars = 0;
        for (qint64 i = 0; i < samples; ++i)
            chars += sizeOf(i * count / samples);
        return samples ? chars * count / samples : 0;
    }

private:
    static bool fitsLatin1(QStringView t) {
        return (unitBits(t.utf16(), 2 * t.size()) & 0xFF00FF00FF00FF00ULL) == 0;
    }
    // Once, at the first value that needs it: the characters so far become UTF-16.
    void widen() {
        utf16_.reserve(latin1_.capacity());
        utf16_.assign(reinterpret_cast<const uchar*>(latin1_.data()),
                      reinterpret_cast<const uchar*>(latin1_.data()) + latin1_.size());
        std::vector<char>().swap(latin1_);
        wide_ = true;
    }

    std::vector<char> latin1_;    // the characters while every one is below 256
    std::vector<char16_t> utf16_; // and once one is not
    std::vector<quint32> ends_;
    bool wide_ = false;
};
