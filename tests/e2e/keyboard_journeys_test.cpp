// SPDX-License-Identifier: GPL-3.0-or-later
// The word exercises worked with the keyboard alone, and the same exercises worked with the
// mouse: both ways give the same grade, the same record and the same users file.
#include "program_driver.h"

#include <QApplication>

namespace quental {
namespace {

using test::Click;
using test::ClickArrow;
using test::ProgramRun;

enum class Way { Mouse, Keys };

// Where the keys go: the widget with the keyboard focus.
QWidget* Focused(ExerciseWindow& f) {
    QWidget* w = QApplication::focusWidget();
    return w != nullptr ? w : f.focusWidget();
}

void Key(ExerciseWindow& f, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* w = Focused(f);
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key, modifiers);
}

// Types Text one key at a time, each key to the widget that has the focus by then.
void Type(ExerciseWindow& f, const std::string& text) {
    for (char ch : text) {
        QWidget* w = Focused(f);
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, ch);
    }
}

// Tab until Target has the focus, then Enter on it.
void PressByKeys(ExerciseWindow& f, QWidget* target) {
    for (int i = 0; i < 100 && Focused(f) != target; ++i) {
        Key(f, Qt::Key_Tab);
    }
    ASSERT_EQ(Focused(f), target);
    Key(f, Qt::Key_Return);
}

// Finds the word by typing it, picks it up and puts it down where the marker starts.
void PlaceByKeys(ExerciseWindow& f, Panel* panel) {
    ASSERT_NE(panel, nullptr);
    Type(f, panel->Caption());
    auto* focused = dynamic_cast<Panel*>(Focused(f));
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->Caption(), panel->Caption());
    Key(f, Qt::Key_Space);
    Key(f, Qt::Key_Return);
}

std::vector<Panel*> SentencePanels() {
    std::vector<Panel*> panels;
    for (int k = 1; k <= test::TheExerciseWindow().St().WordPanelCount; ++k) {
        panels.push_back(test::Controls().wordPanel[k]);
    }
    return panels;
}

// Every item of a word-order exercise, a check before the first word is placed included.
void WorkWordOrder(ExerciseWindow& f, Way way) {
    ASSERT_EQ(f.St().ExerciseType, 5);
    bool first = true;
    for (int guard = 0; guard < 10 && !f.resultLabel->Visible(); ++guard) {
        if (way == Way::Keys) {
            if (first) {
                PressByKeys(f, f.checkButton);
                EXPECT_TRUE(f.wrongLabel->Visible());
            }
            for (Panel* p : SentencePanels()) {
                PlaceByKeys(f, p);
            }
            PressByKeys(f, f.checkButton);
        } else {
            if (first) {
                Click(f.checkButton);
                EXPECT_TRUE(f.wrongLabel->Visible());
            }
            int x = 5;
            for (Panel* p : SentencePanels()) {
                test::DragPanel(p, f.nest, {x, 5});
                x += p->Width() + 4;
            }
            Click(f.checkButton);
        }
        ASSERT_FALSE(f.wrongLabel->Visible());
        first = false;
    }
}

// All pairs of a synonym exercise.
void WorkSynonyms(ExerciseWindow& f, Way way) {
    ASSERT_EQ(f.St().ExerciseType, 8);
    const int n = f.St().WordPanelCount;
    ASSERT_EQ(n, 5);
    if (way == Way::Keys) {
        for (int i = 1; i <= n; ++i) {
            PlaceByKeys(f, test::Controls().wordPanel[i]);
            PlaceByKeys(f, test::Controls().wordPanel[n + i]);
        }
        PressByKeys(f, f.checkButton);
    } else {
        // The pair rows stand below the words.
        const int centre = f.W() / 2;
        for (int i = 1; i <= n; ++i) {
            const int y = f.St().SynonymRows.Top(i) + 3;
            test::DragPanel(test::Controls().wordPanel[i], f.Client(), {centre + 100, y});
            test::DragPanel(test::Controls().wordPanel[n + i], f.Client(), {centre - 200, y});
        }
        Click(f.checkButton);
    }
    ASSERT_FALSE(f.wrongLabel->Visible());
}

struct WorkedExercise {
    std::string grade;
    int records = 0;
    std::vector<std::string> users;
    bool operator==(const WorkedExercise&) const = default;
};

WorkedExercise WorkExercise(int exercise, Way way) {
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    run.Prepare("keyboard_course.txt");
    run.Start([](UsersDialog& d) { ProgramRun::NewLearner(d, "Ann"); });
    for (int k = 1; k < exercise; ++k) {
        ClickArrow(run.Main().exerciseBox, true);
    }
    WorkedExercise out;
    run.Choose([&](ExerciseWindow& f) {
        if (exercise == 1) {
            WorkWordOrder(f, way);
        } else {
            WorkSynonyms(f, way);
        }
        out.grade = f.resultLabel->Caption();
        out.records = test::RecordLines();
        if (way == Way::Keys) {
            PressByKeys(f, f.backButton);
        } else {
            Click(f.backButton);
        }
    });
    out.users = run.UsersLines();
    EXPECT_TRUE(test::RecordedErrors().empty());
    return out;
}

TEST(KeyboardJourney, AWordOrderExerciseOfThreeItemsEndsAsByMouse) {
    const WorkedExercise keys = WorkExercise(1, Way::Keys);
    EXPECT_EQ(keys.records, 3);
    EXPECT_EQ(keys.grade, "VERY WELL");
    EXPECT_EQ(keys.users, (std::vector<std::string>{"**Ann*", "BL1##ex1#5#"}));
    EXPECT_EQ(keys, WorkExercise(1, Way::Mouse));
}

TEST(KeyboardJourney, FivePairsOfSynonymsEndAsByMouse) {
    const WorkedExercise keys = WorkExercise(2, Way::Keys);
    EXPECT_EQ(keys.grade, "VERY WELL");
    EXPECT_EQ(keys.users, (std::vector<std::string>{"**Ann*", "BL1##ex2#5#"}));
    EXPECT_EQ(keys, WorkExercise(2, Way::Mouse));
}

} // namespace
} // namespace quental
