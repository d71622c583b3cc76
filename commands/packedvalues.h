#pragma once
// Values a step keeps to undo it, packed: their characters one after another
// in one buffer and where each ends, so that a million values are two
// allocations. (QString::append costs several times more per value.)

#include "model/valueview.h"

#include <QStringView>

#include <algorithm>
#include <vector>

class PackedValues {
public:
    void reserve(size_t values, size_t chars) {
        ends_.reserve(values);
        chars_.reserve(chars);
    }
    void append(ValueView v) {
        if (v.isLatin1()) {
            for (const char c : v.latin1())
                chars_.push_back(uchar(c));
        } else {
            const QStringView t = v.utf16();
            chars_.insert(chars_.end(), t.utf16(), t.utf16() + t.size());
        }
        ends_.push_back(quint32(chars_.size()));
    }
    // Value i, counted from 0 in the order they were appended.
    QStringView at(size_t i) const {
        const quint32 from = i == 0 ? 0 : ends_[i - 1];
        return QStringView(chars_.data() + from, qsizetype(ends_[i] - from));
    }
    size_t count() const { return ends_.size(); }
    qint64 memory() const { return 2 * qint64(chars_.size()) + 4 * qint64(ends_.size()); }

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
    std::vector<char16_t> chars_;
    std::vector<quint32> ends_;
};
