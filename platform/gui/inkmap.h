#pragma once
// Where a page has been drawn on so far: rectangles that together hold every
// mark made on it. Plain geometry, so what counts as blank paper can be
// checked alone.
//
// What is kept is the area the marks cover, not the marks one by one: a page
// of many thousand objects lying over one another is mostly the same few
// strips of ink, so a question costs about the same however many marks made
// them.

#include <QtGlobal>

#include <map>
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
    // Stretches of a line, merged where they overlap or touch: the union of
    // the open intervals they stand for is all that matters.
    class Spans {
    public:
        void add(double left, double right);
        bool meets(double left, double right) const;

    private:
        std::map<double, double> byLeft_; // left -> right, apart and in order
    };
    // Every mark of a band with the same top and bottom (cut to the band)
    // shares one set of spans.
    struct Strip {
        double top, bottom;
        Spans spans;
    };
    using Strips = std::vector<Strip>;
    static void addTo(Strips& strips, double left, double top, double right, double bottom);
    static bool meets(const Strips& strips, double left, double top, double right, double bottom);

    // Marks by bands of rows, each cut to its band, so a question looks only
    // at the bands it reaches; marks across many bands are kept whole.
    std::unordered_map<qint64, Strips> bands_;
    Strips tall_;
};

} // namespace platform
