// Remembered window geometry kept on the screen.

#include "platform/widgets/onscreen.h"

#include <gtest/gtest.h>

namespace {

TEST(OnScreen, RaisedLimitedAndMovedOntoTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize minimum(420, 200);
    struct Case {
        QRect wanted, result;
    } cases[] = {
        {{100, 100, 500, 300}, {100, 100, 500, 300}},   // fits: unchanged
        {{10, 50, 0, 0}, {10, 50, 420, 200}},           // after Reset windows
        {{3000, 2000, 500, 300}, {780, 500, 500, 300}}, // off to the right and below
        {{-900, -50, 500, 300}, {0, 0, 500, 300}},
        {{0, 0, 5000, 5000}, {0, 0, 1280, 800}}, // larger than the screen
        {{1000, 700, 420, 200}, {860, 600, 420, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::keepOnScreen(c.wanted, minimum, screen), c.result) << c.wanted.x();
    // The screen wins over the minimum.
    EXPECT_EQ(platform::keepOnScreen({5, 5, 100, 100}, minimum, QRect(0, 0, 300, 150)),
              QRect(0, 0, 300, 150));
    EXPECT_EQ(platform::keepOnScreen({50, 60, 100, 100}, minimum, QRect(100, 100, 1000, 1000)),
              QRect(100, 100, 420, 200));
}

} // namespace
