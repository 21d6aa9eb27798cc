// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_format.h"
#include "exercise/exercise_loader.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace quental {
namespace {

using Lines = std::vector<std::string>;

// Takes the left list by value and appends the right one, so neither argument changes; tests join
// header, title and item pieces with it into one file image.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n item lines "p<i>--><answer of i>", numbered from `from`.
Lines ItemLines(int n, int from = 1) {
    // Item i has prompt "p<i>" and answer "*a<i>*", so ItemLines(2, 3) gives "p3-->*a3*" and
    // "p4-->*a4*".
    Lines lines;
    for (int i = from; i < from + n; ++i) {
        lines.push_back("p" + IntToStr(i) + "-->*a" + IntToStr(i) + "*");
    }
    return lines;
}

// A type-6 body of sections with the given item counts, numbered from 1, closed by "*BLOCK*".
Lines Sections(const std::vector<int>& itemsPerSection) {
    // Item numbers run on across sections, so Sections({2, 1}) gives "SUBNUMBER*1*", p1, p2,
    // "SUBNUMBER*2*", p3 and then "*BLOCK*". Each prompt therefore stays unique in the whole
    // exercise.
    Lines lines;
    int item = 1;
    for (std::size_t s = 0; s < itemsPerSection.size(); ++s) {
        lines.push_back("SUBNUMBER*" + IntToStr(static_cast<long long>(s) + 1) + "*");
        lines = lines + ItemLines(itemsPerSection[s], item);
        item += itemsPerSection[s];
    }
    lines.push_back("*BLOCK*");
    return lines;
}

// Returns n two-letter words, each followed by a space, with letters cycling through a to z;
// Words(3) is "wa wb wc ". The word-limit cases count these words.
std::string Words(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "w" + std::string(1, static_cast<char>('a' + i % 26)) + " ";
    }
    return text;
}

// ValidateExercise takes the block and exercise to look for from the state, so they are set here
// before each call. Both default to the first block and the first exercise.
Validation Check(const Lines& lines, ExerciseState& st, int block = 1, int exercise = 1) {
    st.CurrentBlock = block;
    st.CurrentExercise = exercise;
    return ValidateExercise(lines, st);
}

// Draws that never exchange anything: every Random(n) gives 0.
test::PinnedRandom NoExchanges() {
    // Tests keep the returned object in a local variable for as long as the draws should stay
    // pinned.
    return test::PinnedRandom(std::function<int(int)>([](int) { return 0; }));
}

TEST(ValidateExercise, EachRuleBrokenAloneRefusesTheExercise) {
    const std::string h1 = "BLOCK*1* NUMBER*1* type#1# (1)";
    struct Case {
        const char* name;
        Lines lines;
        Refusal refusal; // None: valid
    };
    // The header must be the first line of the exercise, and "type#" must be written in lower
    // case. A header on the very last line is not found at all (NoHeader), but one line earlier it
    // is found and then the file ends (FileEndsEarly). A count of 0 passes, and only a negative
    // count is refused. A "number*" written in the title, in any case, ends the exercise before
    // any item is read.
    const Case cases[] = {
        {"type 1", {h1, "1*T", "a-->*b*"}, Refusal::None},
        {"type 1 with example", {h1, "1*T", "example*x", "a-->*b*"}, Refusal::None},
        {"no header for the choice",
         {"BLOCK*2* NUMBER*1* type#1# (1)", "T", "a-->*b*"},
         Refusal::NoHeader},
        {"no type tag", {"BLOCK*1* NUMBER*1* (1)", "T", "a-->*b*"}, Refusal::NoTypeTag},
        {"Type# with a capital",
         {"BLOCK*1* NUMBER*1* Type#1# (1)", "T", "a-->*b*"},
         Refusal::NoTypeTag},
        {"type above 40", {"BLOCK*1* NUMBER*1* type#41# (1)", "T", "a-->*b*"}, Refusal::NoTypeTag},
        // 9 to 40 are type tags, but no screen is made for them: refused, not a dead end.
        {"type 9", {"BLOCK*1* NUMBER*1* type#9# (1)", "T", "a-->*b*"}, Refusal::UnknownType},
        {"type 40", {"BLOCK*1* NUMBER*1* type#40# (1)", "T", "a-->*b*"}, Refusal::UnknownType},
        {"type 8 and type 9", {"BLOCK*1* NUMBER*1* type#8# type#9# (1)", "T", "a b", "c d"},
         Refusal::UnknownType},
        {"no (", {"BLOCK*1* NUMBER*1* type#1# 1)", "T", "a-->*b*"}, Refusal::NoCountTag},
        {"no )", {"BLOCK*1* NUMBER*1* type#1# (1", "T", "a-->*b*"}, Refusal::NoCountTag},
        {"count 0", {"BLOCK*1* NUMBER*1* type#1# (0)", "T", "a-->*b*"}, Refusal::None},
        {"count below 0", {"BLOCK*1* NUMBER*1* type#1# (-1)", "T", "a-->*b*"},
         Refusal::NegativeCount},
        {"type 4",
         {"BLOCK*1* NUMBER*1* type#4# sub#2# (1)", "T", "a-->*b*", "^*c*^"},
         Refusal::None},
        {"type 4 without field tag",
         {"BLOCK*1* NUMBER*1* type#4# (1)", "T", "a-->*b*", "^"},
         Refusal::NoFieldTag},
        {"type 4 with field tag 7 only",
         {"BLOCK*1* NUMBER*1* type#4# sub#7# (1)", "T", "a-->*b*", "^"},
         Refusal::NoFieldTag},
        {"header on the next-to-last line", {"x", h1, "1*T"}, Refusal::FileEndsEarly},
        {"header on the last line", {"x", "y", h1}, Refusal::NoHeader},
        {"example on the last line", {h1, "1*T", "example*x"}, Refusal::FileEndsEarly},
        {"blank line between title and item", {h1, "1*T", "", "a-->*b*"}, Refusal::NoItemLine},
        {"type 6", Lines{"BLOCK*1* NUMBER*1* type#6# (1)", "T"} + Sections({2}), Refusal::None},
        {"type 6 without sub-exercise line",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "a-->*b*", "*BLOCK*"},
         Refusal::NoSubExerciseLine},
        {"type 6 sub-exercise line last",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "SUBNUMBER*1*"},
         Refusal::FileEndsEarly},
        {"type 6 no item after the sub-exercise line",
         {"BLOCK*1* NUMBER*1* type#6# (1)", "T", "SUBNUMBER*1*", "", "a-->*b*", "*BLOCK*"},
         Refusal::NoItemLine},
        {"type 7", {"BLOCK*1* NUMBER*1* type#7# (1)", "T", "x", "a-->*b*"}, Refusal::None},
        {"type 7 list line with Block",
         {"BLOCK*1* NUMBER*1* type#7# (1)", "T", "x", "Block of flats", "a-->*b*"},
         Refusal::ListEndsWithoutItem},
        {"type 7 list to the end of the file",
         {"BLOCK*1* NUMBER*1* type#7# (1)", "T", "x", "y"},
         Refusal::ListEndsWithoutItem},
        {"type 8",
         {"BLOCK*1* NUMBER*1* type#8# (1)", "T", "big small", "large little"},
         Refusal::None},
        {"type 5", {"BLOCK*1* NUMBER*1* type#5# (1)", "T", "-->*I am here.*"}, Refusal::None},
        {"NUMBER* in the title leaves no item",
         {"BLOCK*1* NUMBER*1* type#1# (1)", "see number*2*", "a-->*b*"},
         Refusal::NoItems},
    };
    // Every case starts from a fresh state. The refusal must match exactly, so a case refused for
    // some other reason still fails.
    for (const auto& c : cases) {
        ExerciseState st;
        const Validation v = Check(c.lines, st);
        EXPECT_EQ(v.valid, c.refusal == Refusal::None) << c.name;
        EXPECT_EQ(v.refusal, c.refusal) << c.name;
    }
}

TEST(ValidateExercise, EachLimitExceededByOneIsRefused) {
    const std::string h1 = "BLOCK*1* NUMBER*1* type#1# (1)";
    const std::string h5 = "BLOCK*1* NUMBER*1* type#5# (1)";
    const std::string h6 = "BLOCK*1* NUMBER*1* type#6# (1)";
    const std::string h8 = "BLOCK*1* NUMBER*1* type#8# (1)";
    struct Case {
        const char* name;
        Lines lines;
        Refusal refusal;
    };
    // Type 4 with n items; the field-answer lines hold "-->" and are still not items.
    auto type4 = [](int n) {
        // "sub#3#" supplies the field tag that type 4 needs. Each item line is followed by its
        // field-answer line, and only the item lines count towards the limit.
        Lines lines = {"BLOCK*1* NUMBER*1* type#4# sub#3# (1)", "T"};
        for (int i = 0; i < n; ++i) {
            lines.push_back("q-->*a*");
            lines.push_back("^*x-->y*^");
        }
        return lines;
    };
    // The limits are 21 items, 10 sections and 40 words per line. Items after the next header
    // belong to the next exercise and do not count. For type 8, the second word line must have at
    // least as many words as the first; a missing or empty second line is also too short.
    const Case cases[] = {
        {"21 items", Lines{h1, "T"} + ItemLines(21), Refusal::None},
        {"22 items", Lines{h1, "T"} + ItemLines(22), Refusal::TooManyItems},
        {"21 items before the next header",
         Lines{h1, "T"} + ItemLines(21) + Lines{"BLOCK*1* NUMBER*2* type#1# (2)", "T"} +
             ItemLines(5),
         Refusal::None},
        {"type 4, 21 items", type4(21), Refusal::None},
        {"type 4, 22 items", type4(22), Refusal::TooManyItems},
        {"type 6, 21 items in 3 sections", Lines{h6, "T"} + Sections({7, 7, 7}), Refusal::None},
        {"type 6, 22 items in 3 sections", Lines{h6, "T"} + Sections({7, 8, 7}),
         Refusal::TooManyItems},
        {"type 6, 10 sections", Lines{h6, "T"} + Sections(std::vector<int>(10, 1)), Refusal::None},
        {"type 6, 11 sections", Lines{h6, "T"} + Sections(std::vector<int>(11, 1)),
         Refusal::TooManySections},
        // Every section is shown in turn, so each must exist and hold an item.
        {"type 6, sections 1 and 3",
         {h6, "T", "SUBNUMBER*1*", "a-->*b*$#1#2#", "SUBNUMBER*3*", "c-->*d*$#1#2#", "*BLOCK*1*"},
         Refusal::SectionMissing},
        {"type 6, a section without items",
         {h6, "T", "SUBNUMBER*1*", "a-->*b*$#1#2#", "SUBNUMBER*2*", "*BLOCK*1*"},
         Refusal::EmptySection},
        {"type 5, 40 words", {h5, "T", "-->*" + Words(40) + "*", "-->*a b*"}, Refusal::None},
        {"type 5, 41 words",
         {h5, "T", "-->*a b*", "-->*" + Words(41) + "*"},
         Refusal::TooManyWords},
        {"type 8, 20 + 20 words", {h8, "T", Words(20), Words(20)}, Refusal::None},
        {"type 8, 20 + 21 words", {h8, "T", Words(20), Words(21)}, Refusal::TooManyWords},
        {"type 8, second line shorter",
         {h8, "T", Words(3), Words(2)},
         Refusal::SecondWordLineShort},
        {"type 8, file ends after the first word line", {h8, "T", Words(3)},
         Refusal::SecondWordLineShort},
        {"type 8, second line empty", {h8, "T", Words(3), ""}, Refusal::SecondWordLineShort},
    };
    for (const auto& c : cases) {
        ExerciseState st;
        const Validation v = Check(c.lines, st);
        EXPECT_EQ(v.valid, c.refusal == Refusal::None) << c.name;
        EXPECT_EQ(v.refusal, c.refusal) << c.name;
    }
}

TEST(ValidateExercise, NumbersBeyondTheFormatAreRefused) {
    // Block, exercise and count run from 1 to 127; a count of 2^31 - 1 once made the marking
    // loop for minutes.
    struct Case {
        const char* header;
        int block;
        int exercise;
        Refusal refusal;
    };
    // For block, exercise and count, 127 is accepted and 128 is refused. Each header names the
    // block and exercise passed to Check, so only the size of the number decides.
    const Case cases[] = {
        {"BLOCK*1* NUMBER*1* type#1# (127)", 1, 1, Refusal::None},
        {"BLOCK*1* NUMBER*1* type#1# (128)", 1, 1, Refusal::NumberTooLarge},
        {"BLOCK*1* NUMBER*1* type#1# (2147483647)", 1, 1, Refusal::NumberTooLarge},
        {"BLOCK*127* NUMBER*127* type#1# (127)", 127, 127, Refusal::None},
        {"BLOCK*128* NUMBER*1* type#1# (1)", 128, 1, Refusal::NumberTooLarge},
        {"BLOCK*1* NUMBER*128* type#1# (1)", 1, 128, Refusal::NumberTooLarge},
    };
    for (const auto& c : cases) {
        ExerciseState st;
        // Every case uses the same title and one item line, so the header is the only thing that
        // varies.
        const Validation v = Check({c.header, "T", "a-->*b*"}, st, c.block, c.exercise);
        EXPECT_EQ(v.valid, c.refusal == Refusal::None) << c.header;
        EXPECT_EQ(v.refusal, c.refusal) << c.header;
    }
}

TEST(ValidateExercise, SetsTheHeaderFactsOfTheWorkedExample) {
    // The worked example holds three exercises in block 1: type 1 with an example line, type 4
    // with three fields, and type 7 with a two-line list.
    const auto lines = ReadAllLines(std::string(QUENTAL_TEST_DATA) + "/course_worked_example.txt");
    struct Case {
        int exercise, type, subCount;
        bool hasExample;
        Lines list;
    };
    const Case cases[] = {
        {1, 1, 0, true, {}},
        {2, 4, 3, false, {}},
        {3, 7, 1, false, {"a lot of", "at home"}},
    };
    for (const auto& c : cases) {
        ExerciseState st;
        st.SubCount = 9; // a value left from an earlier exercise
        // The expected SubCount of 0 or 1 shows that the check overwrites the 9 left in the state.
        // BlockExerciseCount is the header's count tag, 3 in every header here, as the "(12)" case
        // further on shows. Only type 7 returns list lines.
        const Validation v = Check(lines, st, 1, c.exercise);
        EXPECT_TRUE(v.valid) << c.exercise;
        EXPECT_EQ(st.ExerciseType, c.type) << c.exercise;
        EXPECT_EQ(st.SubCount, c.subCount) << c.exercise;
        EXPECT_EQ(st.BlockExerciseCount, 3) << c.exercise;
        EXPECT_EQ(st.HasExample, c.hasExample) << c.exercise;
        EXPECT_EQ(v.listLines, c.list) << c.exercise;
    }
}

TEST(ValidateExercise, FindsBlockOneAndExerciseOneBehindTheirLookAlikes) {
    const Lines lines = {
        "BLOCK*11* NUMBER*1* type#2# (1)",  "T11", "x-->*y*",
        "block*1* number*12* type#3# (12)", "T12", "x-->*y*",
        "Block*1* Number*1* type#1# (12)",  "T1",  "x-->*y*",
    };
    EXPECT_EQ(FindHeader(lines, 1, 1), 6u);
    EXPECT_EQ(FindHeader(lines, 11, 1), 0u);
    EXPECT_EQ(FindHeader(lines, 1, 12), 3u);
    EXPECT_EQ(FindHeader(lines, 1, 2), std::nullopt);
    ExerciseState st;
    EXPECT_TRUE(Check(lines, st, 1, 1).valid);
    EXPECT_EQ(st.ExerciseType, 1);
    // 12 comes from the "(12)" count tag of the header that was found, not from the other headers.
    EXPECT_EQ(st.BlockExerciseCount, 12);
}

TEST(ValidateExercise, UnreadableNumbersRaiseTheConversionError) {
    struct Case {
        Lines lines;
        const char* message;
    };
    // An unreadable number is not turned into a Refusal; the ConversionError passes out of
    // ValidateExercise. The second message quotes 'Y' for the 'y' that was written, so this number
    // is read from upper-cased header text.
    const Case cases[] = {
        {{"BLOCK*1* NUMBER*1* type#1# (x)", "T", "a-->*b*"}, "'x' is not a valid integer value"},
        {{"BLOCK*1* NUMBER*1* type#7# #SUB#y# (1)", "T", "l", "a-->*b*"},
         "'Y' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        ExerciseState st;
        try {
            Check(c.lines, st);
            // Reached only if Check returned without throwing.
            ADD_FAILURE() << "no error for " << c.lines[0];
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ScreenText, TitleExampleAndWhereTheItemsBegin) {
    const auto lines = ReadAllLines(std::string(QUENTAL_TEST_DATA) + "/course_worked_example.txt");
    // Arguments are the header index and whether an example line follows the title. nextLine is
    // the first line after the title and the example, so header 0 with an example gives 3, and
    // header 5 without one gives 7.
    ScreenText t = ReadScreenText(lines, 0, true);
    EXPECT_EQ(t.title, "Put the verbs into the past tense.");
    EXPECT_EQ(t.example, "I go home. / I went home.");
    EXPECT_EQ(t.nextLine, 3u);
    t = ReadScreenText(lines, 5, false);
    EXPECT_EQ(t.title, "Answer the question in three ways.");
    EXPECT_FALSE(t.hasExample);
    EXPECT_EQ(t.nextLine, 7u);
    // A title line without a star is taken whole.
    EXPECT_EQ(ReadScreenText({"h", "No star here", "a-->b"}, 0, false).title, "No star here");
    EXPECT_EQ(ExerciseTypeForScreen(lines[9]), 7);
}

// Validates and loads an exercise of the first block as the window would. Refusal: the refusal
// expected of the check; the loaders still read such an exercise as they would any other.
ExerciseState Load(const Lines& lines, int exercise = 1, Refusal refusal = Refusal::None) {
    // Both loaders run even when the check refuses the exercise, so the refusal-path tests can see
    // how far a load gets.
    ExerciseState st;
    const Validation v = Check(lines, st, 1, exercise);
    EXPECT_EQ(v.refusal, refusal);
    // LoadSubExercises finds the sections itself. Every other type starts LoadItems at the first
    // line after the title and the optional example, found from the header index that the check
    // returned.
    if (st.ExerciseType == 6) {
        LoadSubExercises(lines, st);
    } else {
        LoadItems(lines, ReadScreenText(lines, *v.header, st.HasExample).nextLine, st);
    }
    return st;
}

// Item arrays are indexed from 1, so this reads slots 1 to count.
std::vector<std::string> Prompts(const ExerciseState& st, int count) {
    std::vector<std::string> prompts;
    for (int i = 1; i <= count; ++i) {
        prompts.push_back(st.ItemPrompt[i]);
    }
    return prompts;
}

TEST(LoadItems, ReadsTheItemsOfTheExerciseOnly) {
    const auto lines = ReadAllLines(std::string(QUENTAL_TEST_DATA) + "/course_worked_example.txt");
    const auto pin = NoExchanges();
    // Alternative answers stay joined between stars, and the text after "$" lands in ItemExtra.
    // Slot 3 stays empty because loading stops at the next exercise's header.
    ExerciseState st = Load(lines, 1);
    EXPECT_EQ(st.ItemCount, 2);
    EXPECT_EQ(st.CurrentItem, 1);
    EXPECT_EQ(st.ItemAnswer[2], "*We were late.*We were not on time.*");
    EXPECT_EQ(st.ItemExtra[2], "%two answers%");
    EXPECT_EQ(st.ItemPrompt[3], "");

    st = Load(lines, 3);
    // Exercise 3 is the type 7 exercise; its items come after the two list lines.
    EXPECT_EQ(Prompts(st, st.ItemCount),
              (Lines{"I have got many books.", "She stays in the house."}));
}

TEST(LoadItems, TypeTwoKeepsFileOrderWhereTypeOneIsExchanged) {
    // The blank line splits items 1 and 2 from item 3, but item 3 must still be read.
    const Lines body = Lines{"T"} + ItemLines(2) + Lines{""} + ItemLines(1, 3);
    for (const int type : {1, 2}) {
        // Each round draws items 1 and 2.
        int round = 0;
        const test::PinnedRandom pin(
            std::function<int(int)>([&round](int) { return round++ % 2; }));
        const ExerciseState st =
            Load(Lines{"BLOCK*1* NUMBER*1* type#" + IntToStr(type) + "# (1)"} + body);
        ASSERT_EQ(st.ItemCount, 3) << "a blank line between items is skipped";
        // Type 2 never uses the draws, while type 1 ends with items 1 and 2 exchanged and item 3
        // left in place.
        const Lines expected = type == 2 ? Lines{"p1", "p2", "p3"} : Lines{"p2", "p1", "p3"};
        EXPECT_EQ(Prompts(st, 3), expected) << type;
    }
}

TEST(LoadItems, NumberStarEndsTheItemsUnlessItStandsInTheExtraText) {
    struct Case {
        Lines body;
        Lines prompts;
    };
    // A "number*" in the prompt or answer part, in any case, still leaves that line as an item,
    // but no later line is read. After "$" the same text is only extra text. A real header ends
    // the items before it.
    const Case cases[] = {
        {{"a-->*b*$see number*2*", "c-->*d*"}, {"a", "c"}},
        {{"a number*2*-->*b*", "c-->*d*"}, {"a number*2*"}},
        {{"a-->*b*", "BLOCK*1* NUMBER*2* type#1# (2)", "c-->*d*"}, {"a"}},
    };
    for (const auto& c : cases) {
        const ExerciseState st = Load(Lines{"BLOCK*1* NUMBER*1* type#2# (2)", "T"} + c.body);
        EXPECT_EQ(Prompts(st, st.ItemCount), c.prompts) << c.body[0];
    }
}

TEST(LoadItems, TypeFourTakesTheNextLineAsFieldAnswersWhateverItHolds) {
    const Lines lines = {"BLOCK*1* NUMBER*1* type#4# sub#2# (1)",
                         "T",
                         "q1-->*a1*",
                         "^*x-->y*^",
                         "q2-->*a2*$~h~",
                         "^NUMBER*9*^",
                         "q3-->*a3*",
                         "^*z*^",
                         "BLOCK*1* NUMBER*2* type#1# (2)",
                         "T",
                         "q4-->*a4*"};
    const auto pin = NoExchanges();
    // Field lines are copied whole even when they hold "-->" or "NUMBER*", and they do not end the
    // items: q3 after "^NUMBER*9*^" is still loaded, and q4 belongs to exercise 2.
    const ExerciseState st = Load(lines);
    ASSERT_EQ(st.ItemCount, 3);
    EXPECT_EQ(st.ItemSubAnswers[1], "^*x-->y*^");
    EXPECT_EQ(st.ItemSubAnswers[2], "^NUMBER*9*^");
    EXPECT_EQ(st.ItemSubAnswers[3], "^*z*^");
    EXPECT_EQ(st.ItemPrompt[3], "q3");
}

TEST(ShuffleItems, ThePinnedItemKeepsItsPlaceAndNoItemCrossesIt) {
    ExerciseState st;
    st.ItemCount = 5;
    for (int i = 1; i <= 5; ++i) {
        st.ItemPrompt[i] = "p" + IntToStr(i);
        st.ItemSubAnswers[i] = "s" + IntToStr(i);
    }
    st.ItemExtra[3] = "~Part two~";
    // Draws (a - 1, b - 1): 1<->5 and 3<->1 cross or touch the pin and are dropped;
    // 1<->2 and 4<->5 stay on one side and happen.
    int draws = 0;
    std::vector<int> queue = {0, 4, 2, 0, 0, 1, 3, 4};
    // Every draw asks for Random(5), one index per item. Once the queue runs out, the draws return
    // 0, and an exchange of item 1 with itself changes nothing.
    test::PinnedRandom pin(std::function<int(int)>([&](int n) {
        EXPECT_EQ(n, 5);
        const int v = draws < static_cast<int>(queue.size()) ? queue[draws] : 0;
        ++draws;
        return v;
    }));
    ShuffleItems(st);
    EXPECT_EQ(Prompts(st, 5), (Lines{"p2", "p1", "p3", "p5", "p4"}));
    // The sub-answers move together with their prompts, while the pinned item's extra text stays
    // in slot 3.
    EXPECT_EQ(st.ItemSubAnswers[1], "s2");
    EXPECT_EQ(st.ItemExtra[3], "~Part two~");
    // Each round takes two draws: 25 rounds with a pin and 15 without.
    EXPECT_EQ(draws, 50) << "25 rounds with a pinned item";

    // Without a "~" item nothing is held back, over 15 rounds.
    st.ItemExtra[3].clear();
    draws = 0;
    queue = {0, 4};
    ShuffleItems(st);
    // Only the pair (0, 4) acts: it exchanges items 1 and 5 of p2 p1 p3 p5 p4, which gives p4 p1
    // p3 p5 p2.
    EXPECT_EQ(Prompts(st, 5), (Lines{"p4", "p1", "p3", "p5", "p2"}));
    EXPECT_EQ(draws, 30);
}

TEST(ShuffleItems, TheLastHeadingItemIsThePin) {
    ExerciseState st;
    st.ItemCount = 5;
    for (int i = 1; i <= 5; ++i) {
        st.ItemPrompt[i] = "p" + IntToStr(i);
    }
    st.ItemExtra[2] = "~one~";
    st.ItemExtra[4] = "~two~";
    // Draws (0, 2) exchange items 1 and 3 across item 2, so that earlier "~" item pins nothing.
    // Draws (3, 4) would exchange items 4 and 5, but item 4 is the pin, so that exchange is
    // dropped. The result is p3 p2 p1 p4 p5.
    test::PinnedRandom pin({0, 2, 3, 4});
    ShuffleItems(st);
    EXPECT_EQ(Prompts(st, 5), (Lines{"p3", "p2", "p1", "p4", "p5"}));
}

TEST(LoadSubExercises, EveryOrderOfThreeSectionsCanOccurAndItemsKeepFileOrder) {
    const Lines lines = {"BLOCK*1* NUMBER*1* type#6# (1)",
                         "T",
                         "SUBNUMBER*1*",
                         "a1-->*A1*",
                         "a2-->*A2*$+",
                         "SUBNUMBER*2*",
                         "b1-->*B1*",
                         "SUBNUMBER*3*",
                         "c1-->*C1*",
                         "c2-->*C2*",
                         "*BLOCK*"};
    std::set<std::string> orders;
    for (int draw = 0; draw < 81; ++draw) {
        // The first two exchanges take every pair of pairs; the other seven exchange nothing.
        test::PinnedRandom pin({draw % 3, draw / 3 % 3, draw / 9 % 3, draw / 27 % 3});
        ExerciseState st;
        ASSERT_TRUE(Check(lines, st).valid);
        LoadSubExercises(lines, st);
        ASSERT_EQ(st.SubExerciseCount, 3);
        ASSERT_EQ(st.SubItemTotal, 5);
        EXPECT_EQ(st.CurrentSubExercise, 1);
        EXPECT_EQ(st.CurrentItem, 0);
        std::string order;
        for (int i = 1; i <= st.SubItemTotal; ++i) {
            const std::string& prompt = st.ItemPrompt[i];
            // SectionPosition reads the number before the first star. LoadSubExercises puts the
            // section's shown position there, so "*A1*" shown second becomes "2*A1*". Subtracting
            // 32 turns the lower-case prompt letter into the answer's capital.
            const int position = SectionPosition(st.ItemAnswer[i]);
            EXPECT_EQ(st.ItemAnswer[i], IntToStr(position) + "*" +
                                            std::string(1, static_cast<char>(prompt[0] - 32)) +
                                            prompt.substr(1) + "*");
            EXPECT_EQ(st.ItemExtra[i], prompt == "a2" ? "+" : "");
            // The first item of each section must carry the next position in turn, so order
            // records the sections in the order shown.
            if (prompt[1] == '1') {
                EXPECT_EQ(static_cast<int>(order.size()) + 1, position);
                order += prompt[0];
            } else {
                // The second item of a section follows its first one directly.
                EXPECT_EQ(st.ItemPrompt[i - 1], prompt.substr(0, 1) + "1");
            }
        }
        orders.insert(order);
    }
    // All six orders occur, so no order of the three sections is unreachable.
    EXPECT_EQ(orders, (std::set<std::string>{"abc", "acb", "bac", "bca", "cab", "cba"}));
}

TEST(LoadSubExercises, SectionTenIsNotTakenForSectionOne) {
    // Sections written from 10 down to 1; without exchanges position k shows section k.
    Lines lines = {"BLOCK*1* NUMBER*1* type#6# (1)", "T"};
    for (int s = 10; s >= 1; --s) {
        lines.push_back("SUBNUMBER*" + IntToStr(s) + "*");
        lines.push_back("s" + IntToStr(s) + "-->*S" + IntToStr(s) + "*");
    }
    lines.push_back("*BLOCK*");
    const auto pin = NoExchanges();
    // Item 1 answers "1*S1*" although section 1 is written last, so sections are found by number,
    // not by file order.
    const ExerciseState st = Load(lines);
    ASSERT_EQ(st.SubExerciseCount, 10);
    ASSERT_EQ(st.SubItemTotal, 10);
    EXPECT_EQ(st.ItemAnswer[1], "1*S1*");
    EXPECT_EQ(SectionPosition(st.ItemAnswer[1]), 1);
    // The whole leading number is read, so 10 is not cut down to 1.
    EXPECT_EQ(st.ItemAnswer[10], "10*S10*");
    EXPECT_EQ(SectionPosition(st.ItemAnswer[10]), 10);
}

TEST(LoadSubExercises, AMissingSectionEndsTheLoadWithTheSectionsBeforeIt) {
    const Lines lines = {"BLOCK*1* NUMBER*1* type#6# (1)",
                         "T",
                         "SUBNUMBER*1*",
                         "a1-->*A1*",
                         "SUBNUMBER*3*",
                         "c1-->*C1*",
                         "*BLOCK*"};
    struct Case {
        std::vector<int> draws;
        int sections, items;
    };
    // Two sections counted, numbered 1 and 3: section 2 has no sub-exercise line. The check
    // refuses such an exercise, since the learner would see only the sections before the gap.
    const Case cases[] = {{{0, 0}, 1, 1}, {{0, 1}, 0, 0}};
    for (const auto& c : cases) {
        test::PinnedRandom pin(c.draws);
        const ExerciseState st = Load(lines, 1, Refusal::SectionMissing);
        EXPECT_EQ(st.SubExerciseCount, c.sections);
        EXPECT_EQ(st.SubItemTotal, c.items);
        EXPECT_EQ(st.ItemPrompt[1], c.items ? "a1" : "");
    }
}

TEST(LoadSubExercises, WithoutBlockEndTheSectionsOfLaterExercisesAreCounted) {
    const Lines lines = Lines{"BLOCK*1* NUMBER*1* type#6# (2)",
                              "T",
                              "SUBNUMBER*1*",
                              "a1-->*A1*",
                              "SUBNUMBER*2*",
                              "b1-->*B1*"} +
                        Lines{"BLOCK*1* NUMBER*2* type#6# (2)", "T"} + Sections({1, 1});
    const auto pin = NoExchanges();
    const ExerciseState st = Load(lines, 1, Refusal::SectionMissing);
    // Four sections counted; 1 and 2 are found after the header, 3 is not, so the load ends
    // (and the check refuses the exercise).
    EXPECT_EQ(st.SubExerciseCount, 2);
    // Only the two sections of exercise 1 are loaded, and their items stay in file order.
    EXPECT_EQ(Prompts(st, st.SubItemTotal), (Lines{"a1", "b1"}));
}

TEST(SynonymWordLines, TheTwoLinesAfterTheTitleOrFewer) {
    const Lines lines = {
        "BLOCK*1* NUMBER*1* type#8# (1)", "T", "example*e", "big small", "large little", "more"};
    // Up to two lines are returned from the given index, fewer near the end, and none when the
    // index equals the line count.
    EXPECT_EQ(SynonymWordLines(lines, 3), (Lines{"big small", "large little"}));
    EXPECT_EQ(SynonymWordLines(lines, 5), (Lines{"more"}));
    EXPECT_EQ(SynonymWordLines(lines, 6), Lines{});
}

} // namespace
} // namespace quental
