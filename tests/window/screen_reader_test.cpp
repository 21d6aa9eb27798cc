// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told, read through Qt's accessibility interfaces as the accessibility
// bus reads them: the sentence with the box that answers it, the verdict as it appears, the
// grade on the button that has the keys, and the riddle's text in BLOCK RESULTS.
#include "results/results_window.h"
#include "typed_window.h"

#include <QAccessible>
#include <QApplication>


namespace quental {
namespace {

QString Described(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a != nullptr ? a->text(QAccessible::Description) : QString();
}

class ScreenReader : public test::TypedWindow {};

TEST_F(ScreenReader, HearsThePromptWithItsBoxAndTheVerdictAsItAppears) {
    Open(2); // "go", "see", "take", in file order
    ASSERT_EQ(F().focusWidget(), F().answerBox);
    EXPECT_EQ(Described(F().answerBox), "go");
    // Qt tells the bus each change of a description; a screen reader speaks the new one of
    // the control it is on.
    Answer("goed");
    ASSERT_TRUE(F().wrongLabel->Visible());
    EXPECT_EQ(Described(F().answerBox), "NO !, go") << "the verdict, then the sentence again";
    // Shown as a notification, which a screen reader speaks as it is shown.
    auto* notification = F().findChild<QWidget*>(QStringLiteral("announcement"));
    ASSERT_NE(notification, nullptr);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(notification);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->role(), QAccessible::Notification);
    EXPECT_EQ(told->text(QAccessible::Name), "NO !");
    EXPECT_TRUE(notification->isVisible());
    QTest::keyClick(F().answerBox, Qt::Key_W);
    EXPECT_EQ(Described(F().answerBox), "go") << "typing again takes the verdict away";
    Answer("gone");
    EXPECT_EQ(Described(F().answerBox), "NO !, go") << "a second wrong answer is told again";
    Answer("went");
    ASSERT_EQ(State().CurrentItem, 2);
    EXPECT_EQ(Described(F().answerBox), "see") << "the next sentence comes with the box";
    EXPECT_EQ(told->text(QAccessible::Name), "see") << "and is told as it comes";
    Answer("saw");
    Answer("took");
    // The grade comes with the button that takes the keys.
    QWidget* next = F().focusWidget();
    ASSERT_TRUE(next == F().backButton || next == F().redoButton);
    EXPECT_EQ(Described(next).toStdString(), F().resultLabel->Caption() + ", your mark 3")
        << "two wrong answers";
}

TEST_F(ScreenReader, HearsWhatToDoWithTheSentenceOrTheWords) {
    struct Case {
        int exercise;
        const char* heading;
    };
    for (const Case c : {Case{6, "Correct the sentence."}, Case{5, "Put the words in order."}}) {
        Open(c.exercise);
        QWidget* focus = F().focusWidget();
        ASSERT_NE(focus, nullptr) << c.exercise;
        EXPECT_EQ(Described(focus), QString::fromLatin1(c.heading)) << c.exercise;
        TearDown();
    }
    Open(4);
    ASSERT_TRUE(Controls().fieldBox[2]);
    EXPECT_EQ(Described(Controls().fieldBox[2]), "How old is Tom?");
}

// The riddle's text is the text of the control that has the keys in BLOCK RESULTS, and what
// a screen reader is told as it is written.
TEST(ScreenReaderResults, ReadsTheRiddleAsText) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    BlockResults results(&main);
    results.WriteLine("What has keys but opens no locks?");
    results.WriteLine("A piano.");
    ResultsWindow* w = results.Window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == w; }));
    QWidget* focus = w->focusWidget();
    ASSERT_NE(focus, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(focus);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->textInterface(), nullptr);
    const QString text = "What has keys but opens no locks?\nA piano.";
    EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), text);
    EXPECT_EQ(a->text(QAccessible::Description), text);
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_EQ(a->text(QAccessible::Name), "block results text");
}

} // namespace
} // namespace quental
