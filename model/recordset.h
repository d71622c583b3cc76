#pragma once
// A set of record numbers of one database, as the filter finds them: kept as
// an ascending list while that is small, else as one bit per record, so that
// a set never takes more than an eighth of a byte per record.

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <vector>

class RecordSet {
public:
    RecordSet() = default;
    // The members, ascending, of the records 1..recordCount.
    RecordSet(std::vector<quint32> ascending, qint64 recordCount);

    qint64 size() const { return size_; }
    // The record count of the database the set was taken from.
    qint64 recordCount() const { return records_; }
    // What the set keeps in memory, in bytes.
    qint64 memory() const {
        return qint64(list_.capacity() * sizeof(quint32) + bits_.capacity() * sizeof(quint64));
    }

    // Kept as one bit per record: most records are members.
    bool isDense() const { return dense_; }
    bool contains(qint64 n) const {
        if (n < 1 || n > records_) return false;
        if (dense_) return (bits_[size_t(n - 1) / 64] >> ((n - 1) % 64)) & 1;
        return std::binary_search(list_.begin(), list_.end(), quint32(n));
    }

    // f(number) for every member from `from` to `to` (record numbers), ascending.
    template <class F> void forEachBetween(qint64 from, qint64 to, F&& f) const {
        from = std::max<qint64>(from, 1);
        to = std::min<qint64>(to, records_);
        if (from > to) return;
        if (!dense_) {
            auto it = std::lower_bound(list_.begin(), list_.end(), quint32(from));
            for (; it != list_.end() && qint64(*it) <= to; ++it)
                f(qint64(*it));
            return;
        }
        for (qint64 w = (from - 1) / 64; w <= (to - 1) / 64; ++w) {
            quint64 bits = bits_[size_t(w)];
            while (bits) {
                const qint64 n = w * 64 + std::countr_zero(bits) + 1;
                bits &= bits - 1;
                if (n < from) continue;
                if (n > to) return;
                f(n);
            }
        }
    }

    // The number of members from `from` to `to`.
    qint64 countBetween(qint64 from, qint64 to) const {
        from = std::max<qint64>(from, 1);
        to = std::min<qint64>(to, records_);
        if (from > to) return 0;
        if (!dense_)
            return std::upper_bound(list_.begin(), list_.end(), quint32(to)) -
                   std::lower_bound(list_.begin(), list_.end(), quint32(from));
        qint64 n = 0;
        const qint64 firstWord = (from - 1) / 64, lastWord = (to - 1) / 64;
        for (qint64 w = firstWord; w <= lastWord; ++w) {
            quint64 bits = bits_[size_t(w)];
            if (w == firstWord) bits &= ~quint64(0) << ((from - 1) % 64);
            if (w == lastWord && (to - 1) % 64 != 63) bits &= (quint64(1) << ((to - 1) % 64 + 1)) - 1;
            n += std::popcount(bits);
        }
        return n;
    }

    // The members from `from` to `to`, ascending, appended to out.
    template <class T> void appendBetween(qint64 from, qint64 to, std::vector<T>& out) const {
        forEachBetween(from, to, [&](qint64 n) { out.push_back(T(n)); });
    }

    // The set of the `count` ascending record numbers at `numbers`.
    static RecordSet fromAscending(const qint64* numbers, qint64 count, qint64 recordCount);

private:
    std::vector<quint32> list_;
    std::vector<quint64> bits_; // bit (n - 1) % 64 of word (n - 1) / 64 for record n
    bool dense_ = false;
    qint64 size_ = 0;
    qint64 records_ = 0;
};

inline RecordSet::RecordSet(std::vector<quint32> ascending, qint64 recordCount)
    : size_(qint64(ascending.size())), records_(recordCount) {
    const size_t words = size_t((recordCount + 63) / 64);
    if (ascending.size() * sizeof(quint32) <= words * sizeof(quint64)) {
        list_ = std::move(ascending);
        list_.shrink_to_fit();
        return;
    }
    dense_ = true;
    bits_.assign(words, 0);
    for (quint32 n : ascending)
        bits_[(n - 1) / 64] |= quint64(1) << ((n - 1) % 64);
}

inline RecordSet RecordSet::fromAscending(const qint64* numbers, qint64 count,
                                          qint64 recordCount) {
    const size_t words = size_t((recordCount + 63) / 64);
    if (size_t(count) * sizeof(quint32) <= words * sizeof(quint64))
        return RecordSet(std::vector<quint32>(numbers, numbers + count), recordCount);
    RecordSet set;
    set.dense_ = true;
    set.size_ = count;
    set.records_ = recordCount;
    set.bits_.assign(words, 0);
    for (qint64 i = 0; i < count; ++i)
        set.bits_[size_t(numbers[i] - 1) / 64] |= quint64(1) << ((numbers[i] - 1) % 64);
    return set;
}
