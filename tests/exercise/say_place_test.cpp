// SPDX-License-Identifier: GPL-3.0-or-later
// Where the say control stands: the first of its places that is inside the window and free.
#include "exercise/say_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quental {
namespace {

constexpr int Side = 24;

// An 800-pixel window with HINT at 600,200 (50 x 24), check left of it, and a nest.
SayPlaceInput Input(int exerciseType) {
    SayPlaceInput in;
    in.windowWidth = 800;
    in.exerciseType = exerciseType;
    in.side = Side;
    in.hintButton = {600, 200, 50, Side};
    in.checkButton = {540, 200, 57, Side};
    in.nest = {53, 100, 693, 130};
    in.resultLabel = {300, 488, 200, 21};
    in.nextButton = {650, 488, 100, 30};
    return in;
}

TEST(SayPlace, TheFirstFreePlaceInsideTheWindow) {
    struct Case {
        std::string what;
        SayPlaceInput in;
        Rect place;
    };
    std::vector<Case> cases;
    cases.push_back({"typed: below HINT", Input(1), {600, 227, Side, Side}});
    {
        SayPlaceInput in = Input(4);
        in.taken = {{540, 226, 80, 24}}; // a field reaching under HINT
        cases.push_back({"typed: right of HINT when below is taken", in, {653, 200, Side, Side}});
    }
    {
        SayPlaceInput in = Input(2);
        in.hintButton = {730, 200, 50, Side}; // HINT at the window's right limit
        in.taken = {{700, 226, 80, 24}};
        cases.push_back({"typed: above HINT when right of it passes 39/40", in,
                         {730, 173, Side, Side}});
    }
    cases.push_back({"type 5: right of the nest at HINT's height", Input(5), {749, 200, Side, Side}});
    {
        SayPlaceInput in = Input(5);
        in.nest.width = 740; // right of it passes 39/40 of the window
        cases.push_back({"type 5: left of check", in, {513, 200, Side, Side}});
    }
    cases.push_back({"type 6: below check", Input(6), {540, 227, Side, Side}});
    cases.push_back({"type 8: right of HINT", Input(8), {653, 200, Side, Side}});
    {
        SayPlaceInput in = Input(1);
        in.over = true;
        cases.push_back({"over: right of the grade", in, {503, 488, Side, Side}});
        in.taken = {{230, 498, 340, 30}}; // the redo button, wider than the grade, under it
        in.nextButton = in.taken.front();
        cases.push_back({"over: right of the redo button", in, {573, 498, Side, Side}});
    }
    {
        SayPlaceInput in = Input(1);
        in.taken = {{0, 0, 800, 600}};
        cases.push_back({"nothing free: the first place", in, {600, 227, Side, Side}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SayButtonPlace(c.in), c.place);
    }
}

} // namespace
} // namespace quental
