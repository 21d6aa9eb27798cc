// SPDX-License-Identifier: GPL-3.0-or-later
// Moving word panels with the mouse: drags and drops, and placing by two presses.
#include "platform/numbers.h"
#include "window/word_panels.h"
#include "word_panels_fixture.h"

namespace quental {
namespace {

using test::PanelNamed;
using test::WordPanelWindow;

TEST_F(WordPanelWindow, AWordDroppedInTheNestLandsOnTheUpperOrTheLowerRow) {
    const Rect nest{100, 300, 600, 80};
    OpenWordOrder(nest);
    Form().CreateWordPanels("Don't you know New_York?", false);
    Panel* p = PanelNamed("wordPanel1");
    ASSERT_NE(p, nullptr);
    // The other words lie at random places; none may stand where the drops land.
    for (int k = 2; k <= 4; ++k) {
        PanelNamed("wordPanel" + std::to_string(k))->move(100 * k, 550);
    }
    struct Case {
        int nestY;
        int top;
    };
    // Round(28 / 3 x 2) = 19 pixels below the nest's top is the last place of the upper row.
    const Case cases[] = {{5, 305}, {19, 305}, {20, 348}, {70, 348}};
    for (const auto& c : cases) {
        p->move(150, 500); // out of the nest, so that the drop point is not on the panel itself
        Drag(p, Form().nest, {50, c.nestY});
        EXPECT_EQ(p->Left(), nest.left + 50) << c.nestY;
        EXPECT_EQ(p->Top(), c.top) << c.nestY;
    }
    // The press picked the panel up; no drop clears that.
    EXPECT_EQ(State().DragSource, 1);
}

TEST_F(WordPanelWindow, DropsOnAnythingButTheWindowAndTheNestMoveNothing) {
    OpenWordOrder();
    Form().CreateWordPanels("one two", false);
    Panel* one = PanelNamed("wordPanel1");
    Panel* two = PanelNamed("wordPanel2");
    two->move(400, 500);
    one->move(150, 500);
    Form().titleLabel->SetCaption("A label");
    Form().titleLabel->move(600, 450);
    Form().titleLabel->SetVisible(true);
    const Rect before = Place(one);

    Drag(one, Form().backButton, {5, 5});
    Drag(one, Form().titleLabel, {3, 3});
    Drag(one, two, {5, 5});
    Drag(one, one, {5, 5});                      // released where it was picked up
    Drag(one, Client(), {200, FormHeight + 40}); // below the window
    EXPECT_EQ(Place(one), before);
    EXPECT_EQ(Place(two).top, 500);

    // The label is no free spot either: a press on it does not place the word.
    QTest::mousePress(Form().titleLabel, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(Place(one), before);
    EXPECT_EQ(State().DragSource, 1);

    // A drop on a free spot, the release delivered where the pointer is.
    DragReleasingOnTarget(two, Client(), {250, 560});
    EXPECT_EQ(Place(two).left, 250);
    EXPECT_EQ(Place(two).top, 560);
}

TEST_F(WordPanelWindow, APickedUpWordIsPlacedByTheNextPressOnAFreeSpot) {
    OpenWordOrder();
    Form().CreateWordPanels("one two three four", false);
    Panel* one = PanelNamed("wordPanel1");
    Panel* three = PanelNamed("wordPanel3");

    Drag(three, Client(), {150, 450});
    EXPECT_EQ(Place(three).left, 150);
    EXPECT_EQ(Place(three).top, 450);
    EXPECT_EQ(State().DragSource, 3);

    // Another word dragged meanwhile is dropped, but the third stays picked up.
    Drag(one, Client(), {600, 450});
    EXPECT_EQ(Place(one).left, 600);
    EXPECT_EQ(State().DragSource, 3);

    ClickFreeSpot({300, 520});
    EXPECT_EQ(Place(three).left, 300);
    EXPECT_EQ(Place(three).top, 520);
    EXPECT_EQ(State().DragSource, 0);

    ClickFreeSpot({700, 560});
    EXPECT_EQ(Place(three).left, 300);
    EXPECT_EQ(Place(three).top, 520);
    EXPECT_EQ(Place(one).left, 600);
    EXPECT_EQ(Place(one).top, 450);
    EXPECT_EQ(State().DragSource, 0);
}

TEST_F(WordPanelWindow, APressOnAWordThenAPressInTheNestPutsItThere) {
    const Rect nest{100, 300, 600, 80};
    OpenWordOrder(nest);
    Form().CreateWordPanels("one two three", false);
    Panel* two = PanelNamed("wordPanel2");
    const Rect before = Place(two);

    Click(two, {4, 4});
    EXPECT_EQ(Place(two), before);
    EXPECT_EQ(State().DragSource, 2);

    Click(Form().nest, {40, 60});
    EXPECT_EQ(Place(two).left, nest.left + 40);
    EXPECT_EQ(Place(two).top, 348); // lower row
    EXPECT_EQ(State().DragSource, 0);

    Click(Form().nest, {200, 5});
    EXPECT_EQ(Place(two).left, nest.left + 40);
}

TEST_F(WordPanelWindow, APickedUpNumberNamingNoPanelMovesNothingAndIsCleared) {
    OpenWordOrder();
    Form().CreateWordPanels("one two", false);
    struct Case {
        int dragSource;
        bool inNest;
    };
    // Left over from a longer sentence, a second-line number, one that names nothing.
    const Case cases[] = {{37, false}, {37, true}, {102, false}, {102, true}, {199, false}};
    const Rect one = Place(PanelNamed("wordPanel1"));
    const Rect two = Place(PanelNamed("wordPanel2"));
    for (const auto& c : cases) {
        State().DragSource = c.dragSource;
        if (c.inNest) {
            Click(Form().nest, {30, 30});
        } else {
            ClickFreeSpot({300, 500});
        }
        EXPECT_EQ(State().DragSource, 0) << c.dragSource;
        EXPECT_EQ(Place(PanelNamed("wordPanel1")), one) << c.dragSource;
        EXPECT_EQ(Place(PanelNamed("wordPanel2")), two) << c.dragSource;
    }
}

TEST_F(WordPanelWindow, PairRowsPullTheFirstPanelOfARowToTheCentreLine) {
    OpenSynonyms("big small", "large little");
    const PairRowPlan& rows = State().SynonymRows;
    const int row = rows.Top(3);
    Panel* big = PanelNamed("wordPanel1");
    Panel* small = PanelNamed("wordPanel2");
    Panel* large = PanelNamed("partnerPanel3");
    Panel* little = PanelNamed("partnerPanel4");
    ASSERT_TRUE(big && small && large && little);
    // The words start in known places above the rows.
    const int y = State().LayoutY;
    big->move(600, y + 10);
    small->move(600, y + 40);
    large->move(600, y + 70);
    little->move(600, y + 100);
    ASSERT_LT(little->Bottom(), rows.firstTop);

    Drag(big, Client(), {100, row + 5});
    EXPECT_EQ(Place(big).left, 514); // Round(1024 / 2) + 2
    EXPECT_EQ(Place(big).top, row);

    DragReleasingOnTarget(small, Client(), {300, row + rows.pitch / 2 - 1});
    EXPECT_EQ(Place(small).left, 300); // the row has its word panel already
    EXPECT_EQ(Place(small).top, row);

    Drag(large, Client(), {100, row - rows.pitch / 2});
    EXPECT_EQ(Place(large).left, 512 - large->Width() - 2);
    EXPECT_EQ(Place(large).top, row);

    // Dropped among the scattered words, above the rows, a word stays where it is put.
    Drag(large, Client(), {150, y + 150});
    EXPECT_EQ(Place(large).left, 150);
    EXPECT_EQ(Place(large).top, y + 150);
}

TEST_F(WordPanelWindow, APartnerDroppedOnTheNestStaysWhereItWas) {
    OpenSynonyms("big small", "large little");
    Form().nest->setGeometry(100, 400, 600, 80);
    Form().nest->SetVisible(true);
    Panel* large = PanelNamed("partnerPanel3");
    Panel* big = PanelNamed("wordPanel1");
    large->raise();
    big->raise();
    const Rect before = Place(large);

    Drag(large, Form().nest, {50, 10});
    EXPECT_EQ(Place(large), before);
    EXPECT_EQ(Controls().wordPanel[State().DragSource].data(), large) << "large stays picked up";

    // Placed by click, a partner panel does not go into the nest either; the word panel does.
    Click(Form().nest, {50, 10});
    EXPECT_EQ(Place(large), before);
    EXPECT_EQ(State().DragSource, 0);
    Drag(big, Form().nest, {50, 10});
    EXPECT_EQ(Place(big).left, 150);
    EXPECT_EQ(Place(big).top, 405);
}

TEST_F(WordPanelWindow, TheFortiethPanelIsPlacedByClickInBothTypes) {
    {
        test::PinnedRandom pinned(std::vector<int>{});
        std::string first;
        std::string second;
        for (int i = 0; i < 20; ++i) {
            first += std::string(1, static_cast<char>('a' + i)) + " ";
            second += std::string(2, static_cast<char>('a' + i)) + " ";
        }
        OpenSynonyms(first, second);
    }
    Panel* last = PanelNamed("partnerPanel40");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Caption(), "tt");
    const int row = State().SynonymRows.Top(2);
    for (int i = 21; i < 40; ++i) {
        ASSERT_NE(Controls().wordPanel[i]->Top(), row) << i;
    }
    Click(last, {3, 3});
    EXPECT_EQ(Controls().wordPanel[State().DragSource].data(), last)
        << "the last panel is picked up";
    ClickFreeSpot({300, row + 2});
    EXPECT_EQ(Place(last).top, row);
    EXPECT_EQ(Place(last).left, 512 - last->Width() - 2);
    EXPECT_EQ(State().DragSource, 0);
}

TEST_F(WordPanelWindow, TheFortiethWordOfASentenceIsPlacedByClick) {
    OpenWordOrder();
    std::string sentence;
    for (int i = 0; i < 40; ++i) {
        sentence += std::string(1 + i / 26, static_cast<char>('a' + i % 26)) + " ";
    }
    Form().CreateWordPanels(sentence, false);
    Panel* last = PanelNamed("wordPanel40");
    ASSERT_NE(last, nullptr);
    last->raise();
    Click(last, {3, 3});
    EXPECT_EQ(State().DragSource, 40);
    ClickFreeSpot({300, 480});
    EXPECT_EQ(Place(last).left, 300);
    EXPECT_EQ(Place(last).top, 480);
}

TEST_F(WordPanelWindow, APanelWhoseDraggingIsOffIsNotPickedUp) {
    OpenSynonyms("big small", "large little");
    Panel* big = PanelNamed("wordPanel1");
    Panel* large = PanelNamed("partnerPanel3");
    // Switched off as the synonym checker leaves the panels, or disabled.
    SetAutomaticDrag(big, false);
    large->SetEnabled(false);
    for (Panel* p : {big, large}) {
        const Rect before = Place(p);
        Drag(p, Client(), {300, 500});
        ClickFreeSpot({300, 460});
        EXPECT_EQ(State().DragSource, 0) << p->Name();
        EXPECT_EQ(Place(p), before) << p->Name();
    }
    SetAutomaticDrag(big, true);
    Drag(big, Client(), {300, 500});
    EXPECT_EQ(State().DragSource, 1);
}

TEST_F(WordPanelWindow, APressAfterALostReleaseIsAPressAsUsual) {
    OpenWordOrder();
    Form().CreateWordPanels("one two", false);
    Panel* two = PanelNamed("wordPanel2");
    QTest::mousePress(two, Qt::LeftButton, {}, {3, 3});
    QTest::mouseMove(two, {40, 200});
    // The release never comes; the next press on a free spot places the word picked up.
    QTest::mousePress(Client(), Qt::LeftButton, {}, {320, 510});
    QTest::mouseRelease(Client(), Qt::LeftButton, {}, {320, 510});
    EXPECT_EQ(Place(two).left, 320);
    EXPECT_EQ(Place(two).top, 510);
    EXPECT_EQ(State().DragSource, 0);
    EXPECT_EQ(Client()->findChild<QWidget*>(QStringLiteral("WordDragImage")), nullptr);
}

TEST_F(WordPanelWindow, MouseEventsOfTheWindowSystemDragAndPlaceWords) {
    // Events enter through the window, as the mouse of the running program sends them: the
    // window finds the widget under the pointer, and the pressed panel holds the mouse.
    const Rect nest{100, 300, 600, 80};
    OpenWordOrder(nest);
    Form().CreateWordPanels("one two", false);
    Panel* one = PanelNamed("wordPanel1");
    Panel* two = PanelNamed("wordPanel2");
    one->move(150, 480);
    two->move(400, 480);
    QWindow* window = Form().windowHandle();
    ASSERT_NE(window, nullptr);
    auto at = [this](QWidget* w, QPoint p) { return w->mapTo(&Form(), p); };

    QTest::mousePress(window, Qt::LeftButton, {}, at(one, {5, 5}));
    QTest::mouseMove(window, at(Client(), {200, 420}));
    QTest::mouseMove(window, at(Form().nest, {60, 50}));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(Form().nest, {60, 50}));
    EXPECT_EQ(Place(one).left, nest.left + 60);
    EXPECT_EQ(Place(one).top, 348);
    EXPECT_EQ(State().DragSource, 1);

    QTest::mouseClick(window, Qt::LeftButton, {}, at(Client(), {250, 550}));
    EXPECT_EQ(Place(one).left, 250);
    EXPECT_EQ(Place(one).top, 550);
    EXPECT_EQ(State().DragSource, 0);

    QTest::mouseClick(window, Qt::LeftButton, {}, at(two, {5, 5}));
    EXPECT_EQ(Place(two).left, 400);
    EXPECT_EQ(State().DragSource, 2);
    QTest::mouseClick(window, Qt::LeftButton, {}, at(Form().nest, {300, 10}));
    EXPECT_EQ(Place(two).left, nest.left + 300);
    EXPECT_EQ(Place(two).top, 305);
    EXPECT_EQ(State().DragSource, 0);
}

} // namespace
} // namespace quental
