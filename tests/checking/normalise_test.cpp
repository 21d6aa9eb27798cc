// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/normalise.h"
#include "exercise/exercise_state.h"

#include <gtest/gtest.h>

#include <string>

namespace quental {
namespace {

// One call of NormaliseAnswer: the answer text, the item's marker text and the exact result
// expected.
struct Case {
    std::string text;
    std::string extra;
    std::string expected;
};

// Every case is checked even after one fails, and the message names the text and the marker text
// so the failing row can be found.
void ExpectAll(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseAnswer(c.text, c.extra), c.expected)
            << "text [" << c.text << "] extra [" << c.extra << "]";
    }
}

// The expectations follow the rule order. For example, "haven't got" first loses N'T and becomes
// HAVE NOT GOT, which the longer rule then turns into DO NOT HAVE. In "is 10 years old" the digits
// become spaces that collapse to one, so " YEARS OLD" matches and leaves IS. "10 years old" is
// trimmed to YEARS OLD with no leading space, so it stays.
TEST(NormaliseAnswer, WorkedExamplesAndTheConsequencesOfTheRuleOrder) {
    // When both markers are given, the =IS= rule comes first and takes every 'S, so the =HAS= rule
    // finds none. In the same way MANY wins over MUCH, and with no marker 'S stays as it is.
    ExpectAll({
        // Worked examples.
        {"  Won't!  ", "", "WILL NOT"},
        {"can`t", "", "CAN NOT"},
        {"Cannot", "", "CAN NOT"},
        {"haven't got", "", "DO NOT HAVE"},
        {"hasn't got", "", "DOES NOT HAVE"},
        {"has got", "", "HAS"},
        {"'s", "", "'S"},
        {"'s", "=is=", "IS"},
        {"'s", "=HAS=", "HAS"},
        {"'ve got", "", "HAVE"},
        {"a lot of", "", "A LOT OF"},
        {"a lot of", "=MUCH=", "MUCH"},
        {"grandmother", "", "GRANNY"},
        {"grand-mother", "", "GRAND MOM"},
        {"grandfather", "", "GRANDDAD"},
        {"Daddy", "", "DAD"},
        {"5 o'clock", "", ""},
        {"co-operate", "", "COOPERATE"},
        {"apologise", "", "APOLOGIZE"},
        {"e-mail", "", "E MAIL"},
        {"email", "", "E MAIL"},
        {"?!", "", ""},
        // Consequences of the order.
        {"won't", "", "WILL NOT"},
        {"can't", "", "CAN NOT"},
        {"don't have", "", "DO NOT HAVE"},
        {"doesn't have", "", "DOES NOT HAVE"},
        {"I've got it", "", "I HAVE IT"},
        {"She's here", "=is= =has=", "SHE IS HERE"},
        {"She's got", "=HAS=", "SHE HAS"},
        {"a lot of", "=many==much=", "MANY"},
        {"a lot of", "=Many=", "MANY"},
        {"is 10 years old", "", "IS"},
        {"10 years old", "", "YEARS OLD"},
        {"we'll", "", "WE WILL"},
        {"I'm", "", "I AM"},
        {"they're", "", "THEY ARE"},
        {"my mother's neighbour", "", "MY MOM'S NEIGHBOR"},
        {"Television colour favour", "", "TV COLOR FAVOR"},
        {"stepfather", "", "STEPDAD"},
        {"grandma", "", "GRANNY"},
        {"a,b;c:d", "", "A B C D"},
    });
}

// Every listed punctuation character, digits included, becomes a space, and trimming then leaves
// an empty result.
TEST(NormaliseAnswer, EmptyAndPunctuationOnlyTextsBecomeEmpty) {
    ExpectAll({
        {"", "", ""},
        {"     ", "", ""},
        {".,:;?!\"()*&^%$#@-_=+/\\<>{}~1234567890[]", "", ""},
        {" 12 - 34 ", "", ""},
    });
}

// Uppercasing touches only ASCII letters, so code page 1251 letters keep their case and stay
// distinct, as the last check shows. A tab is not code 32, so it is neither trimmed nor collapsed.
TEST(NormaliseAnswer, KeepsApostrophesTabsAndNonLatinLettersAsTheyAre) {
    const std::string cyrSmall = "\xe4\xee\xec";   // small letters of code page 1251
    const std::string cyrCapital = "\xc4\xce\xcc"; // their capitals
    ExpectAll({
        {cyrSmall, "", cyrSmall},
        {cyrCapital, "", cyrCapital},
        {"a\tb", "", "A\tB"},
        {"rock'n'roll", "", "ROCK'N'ROLL"},
    });
    EXPECT_NE(NormaliseAnswer(cyrSmall, ""), NormaliseAnswer(cyrCapital, ""));
}

TEST(NormaliseAnswer, ExpansionsPast255CharactersKeepTheFirst255) {
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += "won't "; // 6 characters each, 300 in all: cut to 255 first, then expanded
    }
    const std::string r = NormaliseAnswer(text, "");
    // The expansions grow the cut text past 255 characters, and the result again keeps only 255.
    EXPECT_EQ(r.size(), 255u);
    EXPECT_EQ(r.substr(0, 18), "WILL NOT WILL NOT ");
}

// CurrentExtra gives the marker text of the item that CurrentItem names. A marker counts anywhere
// inside that text, as item 2 shows, and item 0 has no markers, so it leaves 'S alone.
TEST(NormaliseAnswer, ReadsTheMarkersOfTheCurrentItem) {
    ExerciseState state;
    state.CurrentItem = 2;
    state.ItemExtra[1] = "=HAS=";
    state.ItemExtra[2] = "%note% =is=";
    EXPECT_EQ(NormaliseAnswer("it's", state.CurrentExtra()), "IT IS");
    state.CurrentItem = 1;
    EXPECT_EQ(NormaliseAnswer("it's", state.CurrentExtra()), "IT HAS");
    state.CurrentItem = 0;
    EXPECT_EQ(NormaliseAnswer("it's", state.CurrentExtra()), "IT'S");
}

} // namespace
} // namespace quental
