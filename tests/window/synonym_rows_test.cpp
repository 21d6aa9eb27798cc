// SPDX-License-Identifier: GPL-3.0-or-later
// The pair rows of the synonym exercise at the window sizes of the common screens, worked with
// real mouse drags and key presses: twenty pairs find a row each inside the window, below the
// scattered words; a word lying on a row away from the centre line takes nothing from it; and a
// word that stands twice in a line may be paired by either of its panels.
#include "app/main_window.h"
#include "layout/word_panel_layout.h"
#include "window/word_panels.h"
#include "word_panels_fixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quental {
namespace {

using test::PanelNamed;

class SynonymRows : public test::WordPanelWindow, public ::testing::WithParamInterface<QSize> {
  protected:
    // A synonym exercise in a window of the parameter's size, in the font the program gives
    // a window of that width.
    void OpenPairs(const std::string& first, const std::string& second) {
        baseFont_ = BaseFontSizeForWidth(GetParam().width());
        OpenSynonyms(first, second, GetParam());
    }

    int N() { return State().WordPanelCount; }
    Panel* WordOf(int i) { return Controls().wordPanel[i]; }
    Panel* PartnerOf(int i) { return Controls().wordPanel[N() + i]; }
    const PairRowPlan& Rows() { return State().SynonymRows; }
    int Centre() { return Form().W() / 2; }

    void Key(Qt::Key key) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key);
    }
    void Type(const std::string& text) {
        for (const char ch : text) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, ch);
        }
    }

    // No two word panels share a pixel.
    void ExpectNoPanelOnAnother() {
        for (int a = 1; a <= 2 * N(); ++a) {
            for (int b = 1; b < a; ++b) {
                EXPECT_FALSE(Covers(Place(WordOf(a)), Place(WordOf(b))))
                    << WordOf(a)->Caption() << " lies on " << WordOf(b)->Caption();
            }
        }
    }

    // Presses check, by a click or by Alt+C, and expects the pairs right at the first check.
    void ExpectVeryWell(bool byKeys = false) {
        if (byKeys) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        } else {
            QTest::mouseClick(Form().checkButton, Qt::LeftButton);
        }
        ASSERT_TRUE(test::WaitFor([this] {
            return Form().wrongLabel->Visible() || !Form().resultLabel->Caption().empty();
        }));
        EXPECT_FALSE(Form().wrongLabel->Visible());
        EXPECT_EQ(Form().resultLabel->Caption(), "VERY WELL");
    }
};

INSTANTIATE_TEST_SUITE_P(WindowSizes, SynonymRows,
                         ::testing::Values(QSize(800, 600), QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

// Twenty pairs, as many as the format allows: the first words "ka" to "kt", their partners
// "pa" to "pt".
std::string TwentyWords(char first) {
    std::string line;
    for (char c = 'a'; c < 'a' + 20; ++c) {
        line += std::string{first, c} + " ";
    }
    return line;
}

TEST_P(SynonymRows, TwentyPairsHaveARowEachInsideTheWindowBelowTheWordsAndArePairedByMouse) {
    OpenPairs(TwentyWords('k'), TwentyWords('p'));
    ASSERT_EQ(N(), 20);
    const int h = WordOf(1)->Height();
    ASSERT_GE(Rows().count, 20);
    EXPECT_GE(Rows().pitch, h + PairRowGap) << "rows a word high and apart";
    EXPECT_LE(Rows().Top(20) + h, Form().H()) << "the twentieth row inside the window";
    for (int k = 1; k <= 2 * N(); ++k) {
        EXPECT_LT(WordOf(k)->Bottom(), Rows().firstTop) << WordOf(k)->Caption();
    }
    ExpectNoPanelOnAnother();

    // Pair i onto row i, dropped a little right of the centre line and well left of it.
    for (int i = 1; i <= 20; ++i) {
        const int y = Rows().Top(i) + 2;
        Drag(WordOf(i), Client(), {Centre() + 20, y});
        Drag(PartnerOf(i), Client(), {Centre() - 3 * PartnerOf(i)->Width(), y});
        ASSERT_EQ(WordOf(i)->Left(), WordPairLeft(Form().W())) << i;
        ASSERT_EQ(PartnerOf(i)->Right(), WordPairLeft(Form().W()) - 4) << i;
        ASSERT_EQ(PartnerOf(i)->Top(), WordOf(i)->Top()) << i;
    }
    ExpectNoPanelOnAnother();
    ExpectVeryWell();
}

TEST_P(SynonymRows, TwentyPairsArePairedByKeysOnTheRowsTheMarkerOffers) {
    OpenPairs(TwentyWords('k'), TwentyWords('p'));
    ASSERT_EQ(N(), 20);
    for (int i = 1; i <= 20; ++i) {
        // Each word by its letters, picked up and put down where the marker starts: the first
        // free row, and for the partner the row where its word waits.
        for (Panel* p : {WordOf(i), PartnerOf(i)}) {
            Type(p->Caption());
            ASSERT_EQ(QApplication::focusWidget(), p) << p->Caption();
            Key(Qt::Key_Space);
            Key(Qt::Key_Space);
        }
        ASSERT_EQ(WordOf(i)->Left(), WordPairLeft(Form().W())) << i;
        ASSERT_EQ(PartnerOf(i)->Top(), WordOf(i)->Top()) << i;
        ASSERT_EQ(PartnerOf(i)->Left(), PartnerPairLeft(Form().W(), PartnerOf(i)->Width())) << i;
        EXPECT_LE(WordOf(i)->Bottom(), Form().H()) << i;
    }
    ExpectNoPanelOnAnother();
    ExpectVeryWell(true);
}

TEST_P(SynonymRows, AWordLyingOnARowAwayFromTheCentreLineTakesNothingFromIt) {
    OpenPairs("big small", "large little");
    Panel* big = PanelNamed("wordPanel1");
    Panel* small = PanelNamed("wordPanel2");
    Panel* large = PanelNamed("partnerPanel3");
    const int row2 = Rows().Top(2);
    // small is put on row 2 while big holds it, so it stays at the window's left; then big
    // goes to row 4, and large waits on row 2.
    Drag(big, Client(), {Centre() + 20, row2 + 2});
    Drag(small, Client(), {Form().W() / 8, row2 + 2});
    ASSERT_EQ(small->Top(), row2);
    ASSERT_EQ(small->Left(), Form().W() / 8) << "the row was taken";
    Drag(big, Client(), {Centre() + 20, Rows().Top(4) + 2});
    Drag(large, Client(), {Centre() - 3 * large->Width(), row2 + 2});
    ASSERT_EQ(large->Top(), row2);

    // By keys, the marker for big starts beside large, and big goes there.
    big->setFocus();
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    EXPECT_EQ(big->Top(), row2);
    EXPECT_EQ(big->Left(), WordPairLeft(Form().W()));

    // By mouse, big taken away and dropped on that row again goes to the centre line too.
    Drag(big, Client(), {Centre() + 20, Rows().Top(5) + 2});
    ASSERT_EQ(big->Top(), Rows().Top(5));
    Drag(big, Client(), {Centre() + 20, row2 + 2});
    EXPECT_EQ(big->Top(), row2);
    EXPECT_EQ(big->Left(), WordPairLeft(Form().W()));
}

TEST_P(SynonymRows, AWordTwiceInALineMayBePairedByEitherOfItsPanels) {
    OpenPairs("big big fast", "large huge quick");
    ASSERT_EQ(N(), 3);
    // The first big with the second partner (huge), the second big with the first (large).
    const int order[] = {2, 1, 3};
    for (int i = 1; i <= 3; ++i) {
        const int y = Rows().Top(i) + 2;
        Drag(WordOf(i), Client(), {Centre() + 20, y});
        Drag(PartnerOf(order[i - 1]), Client(), {Centre() - 200, y});
    }
    ASSERT_EQ(WordOf(1)->Top(), PartnerOf(2)->Top());
    ASSERT_EQ(PartnerOf(2)->Caption(), "huge");
    ExpectVeryWell();
}

} // namespace
} // namespace quental
