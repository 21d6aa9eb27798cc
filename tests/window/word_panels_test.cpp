// SPDX-License-Identifier: GPL-3.0-or-later
// Making the word panels from a line, and the word-order hint.
#include "platform/numbers.h"
#include "platform/random.h"
#include "word_panels_fixture.h"

#include <QFontMetrics>

#include <algorithm>

namespace quental {
namespace {

using test::PanelNamed;
using test::WordPanelWindow;

std::vector<std::string> Captions(const std::string& prefix, int from, int to) {
    std::vector<std::string> captions;
    for (int i = from; i <= to; ++i) {
        const Panel* p = test::PanelNamed(prefix + IntToStr(i));
        captions.push_back(p != nullptr ? p->Caption() : "<none>");
    }
    return captions;
}

TEST_F(WordPanelWindow, ASentenceGivesOnePanelPerWord) {
    struct Case {
        std::string sentence;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        // The apostrophe is a letter, "_" joins and is shown as a blank.
        {"Don't you know New_York?", {"Don't", "you", "know", "New York"}},
        // Digits and punctuation separate and are dropped.
        {"It costs 20 dollars.", {"It", "costs", "dollars"}},
        // Cyrillic letters of code page 1251, the hyphen separates.
        {"\xCC\xE0\xEC\xE0-\xA8\xEB\xEA\xE0 \xB8",
         {"\xCC\xE0\xEC\xE0", "\xA8\xEB\xEA\xE0", "\xB8"}},
    };
    OpenWordOrder();
    for (const auto& c : cases) {
        for (int i = 1; i <= MaxWordPanels; ++i) {
            FreeControl(Controls().wordPanel[i]);
        }
        Form().CreateWordPanels(c.sentence, false);
        const int n = static_cast<int>(c.words.size());
        EXPECT_EQ(State().WordPanelCount, n) << c.sentence;
        EXPECT_EQ(Captions("wordPanel", 1, n), c.words) << c.sentence;
        EXPECT_EQ(Controls().wordPanel[n + 1], nullptr) << c.sentence;
    }
}

TEST_F(WordPanelWindow, AWordOrderPanelLooksAndStandsAsTheWindowSays) {
    OpenWordOrder({100, 300, 600, 80});
    std::vector<int> ranges;
    // The first word at the start of its ranges, the second at their ends.
    test::PinnedRandom pinned([&](int n) {
        ranges.push_back(n);
        return ranges.size() <= 2 ? 0 : n - 1;
    });
    Form().CreateWordPanels("know New_York", false);

    Panel* p = PanelNamed("wordPanel2");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, Controls().wordPanel[2].data());
    EXPECT_EQ(p->parentWidget(), Client());
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Colour(), (Rgb{255, 121, 188}));
    EXPECT_EQ(p->font(), Form().font());
    const int textWidth = QFontMetrics(Form().font()).horizontalAdvance(QStringLiteral("New York"));
    EXPECT_EQ(p->Width(), BaseFont + textWidth);
    EXPECT_EQ(p->Height(), 28); // Round(12 x 2.3)
    // Left: from W / 8 up to where the right edge reaches 7 / 8 of W; top: the whole panel in
    // the band between LayoutY and the nest, the lowest ending on the nest's top edge.
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[2], Round(FormWidth / 8.0 * 6 - p->Width()));
    EXPECT_EQ(ranges[3], 80 - p->Height() + 1);
    EXPECT_EQ(p->Left(), FormWidth / 8 + ranges[2] - 1);
    EXPECT_EQ(p->Bottom(), 300);
}

TEST_F(WordPanelWindow, SynonymLinesGiveWordThenPartnerPanelsNumberedOn) {
    OpenSynonyms("big small", "large little");
    EXPECT_EQ(State().WordPanelCount, 2);
    EXPECT_EQ(Captions("wordPanel", 1, 2), (std::vector<std::string>{"big", "small"}));
    EXPECT_EQ(Captions("partnerPanel", 3, 4), (std::vector<std::string>{"large", "little"}));
    for (int i = 1; i <= 4; ++i) {
        const Panel* p = Controls().wordPanel[i];
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->Colour(), (Rgb{246, 246, 246})) << i;
        // Round(12 x 1.8), or taller when the caption's ascent and descent and the focus frame
        // need more.
        const QFontMetrics fm(p->font());
        EXPECT_EQ(p->Height(), std::max(22, fm.ascent() + fm.descent() + 2 * FocusFrameWidth)) << i;
    }
    EXPECT_EQ(Controls().wordPanel[5], nullptr);
}

TEST_F(WordPanelWindow, FortyWordsFillTheTableAndFurtherWordsGetNoPanel) {
    OpenWordOrder();
    std::string sentence;
    for (int i = 0; i < 41; ++i) {
        sentence += std::string(1, static_cast<char>('a' + i % 26)) + (i >= 26 ? "x " : " ");
    }
    Form().CreateWordPanels(sentence, false);
    EXPECT_EQ(State().WordPanelCount, MaxWordPanels);
    ASSERT_NE(PanelNamed("wordPanel40"), nullptr);
    EXPECT_EQ(PanelNamed("wordPanel40")->Caption(), "nx");
    EXPECT_EQ(PanelNamed("wordPanel41"), nullptr);
}

TEST_F(WordPanelWindow, HintLaysTheSentenceOutInTheNestAndWrapsToTheLowerRow) {
    const Rect nest{100, 300, 200, 80};
    OpenWordOrder(nest);
    Form().CreateWordPanels("one two three four five six", false);
    State().HintUsed = false;
    RunHandler([this] { Form().OnWordOrderHint(); });

    const int upper = nest.top + 5;
    const int lower = nest.Bottom() - 28 - 4;
    std::vector<Rect> got;
    for (int i = 1; i <= 6; ++i) {
        got.push_back(Place(Controls().wordPanel[i]));
    }
    EXPECT_EQ(got[0].left, nest.left + 5);
    EXPECT_EQ(got[0].top, upper);
    // Words follow each other without gaps; the first whose right edge would reach the
    // nest's right edge + 2 starts the lower row 10 pixels right of the first word.
    int wrapped = 0;
    for (int i = 1; i < 6; ++i) {
        if (got[i].top == got[i - 1].top) {
            EXPECT_EQ(got[i].left, got[i - 1].Right()) << i;
            EXPECT_LT(got[i].Right(), nest.Right() + 2) << i;
        } else {
            ++wrapped;
            EXPECT_EQ(got[i].top, lower) << i;
            EXPECT_EQ(got[i].left, got[0].left + 10) << i;
            EXPECT_GE(got[i - 1].Right() + got[i].width, nest.Right() + 2) << i;
        }
    }
    EXPECT_GE(wrapped, 1);
    EXPECT_TRUE(State().HintUsed);
}

TEST_F(WordPanelWindow, HintWithoutPanelsMovesNothingAndCountsNothing) {
    OpenWordOrder();
    State().HintUsed = false;
    RunHandler([this] { Form().OnWordOrderHint(); });
    EXPECT_FALSE(State().HintUsed);
}

} // namespace
} // namespace quental
