// SPDX-License-Identifier: GPL-3.0-or-later
// Hearing the sentence in the exercise window: the say control after a right answer and after
// HINT, pressed by click, Alt+S or Tab and Space, reads the model answer through a speech
// engine; it stands beside HINT (or the grade) without covering anything, at the sizes of a
// small and a large screen. The engine is the recording engine of tests/speech_engine, a
// static plugin of Qt's speech module, found by the window as a real engine is.
#include "app/main_window.h"
#include "app/program_state.h"
#include "app/voice_choice.h"
#include "exercise/exercise_state.h"
#include "recording_speech.h"
#include "test_support.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QtPlugin>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

Q_IMPORT_PLUGIN(RecordingSpeechPlugin)

namespace quental {
namespace {

using test::RecordingSpeech;
using test::SaidText;

// In code page 1251; exercise 3 has a typographic apostrophe (0x92), read as "'".
const std::string SayCourse = "BLOCK*1* NUMBER*1* type#2# (5)\r\n"
                           "1*Past tense.\r\n"
                           "go-->*went*\r\n"
                           "see-->*saw*$%an irregular verb%\r\n"
                           "BLOCK*1* NUMBER*2* type#4# sub#2# (5)\r\n"
                           "2*Answer in two ways.\r\n"
                           "How old is Tom?-->*Tom is ten*\r\n"
                           "^*Ten.*^\r\n"
                           "BLOCK*1* NUMBER*3* type#5# (5)\r\n"
                           "3*Put the words in order.\r\n"
                           "-->*We\x92re going home.*\r\n"
                           "-->*Go home now.*$%a note under the nest%\r\n"
                           "BLOCK*1* NUMBER*4* type#6# (5)\r\n"
                           "4*Rewrite in the past.\r\n"
                           "SUBNUMBER*1* Tom\r\n"
                           "Tom gets up.-->*Tom got up.*$#5#8#\r\n"
                           "SUBNUMBER*2* Ann\r\n"
                           "Ann is here.-->*Ann was here.*$#5#8#\r\n"
                           "*BLOCK*1*\r\n"
                           "BLOCK*1* NUMBER*5* type#8# (5)\r\n"
                           "5*Pair the words.\r\n"
                           "big quick\r\n"
                           "large fast\r\n";
constexpr int PastTense = 1;

class SayWindow : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        test::RecordedErrors().clear();
        RecordingSpeech::Clear();
        program_.SpeechOn = true;
        program_.SpeechEngine = "recording";
    }

    void TearDown() override {
        if (form_) {
            form_->close();
            form_.reset();
        }
        RecordingSpeech::Clear();
        EXPECT_TRUE(test::RecordedErrors().empty())
            << (test::RecordedErrors().empty() ? "" : test::RecordedErrors().front());
    }

    // Opens exercise Number of block 1 and waits until it is on screen and, unless told not
    // to, until the voice has been looked for.
    void Open(int number, bool waitForSpeech = true) {
        if (form_) {
            form_->close();
            form_.reset();
        }
        dir_.WriteRaw("quental.txt", SayCourse);
        program_.DataDir = dir_.Path();
        program_.BaseFontSize = BaseFontSizeForWidth(GetParam().width());
        form_ = std::make_unique<ExerciseWindow>(program_);
        form_->St().ExerciseFileName = dir_.Path() + "quental.txt";
        form_->St().CurrentBlock = 1;
        form_->St().CurrentExercise = number;
        form_->resize(GetParam());
        spoken_ = 0;
        QObject::connect(Say(), &QAbstractButton::toggled, [this](bool checked) {
            spoken_ += checked ? 0 : 1;
        });
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(test::WaitFor([this, waitForSpeech] {
            return form_->ExerciseOnScreen() && (form_->SpeechSettled() || !waitForSpeech);
        }));
    }

    ExerciseWindow& F() { return *form_; }
    Button* Say() { return F().sayButton; }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // The texts said so far, once N of them have been said to the end: the engine has been
    // given them and the control has shown each one spoken (checked, then unchecked), so
    // that the next press says again rather than stops.
    std::vector<std::string> SaidTexts(std::size_t n) {
        EXPECT_TRUE(test::WaitFor([this, n] {
            return RecordingSpeech::Said().size() >= n && spoken_ >= n;
        })) << "waiting for text " << n;
        std::vector<std::string> texts;
        for (const SaidText& s : RecordingSpeech::Said()) {
            texts.push_back(s.text);
        }
        return texts;
    }

    // The say control is shown inside the window, beside HINT while an item is worked (type
    // 6: beside check, under HINT), beside the grade or the button to press next once the
    // exercise is over (no farther from one of them than its own size), and covers no other
    // control shown on the window, nor the place where "NO !" shows.
    void ExpectShownBeside() {
        ASSERT_TRUE(Say()->Visible());
        const QRect say = Say()->geometry();
        EXPECT_GE(say.left(), 0);
        EXPECT_GE(say.top(), 0);
        EXPECT_LE(say.right(), F().width());
        EXPECT_EQ(say.width(), F().hintButton->height());
        EXPECT_EQ(say.height(), F().hintButton->height());
        std::vector<const QWidget*> anchors;
        if (F().resultLabel->Visible()) {
            anchors = {F().resultLabel, F().NextButton()};
        } else if (F().St().ExerciseType == 6) {
            anchors = {F().checkButton};
        } else {
            anchors = {F().hintButton};
        }
        const int reach = say.height();
        EXPECT_TRUE(std::any_of(anchors.begin(), anchors.end(), [&](const QWidget* a) {
            return a->geometry().adjusted(-reach, -reach, reach, reach).intersects(say);
        })) << "the say control at " << say.x() << "," << say.y() << " stands apart from "
            << anchors.front()->objectName().toStdString();
        for (const QObject* child : F().Client()->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (w != nullptr && w != Say() && w->isVisible()) {
                EXPECT_FALSE(w->geometry().intersects(say))
                    << "the say control covers " << w->objectName().toStdString();
            }
        }
        if (!F().resultLabel->Visible()) {
            EXPECT_FALSE(F().wrongLabel->geometry().intersects(say)) << "where NO ! shows";
        }
    }

    test::TempDir dir_;
    ProgramState program_;
    std::unique_ptr<ExerciseWindow> form_;
    std::size_t spoken_ = 0; // the times the control went from checked to unchecked
    test::PinnedRandom inFileOrder{std::vector<int>{}};
};

INSTANTIATE_TEST_SUITE_P(ScreenSizes, SayWindow,
                         ::testing::Values(QSize(800, 600), QSize(1920, 1080)));

TEST_P(SayWindow, AfterARightAnswerAndAfterHintTheSentenceIsSaidOnRequest) {
    Open(PastTense);
    EXPECT_FALSE(Say()->Visible()) << "nothing to say before an answer";
    EXPECT_EQ(Say()->accessibleName().toStdString(), "say the sentence");
    // Alt+S with nothing to say does nothing: the first text the engine hears is the one
    // asked for below.
    ASSERT_EQ(Focused(), F().answerBox);
    Key(Qt::Key_S, Qt::AltModifier);

    QTest::keyClicks(F().answerBox, "went");
    Key(Qt::Key_Return);
    ASSERT_EQ(F().St().CurrentItem, 2);
    ExpectShownBeside();
    test::HandlePending();
    EXPECT_TRUE(RecordingSpeech::Said().empty()) << "never said by surprise";

    // Alt+S says the item just answered, not the one now on screen; the keys stay in the box.
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(SaidTexts(1), (std::vector<std::string>{"went"}));
    EXPECT_EQ(Focused(), F().answerBox);

    // A wrong answer leaves it; HINT gives the item on screen, beside its note and HINT.
    QTest::keyClicks(F().answerBox, "seen");
    Key(Qt::Key_Return);
    ASSERT_TRUE(F().wrongLabel->Visible());
    Click(F().hintButton);
    ASSERT_TRUE(F().noteLabel->Visible());
    ExpectShownBeside();
    Click(Say());
    EXPECT_EQ(SaidTexts(2), (std::vector<std::string>{"went", "saw"}));
    EXPECT_EQ(Focused(), F().answerBox) << "a click leaves the keys in the box";

    // Tab from the answer reaches it; Space presses it.
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), Say());
    Key(Qt::Key_Space);
    EXPECT_EQ(SaidTexts(3), (std::vector<std::string>{"went", "saw", "saw"}));

    // The last item answered: the control stands beside the grade.
    QTest::mouseClick(F().answerBox, Qt::LeftButton);
    Key(Qt::Key_Return);
    ASSERT_TRUE(F().resultLabel->Visible());
    ExpectShownBeside();
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(SaidTexts(4).back(), "saw");
    // An English voice, though the engine's own is German.
    EXPECT_EQ(RecordingSpeech::Said().back().voice, "Recorder GB");
}

// The control is checked while the engine speaks, and only then, as assistive technology
// reads it: a press does not check it by itself. A press while it speaks stops the voice.
TEST_P(SayWindow, CheckedWhileSpeakingAndAPressStops) {
    Open(PastTense);
    std::vector<bool> toggles;
    QObject::connect(Say(), &QAbstractButton::toggled,
                     [&toggles](bool checked) { toggles.push_back(checked); });
    RecordingSpeech::Hold(true);
    Click(F().hintButton);
    Click(Say());
    EXPECT_EQ(toggles, std::vector<bool>{}) << "checked by the press itself";
    ASSERT_TRUE(test::WaitFor([this] { return Say()->isChecked(); }));
    EXPECT_EQ(toggles, std::vector<bool>{true});
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Say());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->state().checked);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), "say the sentence");
    RecordingSpeech::Release();
    ASSERT_TRUE(test::WaitFor([this] { return !Say()->isChecked(); }));
    EXPECT_FALSE(a->state().checked);
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));

    Key(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return Say()->isChecked(); }));
    Key(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(test::WaitFor([this] { return !Say()->isChecked(); })) << "stopped";
    EXPECT_EQ(SaidTexts(2), (std::vector<std::string>{"went", "went"}));
}

// Every other type, finished by HINT and its answer: after each the control stands beside
// HINT (beside the grade at the end) and says the item, the section or the pairs.
TEST_P(SayWindow, EveryTypeSaysItsSentenceAfterHintAndAfterTheRightAnswer) {
    struct Case {
        int exercise;
        std::vector<std::string> said; // one per item or section
    };
    const Case cases[] = {
        {2, {"Tom is ten. Ten."}},
        {3, {"We're going home.", "Go home now."}},
        {4, {"Tom got up.", "Ann was here."}},
        {5, {"big, large. quick, fast."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exercise);
        RecordingSpeech::Clear();
        Open(c.exercise);
        EXPECT_FALSE(Say()->Visible());
        std::size_t heard = 0;
        for (const std::string& said : c.said) {
            SCOPED_TRACE(said);
            Click(F().hintButton);
            ExpectShownBeside();
            Click(Say());
            EXPECT_EQ(SaidTexts(++heard).back(), said);
            // The right answer: the hint given (type 4: Enter in the box), or check.
            if (c.exercise == 2) {
                QTest::keyClick(F().answerBox, Qt::Key_Return);
            } else {
                Click(F().checkButton);
            }
            ASSERT_FALSE(F().wrongLabel->Visible());
            ExpectShownBeside();
            Key(Qt::Key_S, Qt::AltModifier);
            EXPECT_EQ(SaidTexts(++heard).back(), said) << "the item just finished";
        }
        ASSERT_TRUE(F().resultLabel->Visible());
    }
}

// Without an engine, or without an English voice, the control never shows and Alt+S says
// nothing; the exercise goes on as ever.
TEST_P(SayWindow, NoEngineOrNoVoiceHidesTheControl) {
    struct Case {
        const char* engine;
        std::vector<RecordingSpeech::Voice> voices;
        int engines; // recording engines made
    };
    const Case cases[] = {
        {"no-such-engine", RecordingSpeech::DefaultVoices(), 0},
        {"recording", {{"Aufnahme", "de_DE"}, {"Enregistreur", "fr_FR"}}, 1},
        {"recording", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.engine) + " with " + std::to_string(c.voices.size()));
        RecordingSpeech::Clear();
        RecordingSpeech::Offer(c.voices);
        program_.SpeechEngine = c.engine;
        Open(PastTense);
        EXPECT_EQ(RecordingSpeech::EnginesMade(), c.engines);
        Click(F().hintButton);
        EXPECT_FALSE(Say()->Visible());
        Key(Qt::Key_S, Qt::AltModifier);
        Key(Qt::Key_Return);
        ASSERT_EQ(F().St().CurrentItem, 2);
        EXPECT_FALSE(Say()->Visible());
        Key(Qt::Key_S, Qt::AltModifier);
        Key(Qt::Key_Tab);
        EXPECT_NE(Focused(), Say());
        test::HandlePending();
        EXPECT_TRUE(RecordingSpeech::Said().empty());
    }
}

// An engine slow to start (its speech service coming up) holds nothing: the learner works on,
// the control stays hidden meanwhile, and the window closes without waiting for it; the
// engine's thread ends by itself once the engine has come up.
TEST_P(SayWindow, AnEngineSlowToStartHoldsNothing) {
    RecordingSpeech::HoldStart(true);
    Open(PastTense, false);
    ASSERT_TRUE(test::WaitFor([] { return RecordingSpeech::EnginesMade() == 1; }));
    EXPECT_FALSE(F().SpeechSettled());
    QTest::keyClicks(F().answerBox, "went");
    Key(Qt::Key_Return);
    EXPECT_EQ(F().St().CurrentItem, 2);
    EXPECT_FALSE(Say()->Visible());

    // Only a guard: should closing wait for the engine, the start is let go after the time a
    // state may take, and the test fails.
    std::mutex mutex;
    std::condition_variable closed;
    bool done = false;
    bool guardReleased = false;
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (!closed.wait_for(lock, std::chrono::milliseconds(test::StateTimeoutMs),
                             [&done] { return done; })) {
            guardReleased = true;
            RecordingSpeech::HoldStart(false);
        }
    });
    form_->close();
    form_.reset();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    closed.notify_all();
    guard.join();
    EXPECT_FALSE(guardReleased) << "closing waited for the engine to start";

    RecordingSpeech::HoldStart(false);
    EXPECT_TRUE(test::WaitFor([] {
        return RecordingSpeech::EnginesMade() == 1 && RecordingSpeech::EnginesAlive() == 0;
    })) << "the engine went with its thread";
    EXPECT_TRUE(RecordingSpeech::Said().empty());
}

// The voice: English by default whatever the desktop's language, or the one named on the
// command line or in the settings file (the command line first).
TEST_P(SayWindow, TheVoiceIsEnglishUnlessOneIsNamed) {
    struct Case {
        const char* argument;
        const char* settings; // the settings file's text, "" for none
        const char* voice;
    };
    const Case cases[] = {
        {"", "", "Recorder GB"},
        {"recorder us", "", "Recorder US"},
        {"", "# the learner's voice\nvoice = Recorder US\n", "Recorder US"},
        {"Aufnahme", "voice=Recorder US\n", "Aufnahme"},
        {"", "voice=Nobody\n", "Recorder GB"},
    };
    const QLocale desktop;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.argument) + " / " + c.settings);
        RecordingSpeech::Clear();
        program_.VoiceArgument = c.argument;
        dir_.WriteRaw(SettingsFileName, c.settings);
        Open(PastTense);
        Click(F().hintButton);
        Click(Say());
        ASSERT_EQ(SaidTexts(1).size(), 1u);
        EXPECT_EQ(RecordingSpeech::Said().front().voice, c.voice);
    }
    QLocale::setDefault(desktop);
}

} // namespace
} // namespace quental
