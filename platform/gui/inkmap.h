#pragma once
// Where a page has been drawn on so far: rectangles that together hold every
// mark made on it. Plain geometry, so what counts as blank paper can be
// checked alone.

#include <QtGlobal>

#include <unordered_map>
#include <vector>

namespace platform {

class InkMap {
public:
    // A mark lying within left <= x < right, top <= y < bottom; right and
    // bottom may be infinite. An empty rectangle marks nothing.
    void add(double left, double top, double right, double bottom);
    // Whether no mark added since the last clear reaches into the rectangle.
    // An empty rectangle is always blank.
    bool blank(double left, double top, double right, double bottom) const;
    void clear();

private:
    struct Mark {
        double left, top, right, bottom;
    };
    // Marks by bands of rows, so a question looks only at the marks near it;
    // marks across many bands are kept apart and always looked at.
    std::unordered_map<qint64, std::vector<Mark>> bands_;
    std::vector<Mark> tall_;
};

} // namespace platform
