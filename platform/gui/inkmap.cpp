#include "platform/gui/inkmap.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kBandHeight = 32;
constexpr qint64 kMaxBands = 64;
// Far beyond any page, and small enough for a band number.
constexpr double kFar = 1.0e12;

qint64 bandOf(double y) {
    return qint64(std::floor(std::clamp(y, -kFar, kFar) / kBandHeight));
}

bool empty(double left, double top, double right, double bottom) {
    // Also true when a coordinate is NaN.
    return !(left < right) || !(top < bottom);
}

} // namespace

void InkMap::add(double left, double top, double right, double bottom) {
    if (empty(left, top, right, bottom)) return;
    const Mark m{left, top, right, bottom};
    // The band of the last row the mark covers: bottom itself lies outside it.
    const qint64 first = bandOf(top);
    const qint64 last = bandOf(std::nextafter(bottom, top));
    if (last - first >= kMaxBands) {
        tall_.push_back(m);
        return;
    }
    for (qint64 b = first; b <= last; ++b)
        bands_[b].push_back(m);
}

bool InkMap::blank(double left, double top, double right, double bottom) const {
    if (empty(left, top, right, bottom)) return true;
    const auto apart = [&](const Mark& m) {
        return m.right <= left || right <= m.left || m.bottom <= top || bottom <= m.top;
    };
    if (!std::all_of(tall_.begin(), tall_.end(), apart)) return false;
    const qint64 first = bandOf(top);
    const qint64 last = bandOf(std::nextafter(bottom, top));
    if (last - first >= qint64(bands_.size())) {
        for (const auto& [band, marks] : bands_)
            if (!std::all_of(marks.begin(), marks.end(), apart)) return false;
        return true;
    }
    for (qint64 b = first; b <= last; ++b) {
        const auto it = bands_.find(b);
        if (it != bands_.end() && !std::all_of(it->second.begin(), it->second.end(), apart))
            return false;
    }
    return true;
}

void InkMap::clear() {
    bands_.clear();
    tall_.clear();
}

} // namespace platform
