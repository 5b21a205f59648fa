#include <gtest/gtest.h>

#include "forms/extctrls.h"

using namespace forms;

namespace {

TEST(FitPicture, ShrinksToTheAreaKeepingTheAspect)
{
    struct Case {
        TSize picture, area, drawn;
    };
    const Case cases[] = {
        {{452, 400}, {166, 147}, {166, 146}},  // width decides, strip at the bottom
        {{400, 400}, {185, 189}, {185, 185}},
        {{263, 425}, {136, 215}, {133, 215}},  // still too high after the width: height decides
        {{387, 301}, {192, 148}, {190, 148}},
        {{32, 28}, {32, 32}, {32, 28}},       // fits: never enlarged
        {{10, 10}, {100, 100}, {10, 10}},
        {{300, 50}, {100, 100}, {100, 16}},   // truncated, not rounded
    };
    for (const Case& c : cases) {
        const TSize drawn = FitPicture(c.picture, c.area);
        EXPECT_EQ(drawn.Width, c.drawn.Width) << c.picture.Width << "x" << c.picture.Height;
        EXPECT_EQ(drawn.Height, c.drawn.Height) << c.picture.Width << "x" << c.picture.Height;
    }
}

}  // namespace
