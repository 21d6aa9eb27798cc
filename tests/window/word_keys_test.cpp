// SPDX-License-Identifier: GPL-3.0-or-later
// Working the word panels with the keyboard alone, at three window sizes: the focus order, the
// focus frame, picking up, the place marker, dropping, Escape, type-ahead, and what assistive
// technology reads. Every gesture is a real key press sent to the widget with the focus.
#include "typed_window.h"
#include "layout/keyboard_places.h"
#include "window/word_panels.h"
#include "word_panels_fixture.h"

#include <QAccessible>
#include <QImage>
#include <QPushButton>

namespace quental {
namespace {

using test::PanelNamed;

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a != nullptr ? a->text(QAccessible::Name) : QString();
}

QAccessible::Role AccessibleRole(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a != nullptr ? a->role() : QAccessible::NoRole;
}

// Presses the control as assistive technology does, through its press action.
void PressAccessibly(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    ASSERT_TRUE(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

class WordKeys : public test::WordPanelWindow, public ::testing::WithParamInterface<QSize> {
  protected:
    QWidget* Focused() { return Form().focusWidget(); }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* w = Focused();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, modifiers);
    }

    // One key at a time, each to the widget that has the focus by then.
    void Type(const std::string& text) {
        for (char ch : text) {
            QWidget* w = Focused();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, ch);
        }
    }

    QWidget* Marker() { return Client()->findChild<QWidget*>(QStringLiteral("WordPlaceMarker")); }

    // Where the marker says the held word will land.
    Rect Marked() {
        QWidget* m = Marker();
        if (m == nullptr || m->isHidden()) {
            return {};
        }
        return {m->x() + 3, m->y() + 3, m->width() - 6, m->height() - 6};
    }

    static bool ShowsFocusFrame(QWidget* w);
};

// True when the control shows its focus frame: a dark line along its left edge (over a
// panel's bevels, a box's border).
bool ShowsFocusFrame(QWidget* w) {
    const QImage image = w->grab().toImage();
    return qGray(image.pixel(1, image.height() / 2)) < 80;
}

bool WordKeys::ShowsFocusFrame(QWidget* w) { return quental::ShowsFocusFrame(w); }

INSTANTIATE_TEST_SUITE_P(WindowSizes, WordKeys,
                         ::testing::Values(QSize(800, 600), QSize(1366, 768), QSize(1920, 1080)));

TEST_P(WordKeys, TabVisitsTheWordsInReadingOrderThenTheButtonsWithAFrameOnlyWhileKeysAreUsed) {
    OpenSynonyms("big small fast", "large little quick", GetParam());
    ExerciseWindow& f = Form();
    // small and big on one line, fast and large on the next, then little, then quick.
    const std::vector<std::pair<std::string, QPoint>> places{
        {"wordPanel2", {100, 205}},    {"wordPanel1", {300, 200}},
        {"wordPanel3", {100, 300}},    {"partnerPanel4", {400, 296}},
        {"partnerPanel5", {200, 400}}, {"partnerPanel6", {100, 480}}};
    std::vector<QWidget*> expected;
    for (const auto& [name, at] : places) {
        PanelNamed(name)->move(at);
        expected.push_back(PanelNamed(name));
    }
    // The buttons as they stand, stacked above one another: HINT, check, BACK.
    ASSERT_LT(f.hintButton->Top(), f.checkButton->Top());
    ASSERT_LT(f.checkButton->Top(), f.backButton->Top());
    expected.insert(expected.end(), {f.hintButton, f.checkButton, f.backButton});
    f.backButton->setFocus();
    for (QWidget* next : expected) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(Focused(), next) << next->objectName().toStdString();
    }
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), expected.front()) << "round to the first word";
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), f.backButton);
    Key(Qt::Key_Tab);

    Panel* small = PanelNamed("wordPanel2");
    EXPECT_EQ(Focused(), small);
    EXPECT_TRUE(ShowsFocusFrame(small));
    EXPECT_FALSE(ShowsFocusFrame(PanelNamed("wordPanel1")));
    // A mouse press on a free spot takes the frame away and leaves the keys where they were
    // (the window's scroll area is no stop of its own); the next Tab goes on to the next word
    // and brings the frame back.
    ClickFreeSpot({GetParam().width() - 10, 150});
    EXPECT_FALSE(ShowsFocusFrame(small));
    EXPECT_EQ(Focused(), small);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), PanelNamed("wordPanel1"));
    EXPECT_TRUE(ShowsFocusFrame(PanelNamed("wordPanel1")));
}

TEST_P(WordKeys, EscapePutsTheHeldWordBackAndEnterPutsItOnTheFirstFreeRow) {
    OpenSynonyms("big small", "large little", GetParam());
    ExerciseWindow& f = Form();
    Panel* big = PanelNamed("wordPanel1");
    big->setFocus();
    const Rect before = Place(big);

    EXPECT_EQ(AccessibleRole(big), QAccessible::Button);
    Key(Qt::Key_Space);
    EXPECT_EQ(State().DragSource, 1) << "as a mouse press on the word";
    EXPECT_EQ(AccessibleName(big), "big, held");
    EXPECT_EQ(AccessibleRole(big), QAccessible::Button);
    const Rect first = Marked();
    EXPECT_EQ(first.width, big->Width());
    EXPECT_EQ(first.left, WordPairLeft(f.W()));
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_GT(Marked().top, first.top);
    Key(Qt::Key_Tab); // the focus stays on the held word
    EXPECT_EQ(Focused(), big);

    Key(Qt::Key_Escape);
    EXPECT_EQ(Place(big), before);
    EXPECT_EQ(State().DragSource, 0);
    EXPECT_EQ(Marker(), nullptr);
    EXPECT_EQ(AccessibleName(big), "big");
    EXPECT_TRUE(f.isVisible()) << "Escape with a word held does not close the window";

    // Picked up by the press action of assistive technology, as by Space.
    PressAccessibly(big);
    EXPECT_EQ(AccessibleName(big), "big, held");
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_EQ(Place(big), first);
    EXPECT_EQ(State().DragSource, 0) << "as after a click-then-click placing";
    EXPECT_EQ(AccessibleName(big), "big, in pair row 1");
    EXPECT_EQ(Focused(), big);
}

TEST_P(WordKeys, ADropOnATakenRowLeavesTheWordBesideTheOtherAndTheCheckCountsIt) {
    OpenSynonyms("big small", "large little", GetParam());
    ExerciseWindow& f = Form();
    Panel* big = PanelNamed("wordPanel1");
    Panel* small = PanelNamed("wordPanel2");
    Panel* large = PanelNamed("partnerPanel3");
    Panel* little = PanelNamed("partnerPanel4");
    Type("big");
    ASSERT_EQ(Focused(), big);
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    Type("sm");
    ASSERT_EQ(Focused(), small);
    Key(Qt::Key_Return);
    // The marker starts on a free row; the arrows lead it to the row big has taken.
    EXPECT_NE(Marked().top, big->Top());
    for (int i = 0; i < 30 && Marked().top != big->Top(); ++i) {
        Key(Marked().top > big->Top() ? Qt::Key_Up : Qt::Key_Down);
    }
    ASSERT_EQ(Marked().top, big->Top());
    Key(Qt::Key_Return);
    EXPECT_EQ(small->Top(), big->Top());
    EXPECT_EQ(small->Left(), big->Right() + KeyPlaceGap) << "not pulled to the centre line";
    EXPECT_EQ(AccessibleName(small), "small");
    for (Panel* p : {large, little}) {
        Type(p->Caption());
        ASSERT_EQ(Focused(), p);
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(large->Top(), big->Top());
    EXPECT_NE(little->Top(), large->Top()) << "big's row has its word of the second line";
    EXPECT_EQ(little->Left(), PartnerPairLeft(f.W(), little->Width()));
    // Tab to check; Enter presses it. small has no partner on its row: not right.
    for (int i = 0; i < 10 && Focused() != f.checkButton; ++i) {
        Key(Qt::Key_Tab);
    }
    ASSERT_EQ(Focused(), f.checkButton);
    Key(Qt::Key_Return);
    EXPECT_TRUE(f.wrongLabel->Visible());
    EXPECT_EQ(State().MistakeCount, 1);
}

TEST_F(WordKeys, AWordLeftPickedUpByTheMouseIsNotMovedByAKeyboardDrop) {
    OpenSynonyms("big small", "large little", {1024, 700});
    Panel* big = PanelNamed("wordPanel1");
    Panel* small = PanelNamed("wordPanel2");
    small->move(700, 600);
    Drag(big, Client(), {Form().W() / 2 + 100, 450});
    ASSERT_EQ(State().DragSource, 1);
    const Rect bigPlace = Place(big);
    small->setFocus();
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    // small is dropped as the mouse drops a dragged word; big and DragSource stay.
    EXPECT_EQ(small->Left(), WordPairLeft(Form().W()));
    EXPECT_EQ(Place(big), bigPlace);
    EXPECT_EQ(State().DragSource, 1);
}

TEST_P(WordKeys, WordsGoIntoTheNestRowsAfterTheWordsThereAndTypeAheadSkipsPlacedWords) {
    const Rect nest{100, 300, 600, 80};
    OpenWordOrder(nest, GetParam());
    ExerciseWindow& f = Form();
    f.CreateWordPanels("Go home now", false);
    Panel* go = PanelNamed("wordPanel1");
    Panel* home = PanelNamed("wordPanel2");
    Panel* now = PanelNamed("wordPanel3");
    const int h = go->Height();
    ASSERT_NE(dynamic_cast<Panel*>(Focused()), nullptr) << "the focus starts on a word";

    Type("home");
    ASSERT_EQ(Focused(), home);
    Key(Qt::Key_Space);
    EXPECT_EQ(Marked(), (Rect{nest.left + 5, nest.top + 5, home->Width(), h}));
    Key(Qt::Key_Down);
    EXPECT_EQ(Marked().top, nest.Bottom() - h - 4);
    Key(Qt::Key_Down); // there is no third row
    EXPECT_EQ(Marked().top, nest.Bottom() - h - 4);
    Key(Qt::Key_Return);
    EXPECT_EQ(Place(home), (Rect{nest.left + 5, nest.Bottom() - h - 4, home->Width(), h}));
    EXPECT_EQ(AccessibleName(home), "home, in the nest, row 2");

    // The marker goes on where the words stop: after "home", on the row being filled; Up
    // reaches the row above.
    Type("go");
    ASSERT_EQ(Focused(), go);
    Key(Qt::Key_Return);
    EXPECT_EQ(Marked(), (Rect{home->Right() + KeyPlaceGap, home->Top(), go->Width(), h}));
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_EQ(Place(go), (Rect{nest.left + 5, nest.top + 5, go->Width(), h}));
    EXPECT_EQ(AccessibleName(go), "Go, in the nest, row 1");
    Type("h");
    EXPECT_EQ(Focused(), go) << "home lies in the nest already";

    Type("now");
    ASSERT_EQ(Focused(), now);
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    EXPECT_EQ(now->Left(), home->Right() + KeyPlaceGap);
    EXPECT_EQ(now->Top(), home->Top());
    EXPECT_EQ(AccessibleName(now), "now, in the nest, row 2");

    // Buttons, labels and fields carry their captions.
    EXPECT_EQ(AccessibleName(f.backButton), "BACK");
    EXPECT_EQ(AccessibleName(f.checkButton), "check");
    EXPECT_EQ(AccessibleName(f.hintButton), "HINT");
    EXPECT_EQ(AccessibleName(f.titleLabel), QString::fromStdString(f.titleLabel->Caption()));
    EXPECT_EQ(AccessibleName(f.answerBox), "answer");
    EXPECT_EQ(AccessibleName(f.memo), "answer");
}

// The focus starts where the learner types: the answer box, the first word.
class FocusAtStart : public test::TypedWindow {};

TEST_F(FocusAtStart, IsInTheAnswerBoxOfTypesFourAndSevenAndOnAWordOfTypeFive) {
    Open(4);
    EXPECT_EQ(F().focusWidget(), F().answerBox);
    // The box with the keys shows the frame every control with the keys shows; the others
    // do not. No button is the dialog's default, whose outline would look like the keys.
    EXPECT_TRUE(ShowsFocusFrame(F().answerBox));
    ASSERT_TRUE(Controls().fieldBox[2]);
    EXPECT_FALSE(ShowsFocusFrame(Controls().fieldBox[2]));
    for (QPushButton* b : {F().checkButton, F().hintButton, F().backButton}) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    }
    ASSERT_TRUE(Controls().fieldBox[2]);
    EXPECT_EQ(AccessibleName(Controls().fieldBox[2]), "answer 2");
    TearDown();
    Open(8);
    EXPECT_EQ(F().focusWidget(), F().answerBox);
    TearDown();
    Open(5);
    auto* word = dynamic_cast<Panel*>(F().focusWidget());
    ASSERT_NE(word, nullptr);
    for (int i = 1; i <= State().WordPanelCount; ++i) {
        EXPECT_LE(word->Top(), Controls().wordPanel[i]->Top() + word->Height() / 2);
    }
    EXPECT_TRUE(ShowsFocusFrame(word)) << "the first word shows it has the keys before any key";
    EXPECT_FALSE(F().checkButton->isDefault());
    // Enter on a button with the keys presses it (no button is the default one).
    F().checkButton->setFocus();
    QTest::keyClick(F().checkButton, Qt::Key_Return);
    EXPECT_TRUE(F().wrongLabel->Visible()) << "check pressed on the scattered words";
}

} // namespace
} // namespace quental
