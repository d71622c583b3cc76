#include "platform/gui/inkmap.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace platform {
namespace {

// A power of two, so a band's edges are exact.
constexpr double kBandHeight = 32;
constexpr qint64 kMaxBands = 64;
// Far beyond any page, and small enough for a band number.
constexpr double kFar = 1.0e12;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

qint64 bandOf(double y) {
    return qint64(std::floor(std::clamp(y, -kFar, kFar) / kBandHeight));
}

const qint64 kFirstBand = bandOf(-kFar);
const qint64 kLastBand = bandOf(kFar);

// The rows of a band; the two outermost take in everything beyond them.
double bandTop(qint64 band) {
    return band <= kFirstBand ? -kInfinity : double(band) * kBandHeight;
}
double bandBottom(qint64 band) {
    return band >= kLastBand ? kInfinity : double(band + 1) * kBandHeight;
}

bool empty(double left, double top, double right, double bottom) {
    // Also true when a coordinate is NaN.
    return !(left < right) || !(top < bottom);
}

} // namespace

void InkMap::Spans::add(double left, double right) {
    auto it = byLeft_.upper_bound(left);
    if (it != byLeft_.begin()) {
        const auto before = std::prev(it);
        if (before->second >= left) {
            if (before->second >= right) return; // already covered
            left = before->first;
            it = before;
        }
    }
    while (it != byLeft_.end() && it->first <= right) {
        right = std::max(right, it->second);
        it = byLeft_.erase(it);
    }
    byLeft_.emplace_hint(it, left, right);
}

bool InkMap::Spans::meets(double left, double right) const {
    // The last span starting left of `right` is the only one that can reach past `left`.
    const auto it = byLeft_.lower_bound(right);
    return it != byLeft_.begin() && std::prev(it)->second > left;
}

void InkMap::addTo(Strips& strips, double left, double top, double right, double bottom) {
    for (Strip& s : strips)
        if (s.top == top && s.bottom == bottom) return s.spans.add(left, right);
    strips.push_back({top, bottom, {}});
    strips.back().spans.add(left, right);
}

bool InkMap::meets(const Strips& strips, double left, double top, double right, double bottom) {
    return std::any_of(strips.begin(), strips.end(), [&](const Strip& s) {
        return s.top < bottom && top < s.bottom && s.spans.meets(left, right);
    });
}

void InkMap::add(double left, double top, double right, double bottom) {
    if (empty(left, top, right, bottom)) return;
    // The band of the last row the mark covers: bottom itself lies outside it.
    const qint64 first = bandOf(top);
    const qint64 last = bandOf(std::nextafter(bottom, top));
    if (last - first >= kMaxBands) return addTo(tall_, left, top, right, bottom);
    for (qint64 b = first; b <= last; ++b)
        addTo(bands_[b], left, std::max(top, bandTop(b)), right, std::min(bottom, bandBottom(b)));
}

bool InkMap::blank(double left, double top, double right, double bottom) const {
    if (empty(left, top, right, bottom)) return true;
    if (meets(tall_, left, top, right, bottom)) return false;
    const qint64 first = bandOf(top);
    const qint64 last = bandOf(std::nextafter(bottom, top));
    if (last - first >= qint64(bands_.size())) {
        for (const auto& [band, strips] : bands_)
            if (meets(strips, left, top, right, bottom)) return false;
        return true;
    }
    for (qint64 b = first; b <= last; ++b) {
        const auto it = bands_.find(b);
        if (it != bands_.end() && meets(it->second, left, top, right, bottom)) return false;
    }
    return true;
}

void InkMap::clear() {
    bands_.clear();
    tall_.clear();
}

} // namespace platform
