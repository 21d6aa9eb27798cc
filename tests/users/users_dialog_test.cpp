// SPDX-License-Identifier: GPL-3.0-or-later
// The users dialog driven as a learner drives it: rows listed from the users file, clicks on
// "That's me!" and "Erase this user", names typed into the name field.
#include "app/program_state.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "test_support.h"
#include "users/users_dialog.h"
#include "users_fixture.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <memory>

namespace quental {
namespace {

const std::string TooManyText = " Too many users! Please erase some users.";
const std::string HappyText = " I am happy to exercise you! ";

class UsersDialogTest : public test::UsersFileTest {
  protected:
    void SetUp() override {
        UsersFileTest::SetUp();
        // A fixed base font size, set before any dialog is built, so the pixel positions and sizes
        // asserted in the layout tests come out the same on every run.
        program_.BaseFontSize = 12;
        // Errors are recorded across tests, so each test starts with none and sees only the errors
        // its own steps cause.
        test::RecordedErrors().clear();
    }
    void TearDown() override {
        // The dialog is destroyed first, while the base fixture's program state and files still
        // exist for anything it does on destruction.
        form_.reset();
        UsersFileTest::TearDown();
    }

    // Shows the dialog (not blocking) and waits for its activation to build the rows.
    UsersDialog& Open() {
        // The rows and the name field are not built in the constructor; nameBox stays null until
        // the dialog's activation has built them, which is why Open waits for it.
        form_ = std::make_unique<UsersDialog>(program_);
        form_->open();
        EXPECT_TRUE(test::WaitFor([this] { return form_->nameBox != nullptr; }));
        return *form_;
    }

    // Finds a child of the dialog by object name; the result is null when no such child exists,
    // which the tests use to see that a row was never built or was destroyed.
    Button* RowButton(const std::string& name) const {
        return test::Child<Button>(form_.get(), name);
    }
    // ASSERT inside a void helper returns only from the helper: the failure is recorded, but the
    // calling test goes on.
    void Click(const std::string& name) const {
        Button* b = RowButton(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The captions of the rows that are shown, in row order.
    std::vector<std::string> ShownRows() const {
        std::vector<std::string> rows;
        // Row arrays are indexed from 1, so index 0 is never read; a row whose panel was never
        // built is skipped rather than counted.
        for (int i = 1; i <= MaxUserRows; ++i) {
            const Panel* p = form_->userPanels[static_cast<std::size_t>(i)];
            if (p != nullptr && p->Visible()) {
                rows.push_back(p->Caption());
                // A shown row must show both of its buttons, or the list it reports would hide a
                // half-drawn row.
                EXPECT_TRUE(RowButton("thatsMeButton" + IntToStr(i))->Visible());
                EXPECT_TRUE(RowButton("eraseButton" + IntToStr(i))->Visible());
            }
        }
        return rows;
    }
    void TypeNameAndEnter(const std::string& name) const {
        // The prompt starts selected, so the typed name replaces it rather than being added to it.
        QTest::keyClicks(form_->nameBox, QString::fromStdString(name));
        QTest::keyClick(form_->nameBox, Qt::Key_Return);
    }

    std::unique_ptr<UsersDialog> form_;
};

std::vector<std::string> LearnersWithMarks(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back("**User " + IntToStr(i) + "*");
        lines.push_back("BL1##ex" + IntToStr(i) + "#4#");
    }
    return lines;
}

TEST_F(UsersDialogTest, ListsTheHeadersWithoutStarsByTheLayoutFormulas) {
    // The first line belongs to no learner and is not listed; only the two "**...*" headers become
    // rows, shown without their stars.
    WriteUsers({"a line of no kind", "**Student A*", "BL1##ex2#4#ex1#5#", "bl2##^4^",
                "**Student B*", "BL1##ex1#3#"});
    UsersDialog& f = Open();
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Student A", "Student B"}));
    EXPECT_EQ(f.userCount, 2);
    const Button* third = RowButton("thatsMeButton3");
    // The third row is either never built or built and hidden; either way it must not be shown.
    EXPECT_TRUE(third == nullptr || !third->Visible());
    EXPECT_EQ(RowButton("thatsMeButton1")->Caption(), "That's me!");
    EXPECT_EQ(RowButton("eraseButton2")->Caption(), "Erase this user");
    // Assistive technology reads a row as the learner's name.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(f.userPanels[2]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::StaticText);
    EXPECT_EQ(row->text(QAccessible::Name), "Student B");

    // 808 x 573 with no main window: the title a fiftieth of the height down, centred.
    EXPECT_EQ(f.titleLabel->Caption(), "Introduce yourself please");
    // With no main window the dialog is 808 x 573, and 573 / 50 = 11.46, giving a title 11 pixels
    // down.
    EXPECT_EQ(f.titleLabel->Top(), 11);
    // 404 is half of 808; the tolerance of 1 allows for a title whose width is odd.
    EXPECT_NEAR(f.titleLabel->Left() + f.titleLabel->Width() / 2.0, 404, 1);
    const Panel* p1 = f.userPanels[1];
    const Panel* p2 = f.userPanels[2];
    // The first row sits three title heights below the title's top, and each further row 2.5 of
    // its own heights below the one before.
    EXPECT_EQ(p1->Top(), f.titleLabel->Top() + 3 * f.titleLabel->Height());
    EXPECT_EQ(p2->Top(), Round(p1->Top() + 2.5 * p1->Height()));
    EXPECT_EQ(p1->Left(), 40);
    for (int i = 1; i <= 2; ++i) {
        const Panel* p = f.userPanels[static_cast<std::size_t>(i)];
        Button* me = RowButton("thatsMeButton" + IntToStr(i));
        Button* del = RowButton("eraseButton" + IntToStr(i));
        // Each row runs panel, 5 pixels, "That's me!", 3 pixels, "Erase this user", with both
        // buttons the same height and centred on the panel's middle.
        EXPECT_EQ(me->Left(), p->Right() + 5);
        EXPECT_EQ(me->Top(), Round(p->Top() + p->Height() / 2.0 - me->Height() / 2.0));
        EXPECT_EQ(del->Left(), me->Right() + 3);
        EXPECT_EQ(del->Top(), me->Top());
        EXPECT_EQ(del->Height(), me->Height());
    }
    // The name field under the last row, with the prompt selected and the thanks line below.
    EXPECT_EQ(f.nameBox->Top(), Round(p2->Top() + 2.5 * p2->Height()));
    EXPECT_EQ(f.nameBox->Left(), 40);
    // Half the dialog's 808-pixel width.
    EXPECT_EQ(f.nameBox->Width(), 404);
    EXPECT_EQ(f.nameBox->Text(), NewUserPrompt);
    EXPECT_TRUE(f.nameBox->Enabled());
    EXPECT_EQ(f.nameBox->selectedText().toStdString(), NewUserPrompt);
    EXPECT_TRUE(f.remarkLabel->Visible());
    // The thanks line starts exactly where the name field ends, with no gap.
    EXPECT_EQ(f.remarkLabel->Top(), f.nameBox->Bottom());
}

TEST_F(UsersDialogTest, AMissingUsersFileIsCreatedEmpty) {
    UsersDialog& f = Open();
    ASSERT_TRUE(FileExists(program_.UsersFile()));
    EXPECT_EQ(UsersBytes(), "");
    EXPECT_TRUE(ShownRows().empty());
    // With no rows, the name field takes the place the first row would have had.
    EXPECT_EQ(f.nameBox->Top(), f.titleLabel->Top() + 3 * f.titleLabel->Height());
    EXPECT_TRUE(f.nameBox->Enabled());
}

TEST_F(UsersDialogTest, MoreThanSixUsersDisableTheNameField) {
    WriteUsers(LearnersWithMarks(7));
    UsersDialog& f = Open();
    EXPECT_EQ(ShownRows().size(), 7u);
    // The name field shows the warning in place of the prompt once seven learners are listed, and
    // it cannot be typed into.
    EXPECT_EQ(f.nameBox->Text(), TooManyText);
    EXPECT_FALSE(f.nameBox->Enabled());
    EXPECT_EQ(f.nameBox->Colour(), (Rgb{255, 219, 219}));
    EXPECT_FALSE(f.remarkLabel->Visible());
    const Panel* last = f.userPanels[7];
    // The disabled field still stands where a next row would, 2.5 row heights under the seventh.
    EXPECT_EQ(f.nameBox->Top(), Round(last->Top() + 2.5 * last->Height()));

    // Erasing one leaves six: the field comes back with the prompt, focused, in the
    // warning's colour.
    Click("eraseButton3");
    std::vector<std::string> expected = LearnersWithMarks(7);
    // Learner 3's two lines are elements 4 and 5, so erasing row 3 removes exactly that section
    // and leaves every other line in order.
    expected.erase(expected.begin() + 4, expected.begin() + 6);
    EXPECT_EQ(UsersOnDisk(), expected);
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"User 1", "User 2", "User 4", "User 5",
                                                     "User 6", "User 7"}));
    // The list shrinks to six and the seventh row is hidden, not left showing a stale name.
    EXPECT_FALSE(f.userPanels[7]->Visible());
    EXPECT_TRUE(f.nameBox->Enabled());
    EXPECT_EQ(f.nameBox->Text(), NewUserPrompt);
    // Erasing gives the keyboard back to the field, so the learner can type at once.
    EXPECT_EQ(f.focusWidget(), f.nameBox);
    EXPECT_EQ(f.nameBox->Colour(), (Rgb{255, 219, 219}));
    EXPECT_TRUE(f.remarkLabel->Visible());
}

TEST_F(UsersDialogTest, ASeventhUserAddedShowsTheWarningAtTheNextStart) {
    WriteUsers(LearnersWithMarks(6));
    {
        UsersDialog& f = Open();
        EXPECT_TRUE(f.nameBox->Enabled());
        // Six learners still leave the field enabled, so a seventh can be added in this session.
        TypeNameAndEnter("Seventh");
        EXPECT_EQ(program_.UserName, "Seventh");
        EXPECT_TRUE(f.startButton->isVisible());
        Click("startButton");
        EXPECT_FALSE(f.isVisible());
        // Leaving by START EXERCISING ends the dialog as accepted.
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    std::vector<std::string> expected = LearnersWithMarks(6);
    // A new learner is appended as a bare header, with no mark line yet.
    expected.push_back("**Seventh*");
    EXPECT_EQ(UsersOnDisk(), expected);

    // The learner chosen in the first dialog is cleared before the dialog is opened again.
    program_.UserName.clear();
    UsersDialog& f = Open();
    EXPECT_EQ(ShownRows().size(), 7u);
    EXPECT_EQ(f.userPanels[7]->Caption(), "Seventh");
    EXPECT_EQ(f.nameBox->Text(), TooManyText);
    EXPECT_FALSE(f.nameBox->Enabled());
}

// A row made by hand with a control character in its header: the learner is the header chosen,
// byte for byte, so the marks are recorded under it (the greeting shows the name as read).
TEST_F(UsersDialogTest, ChoosingARowKeepsItsHeaderWhateverItHolds) {
    // The length 7 is given so the embedded NUL is kept: "**", "An", NUL, "n", "*" make 7 bytes,
    // where a plain C string would stop at the NUL.
    const std::string header("**An\0n*", 7);
    // Written raw so the exact bytes, with CRLF line ends, reach the file unchanged.
    dir_.WriteRaw("qu_users.txt", "**Bob*\r\n" + header + "\r\n");
    Open();
    Click("thatsMeButton2");
    EXPECT_EQ(program_.UserHeader, header);
    // The name is the header without the leading "**" and the closing "*", so 7 - 3 = 4 bytes, NUL
    // included.
    EXPECT_EQ(program_.UserName, std::string("An\0n", 4));
}

TEST_F(UsersDialogTest, ThatsMeMovesTheSectionToTheEndAndGreets) {
    WriteUsers(test::WorkedExample);
    UsersDialog& f = Open();
    Click("thatsMeButton1");
    EXPECT_EQ(UsersOnDisk(),
              (std::vector<std::string>{"**Student B*", "BL1##ex1#3#", "**Student A*",
                                        "BL1##ex2#4#ex1#5#", "bl2##^4^"}));
    // Every line, the last one too, ends in CRLF after the file is rewritten.
    EXPECT_EQ(UsersBytes(), "**Student B*\r\nBL1##ex1#3#\r\n**Student A*\r\nBL1##ex2#4#ex1#5#\r\n"
                            "bl2##^4^\r\n");
    // Rewriting goes through a temporary file, and none is left behind once it has replaced the
    // users file.
    EXPECT_FALSE(FileExists(program_.TempFile()));
    EXPECT_EQ(program_.UserName, "Student A");
    EXPECT_EQ(program_.UserHeader, "**Student A*");
    // The last mark is taken from the last line of the chosen section, here "bl2##^4^".
    EXPECT_EQ(program_.LastMark, "4");

    EXPECT_TRUE(ShownRows().empty());
    EXPECT_FALSE(f.nameBox->isVisible());
    EXPECT_EQ(f.titleLabel->Caption(), "GOOD DAY, Student A!");
    EXPECT_EQ(f.titleLabel->FontColour(), Red);
    EXPECT_EQ(f.titleLabel->Top(), 191); // 573 / 3
    EXPECT_NEAR(f.titleLabel->Left() + f.titleLabel->Width() / 2.0, 404, 1);
    EXPECT_EQ(f.remarkLabel->Caption(), "Thank you, Student A...");
    EXPECT_TRUE(f.remarkLabel->isVisible());
    EXPECT_EQ(f.cheerLabel->Caption(), HappyText);
    EXPECT_TRUE(f.cheerLabel->isVisible());
    // The helper line sits 2 pixels under the greeting.
    EXPECT_EQ(f.cheerLabel->Top(), f.titleLabel->Bottom() + 2);
    EXPECT_EQ(f.cheerLabel->FontColour(), Red);
    EXPECT_TRUE(f.startButton->isVisible());
    EXPECT_EQ(f.startButton->Top(), 430); // 0.75 x 573 = 429.75
    // START EXERCISING is centred across the 808-pixel width.
    EXPECT_EQ(f.startButton->Left(), Round((808 - f.startButton->Width()) / 2.0));
    Click("startButton");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(program_.UserName, "Student A");
}

TEST_F(UsersDialogTest, TheHelperLineFollowsTheLastMarkAndTheDrawnNumber) {
    struct Case {
        std::string lastLine;
        int drawn;
        std::string helper;
    };
    // Per these cases, a last line "bl2##^5^" gives "best student" for draws 0 to 3 and "hero" for
    // 4; a "BL1" last line ending in a 2 or 1 mark gives the "weren't very smart" line for draw 2,
    // and a 4 mark or draw 1 gives the happy line.
    const Case cases[] = {
        {"bl2##^5^", 0, "You are my best student!"},
        {"bl2##^5^", 3, "You are my best student!"},
        {"bl2##^5^", 4, "You are my hero (honestly)!"},
        {"BL1##ex1#5#ex3#2#", 2, "Last time you weren't very smart, eh?"},
        {"BL1##ex1#5#ex3#2#", 1, HappyText},
        {"BL1##ex1#1#", 2, "Last time you weren't very smart, eh?"},
        {"BL1##ex1#4#", 2, HappyText},
        {"BL1##ex1#4#", 4, HappyText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLine + " R=" + IntToStr(c.drawn));
        // Cleared so a mark taken in the previous case cannot stand in for this one.
        program_.LastMark.clear();
        // The case's line is the last of Kate's section, so choosing row 1 takes its mark as the
        // last mark.
        WriteUsers({"**Kate*", "bl1##^3^", c.lastLine, "**Tom*", "BL1##ex1#5#"});
        // The number the dialog draws while choosing is pinned to this case's value, so the helper
        // line can be predicted.
        test::PinnedRandom pinned({c.drawn});
        Open();
        Click("thatsMeButton1");
        EXPECT_EQ(form_->cheerLabel->Caption(), c.helper);
        EXPECT_EQ(program_.UserName, "Kate");
    }
}

TEST_F(UsersDialogTest, ANewNameIsAppendedAndGreeted) {
    WriteUsers({"**Kate*", "BL1##ex1#5#"});
    UsersDialog& f = Open();
    // The prompt is selected, so typing replaces it.
    QTest::keyClicks(f.nameBox, "New Pupil ");
    EXPECT_EQ(f.nameBox->Text(), "New Pupil ");
    QTest::keyClick(f.nameBox, Qt::Key_Return);
    // The trailing space is kept in the header, the name and the greeting: nothing is trimmed.
    EXPECT_EQ(UsersOnDisk(), (std::vector<std::string>{"**Kate*", "BL1##ex1#5#", "**New Pupil *"}));
    EXPECT_EQ(program_.UserName, "New Pupil ");
    EXPECT_EQ(f.titleLabel->Caption(), "GOOD DAY, New Pupil !");
    EXPECT_EQ(f.cheerLabel->Caption(), HappyText);
    // The greeting does not close the dialog; only START EXERCISING does.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(ShownRows().empty());
    EXPECT_FALSE(f.nameBox->isVisible());
}

// A pasted text is written as one header line the program finds again: line breaks, other
// control characters and stars dropped, cut to a 255-byte line; nothing left is an empty field.
TEST_F(UsersDialogTest, APastedNameIsWrittenAsOneHeaderLine) {
    struct Case {
        QString pasted;
        std::vector<std::string> after; // the file after Enter
        std::string userName;           // empty: the dialog closed with nobody chosen
    };
    const Case cases[] = {
        {"Ann\nBL1##ex1#5#", {"**Kate*", "**AnnBL1##ex1#5#*"}, "AnnBL1##ex1#5#"},
        {"\tBob\r\n*Lee*\u0007", {"**Kate*", "**BobLee*"}, "BobLee"},
        {"*\r\n**", {"**Kate*"}, ""},
        {QString(300, QLatin1Char('z')), {"**Kate*", "**" + std::string(252, 'z') + "*"},
         std::string(252, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        WriteUsers({"**Kate*"});
        program_.UserName.clear();
        UsersDialog& f = Open();
        QApplication::clipboard()->setText(c.pasted);
        // The prompt is selected, so pasting replaces it instead of joining it.
        QTest::keyClick(f.nameBox, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(f.nameBox, Qt::Key_Return);
        EXPECT_EQ(UsersOnDisk(), c.after);
        EXPECT_EQ(program_.UserName, c.userName);
        // The dialog stays open only when a learner was greeted; an empty result closes it.
        EXPECT_EQ(f.isVisible(), !c.userName.empty());
        if (!c.userName.empty()) {
            EXPECT_EQ(f.titleLabel->Caption(), "GOOD DAY, " + c.userName + "!");
        }
    }
}

TEST_F(UsersDialogTest, EscapeDoesNotCloseTheDialog) {
    WriteUsers({"**Kate*"});
    UsersDialog& f = Open();
    QTest::keyClick(f.nameBox, Qt::Key_Escape);
    // Escape is tried both in the name field and on the dialog itself.
    QTest::keyClick(&f, Qt::Key_Escape);
    test::HandlePending();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Kate"}));
    // After the greeting too, only START EXERCISING closes it.
    Click("thatsMeButton1");
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(program_.UserName, "Kate");
    Click("startButton");
    EXPECT_FALSE(f.isVisible());
}

// A learner working by keys tabs to a row's button and presses Enter: the button does what a
// click does (Space does too, as Qt's buttons always have).
TEST_F(UsersDialogTest, EnterPressesTheFocusedButton) {
    WriteUsers({"**Kate*", "**Bob*"});
    UsersDialog& f = Open();
    // Tabs at most 30 times, so a tab order that never reaches the button fails instead of
    // looping; the ASSERTs return only from the lambda.
    const auto tabTo = [&f](const std::string& name) {
        for (int i = 0; i < 30 && f.focusWidget() != nullptr &&
                        f.focusWidget()->objectName().toStdString() != name;
             ++i) {
            QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
        }
        ASSERT_NE(f.focusWidget(), nullptr) << "tabbing to " << name;
        ASSERT_EQ(f.focusWidget()->objectName().toStdString(), name);
    };
    tabTo("eraseButton2");
    // Return on the focused erase button erases Bob, the second row, and keeps the dialog open.
    QTest::keyClick(f.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(UsersOnDisk(), (std::vector<std::string>{"**Kate*"}));
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Kate"}));
    EXPECT_TRUE(f.isVisible());

    tabTo("thatsMeButton1");
    // The keypad Enter key works as Return does.
    QTest::keyClick(f.focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(program_.UserName, "Kate");
    EXPECT_EQ(f.titleLabel->Caption(), "GOOD DAY, Kate!");

    // The greeting gives START EXERCISING the focus.
    ASSERT_EQ(f.focusWidget(), f.startButton);
    QTest::keyClick(f.focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(program_.UserName, "Kate");
}

TEST_F(UsersDialogTest, EnterOnThePromptOrAnEmptyFieldClosesWithNobodyChosen) {
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied);
        WriteUsers({"**Kate*"});
        UsersDialog& f = Open();
        if (emptied) {
            // The prompt is selected, so a single Backspace empties the field.
            QTest::keyClick(f.nameBox, Qt::Key_Backspace);
            EXPECT_EQ(f.nameBox->Text(), "");
        }
        QTest::keyClick(f.nameBox, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(program_.UserName, "");
        // Closing with nobody chosen writes nothing to the file.
        EXPECT_EQ(UsersOnDisk(), (std::vector<std::string>{"**Kate*"}));
        // Closing destroyed the rows.
        EXPECT_EQ(RowButton("thatsMeButton1"), nullptr);
    }
}

TEST_F(UsersDialogTest, NamesMatchOnlyTheirOwnHeader) {
    // One name is a prefix of another and one differs only in case; each row must match its own
    // header exactly, so row 3 is "student a" and nobody else.
    const std::vector<std::string> file = {"**Student AB*", "BL1##ex1#4#",  "**Student A*",
                                           "BL1##ex1#2#",   "**student a*", "bl1##^5^",
                                           "**Other*"};
    struct Case {
        std::string button;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"thatsMeButton2",
         {"**Student AB*", "BL1##ex1#4#", "**student a*", "bl1##^5^", "**Other*", "**Student A*",
          "BL1##ex1#2#"}},
        {"thatsMeButton1",
         {"**Student A*", "BL1##ex1#2#", "**student a*", "bl1##^5^", "**Other*", "**Student AB*",
          "BL1##ex1#4#"}},
        {"eraseButton2", {"**Student AB*", "BL1##ex1#4#", "**student a*", "bl1##^5^", "**Other*"}},
        {"eraseButton3",
         {"**Student AB*", "BL1##ex1#4#", "**Student A*", "BL1##ex1#2#", "**Other*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        WriteUsers(file);
        Open();
        Click(c.button);
        EXPECT_EQ(UsersOnDisk(), c.after);
    }
}

TEST_F(UsersDialogTest, ANameWithAStarIsChosenAndErasedByItsOwnRow) {
    const std::vector<std::string> file = {"**Ann*e*", "BL1##ex1#5#", "**Bob*", "BL1##ex1#2#"};
    struct Case {
        std::string button;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"thatsMeButton1", {"**Bob*", "BL1##ex1#2#", "**Ann*e*", "BL1##ex1#5#"}},
        {"eraseButton1", {"**Bob*", "BL1##ex1#2#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        WriteUsers(file);
        Open();
        // The stars inside the name are dropped from the caption, yet the row still matches its
        // full header "**Ann*e*".
        EXPECT_EQ(form_->userPanels[1]->Caption(), "Anne");
        Click(c.button);
        EXPECT_EQ(UsersOnDisk(), c.after);
    }
}

// A header of stars alone lists a row with an empty name, and every header contains "**":
// erasing or choosing that row must touch that row's section and nobody else's.
TEST_F(UsersDialogTest, ARowWithAnEmptyNameErasesAndChoosesOnlyItsOwnSection) {
    // "****" and "**" both list as empty names; rows 2 and 3 differ only in their headers, so a
    // row must not act on the first header that merely contains "**".
    const std::vector<std::string> file = {"**Ann*", "BL1##ex1#5#", "****", "BL1##ex1#2#",
                                           "**",     "bl2##^3^",    "**Bob*", "BL1##ex2#4#"};
    struct Case {
        std::string button;
        std::vector<std::string> after;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"eraseButton2",
         {"**Ann*", "BL1##ex1#5#", "**", "bl2##^3^", "**Bob*", "BL1##ex2#4#"},
         {"Ann", "", "Bob"}},
        {"eraseButton3",
         {"**Ann*", "BL1##ex1#5#", "****", "BL1##ex1#2#", "**Bob*", "BL1##ex2#4#"},
         {"Ann", "", "Bob"}},
        {"thatsMeButton2",
         {"**Ann*", "BL1##ex1#5#", "**", "bl2##^3^", "**Bob*", "BL1##ex2#4#", "****",
          "BL1##ex1#2#"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        WriteUsers(file);
        Open();
        // Rows 2 and 3 are the "****" and "**" sections, in file order.
        EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Ann", "", "", "Bob"}));
        Click(c.button);
        EXPECT_EQ(UsersOnDisk(), c.after);
        EXPECT_EQ(ShownRows(), c.rows);
        // An empty name greets nobody, even when its section was chosen and moved.
        EXPECT_EQ(program_.UserName, "");
    }
}

TEST_F(UsersDialogTest, OnlyTenRowsAreListedAndTheTenthCanBeChosen) {
    WriteUsers(LearnersWithMarks(11));
    UsersDialog& f = Open();
    // Eleven learners, but only the first ten are listed as rows.
    EXPECT_EQ(ShownRows().size(), 10u);
    EXPECT_EQ(f.userPanels[10]->Caption(), "User 10");
    Click("thatsMeButton10");
    std::vector<std::string> expected = LearnersWithMarks(11);
    // User 10's two lines are elements 18 and 19 (2 x 9 = 18); rotating puts them after User 11's
    // lines, as choosing row 10 moves its section to the end.
    std::rotate(expected.begin() + 18, expected.begin() + 20, expected.end());
    EXPECT_EQ(UsersOnDisk(), expected);
    EXPECT_EQ(program_.UserName, "User 10");
}

TEST_F(UsersDialogTest, AHeaderWithNoNameLeavesOnlyTheCloseCommand) {
    WriteUsers({"***", "**Kate*"});
    UsersDialog& f = Open();
    // The header "***" has an empty name, so choosing it moves its section but greets nobody.
    Click("thatsMeButton1");
    EXPECT_TRUE(ShownRows().empty());
    EXPECT_FALSE(f.nameBox->isVisible());
    // No START EXERCISING is offered, so closing the dialog is the only way out.
    EXPECT_TRUE(f.startButton == nullptr || !f.startButton->isVisible());
    EXPECT_EQ(f.titleLabel->Caption(), "Introduce yourself please");
    EXPECT_EQ(program_.UserName, "");
    // The row's own section moved to the end.
    EXPECT_EQ(UsersOnDisk(), (std::vector<std::string>{"**Kate*", "***"}));
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(UsersDialogTest, AFileThatCannotBeReplacedIsKeptAndTheDialogGoesOn) {
    WriteUsers(test::WorkedExample);
    const std::string before = UsersBytes();
    UsersDialog& f = Open();
    // Choosing and erasing both replace the file by renaming, so a rename fault stops each of them
    // alike.
    for (const std::string button : {"thatsMeButton1", "eraseButton2"}) {
        SCOPED_TRACE(button);
        test::RecordedErrors().clear();
        SetFileFaultHook([](FileStep step, const std::string&) {
            if (step == FileStep::Rename) {
                throw IoError("File access denied");
            }
        });
        Click(button);
        ASSERT_EQ(test::RecordedErrors().size(), 1u);
        EXPECT_EQ(test::RecordedErrors()[0], "File access denied");
        // A failed replacement leaves the file byte for byte as it was and the rows as listed.
        EXPECT_EQ(UsersBytes(), before);
        EXPECT_EQ(program_.UserName, "");
        EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Student A", "Student B"}));
    }
    // With the fault gone the same click works.
    SetFileFaultHook({});
    test::RecordedErrors().clear();
    Click("eraseButton1");
    EXPECT_EQ(UsersOnDisk(), (std::vector<std::string>{"**Student B*", "BL1##ex1#3#"}));
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Student B"}));
    EXPECT_TRUE(test::RecordedErrors().empty());

    // A new name that cannot be appended is not greeted.
    test::RecordedErrors().clear();
    SetFileFaultHook([](FileStep step, const std::string&) {
        // Adding a name appends to the file, so a write fault stops it before anyone is greeted.
        if (step == FileStep::Write) {
            throw IoError("Disk full");
        }
    });
    TypeNameAndEnter("Zoe");
    EXPECT_EQ(test::RecordedErrors(), (std::vector<std::string>{"Disk full"}));
    EXPECT_EQ(UsersOnDisk(), (std::vector<std::string>{"**Student B*", "BL1##ex1#3#"}));
    EXPECT_EQ(program_.UserName, "");
    // The field stays, so the learner can try again.
    EXPECT_TRUE(f.nameBox->isVisible());
}

TEST_F(UsersDialogTest, AUsersFileThatCannotBeCreatedIsReportedAndTheDialogCloses) {
    SetFileFaultHook([](FileStep step, const std::string&) {
        if (step == FileStep::Open) {
            throw IoError("Path not found");
        }
    });
    // Built without Open, so the test waits for the recorded error rather than for the name field.
    form_ = std::make_unique<UsersDialog>(program_);
    form_->open();
    ASSERT_TRUE(test::WaitFor([] { return !test::RecordedErrors().empty(); }));
    EXPECT_EQ(test::RecordedErrors(), (std::vector<std::string>{"Path not found"}));
    // The failure on opening leaves no users file behind.
    EXPECT_FALSE(FileExists(program_.UsersFile()));
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->nameBox->Text(), NewUserPrompt);
    // Enter on the untouched prompt closes the dialog with nobody chosen, as it does when the file
    // exists.
    QTest::keyClick(form_->nameBox, Qt::Key_Return);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(program_.UserName, "");
}

} // namespace
} // namespace quental
