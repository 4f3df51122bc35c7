// Where the bar goes in the host's toolbar.
#include "forms/bar_placement.h"

#include <gtest/gtest.h>

namespace {

// Menu 1 gives 369 and menu 2 gives 314 whatever the state; for 0, 3 and -1 the callback's answer
// decides, 369 for Answer1 and 314 for the other states listed.
TEST(BarLeft, MenuDecidesElseTheHostStateIsAsked) {
    struct Case {
        int menu;
        HostState state;
        int left;
        bool asked;
    };
    using enum HostState;
    const Case cases[] = {
        {1, Answer1, 369, false}, {1, UnlistedAnswer, 369, false},
        {2, Answer1, 314, false}, {2, UnlistedAnswer, 314, false},
        {0, Answer1, 369, true},  {0, UnlistedAnswer, 314, true},
        {0, NotHost, 314, true},  {0, Answer10, 314, true},
        {3, Answer1, 369, true},  {-1, Answer1, 369, true},
        {-1, Answer2, 314, true},
    };
    for (const auto& c : cases) {
        // Counts calls afresh for each case, so a needless query under menu 1 or 2 fails, and so
        // does asking twice.
        int asked = 0;
        const int left = BarLeft(c.menu, [&] {
            ++asked;
            return c.state;
        });
        EXPECT_EQ(left, c.left) << "menu " << c.menu << " state " << static_cast<int>(c.state);
        EXPECT_EQ(asked, c.asked ? 1 : 0) << "menu " << c.menu;
    }
}

} // namespace
