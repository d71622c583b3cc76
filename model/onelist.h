#pragma once
// The model's lists count from 1: element 0 exists from construction on, holds
// the element type's empty value and is never used. count() is the index of the
// last element, so an "empty" list has count 0.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class OneList {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    OneList() : v_(1) {}
    // Takes over storage that already holds element 0 (an empty one gets it).
    explicit OneList(std::vector<T>&& withElement0) : v_(std::move(withElement0)) {
        if (v_.empty()) v_.resize(1);
    }

    qsizetype count() const { return qsizetype(v_.size()) - 1; }
    bool isEmpty() const { return v_.size() <= 1; }

    // reference is T& except for bool, where std::vector hands out a proxy.
    using reference = typename std::vector<T>::reference;
    using const_reference = typename std::vector<T>::const_reference;

    reference operator[](qsizetype i) { return v_[size_t(i)]; }
    const_reference operator[](qsizetype i) const { return v_[size_t(i)]; }
    bool inRange(qsizetype i) const { return i >= 1 && i <= count(); }

    void append(const T& x) { v_.push_back(x); }
    void append(T&& x) { v_.push_back(std::move(x)); }
    // Inserts before element i (1 <= i <= count()+1).
    void insert(qsizetype i, const T& x) { v_.insert(v_.begin() + i, x); }
    void removeAt(qsizetype i) { v_.erase(v_.begin() + i); }
    // Keeps element 0 and the elements 1..n.
    void truncate(qsizetype n) { v_.resize(size_t(std::max<qsizetype>(n, 0)) + 1); }
    void clear() { truncate(0); }
    void reserve(qsizetype n) { v_.reserve(size_t(n) + 1); }
    // Written out so that it also works for the proxies of std::vector<bool>.
    void swapItems(qsizetype a, qsizetype b) {
        T t = std::move(v_[size_t(a)]);
        v_[size_t(a)] = std::move(v_[size_t(b)]);
        v_[size_t(b)] = std::move(t);
    }

    // Iteration over the used elements 1..count().
    iterator begin() { return v_.begin() + 1; }
    iterator end() { return v_.end(); }
    const_iterator begin() const { return v_.begin() + 1; }
    const_iterator end() const { return v_.end(); }

    // The underlying storage, element 0 included, for bulk algorithms.
    std::vector<T>& raw() { return v_; }
    const std::vector<T>& raw() const { return v_; }

    bool operator==(const OneList& o) const { return v_ == o.v_; }

private:
    std::vector<T> v_;
};
