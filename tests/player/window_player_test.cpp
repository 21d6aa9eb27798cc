// SPDX-License-Identifier: GPL-3.0-or-later
// The window player over real courses: every exercise the course checker accepts is worked on the
// real exercise window, by keys alone and by mouse, at the window sizes of the common screens, to
// mark 5, without an error box and without a word panel on another at check time. The courses:
// the bundled one, every course among the fixtures, the longest course the format allows, and
// random ones (QUENTAL_PLAYER_COURSES of them from QUENTAL_PLAYER_SEED; fuzz/window_player.sh
// runs many).
#include "course_maker.h"
#include "window_player.h"

#include "checking/course_check.h"
#include "exercise/course_file.h"
#include "session/course_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace quental {
namespace {

using wplayer::Fault;
using wplayer::FaultKind;
using wplayer::Hands;

// Faults of the window that are known and wait for their mend: each is written to the test's
// output and counted, but fails no test. An entry goes when its mend is merged; a fault that no
// entry names fails the test.
struct KnownFault {
    FaultKind kind;
    int type;            // the exercise type it is met in (0: any)
    const char* detail;  // a part of the fault's text ("" : any)
    const char* note;
};

// None is known now; an entry names a fault met by the player until its mend is merged.
const std::vector<KnownFault> KnownFaults = {};

const KnownFault* Known(const Fault& f, int type) {
    for (const KnownFault& k : KnownFaults) {
        if (k.kind == f.kind && (k.type == 0 || k.type == type) &&
            f.detail.find(k.detail) != std::string::npos) {
            return &k;
        }
    }
    return nullptr;
}

struct Way {
    QSize size;
    Hands hands;
};

// How ctest names the way (after the test's name).
void PrintTo(const Way& way, std::ostream* os) {
    *os << way.size.width() << "x" << way.size.height() << " by "
        << wplayer::HandsName(way.hands);
}

std::string WayName(const ::testing::TestParamInfo<Way>& info) {
    return std::to_string(info.param.size.width()) + "x" +
           std::to_string(info.param.size.height()) + "_" + wplayer::HandsName(info.param.hands);
}

int EnvNumber(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

struct Tally {
    int accepted = 0;
    int finished = 0;  // with mark 5 and no fault
    int knownOnly = 0; // kept from it by known faults alone
    void Add(const Tally& t) {
        accepted += t.accepted;
        finished += t.finished;
        knownOnly += t.knownOnly;
    }
};

const Way AllWays[] = {{{800, 600}, Hands::Keys},   {{800, 600}, Hands::Mouse},
                       {{1366, 768}, Hands::Keys},  {{1366, 768}, Hands::Mouse},
                       {{1920, 1080}, Hands::Keys}, {{1920, 1080}, Hands::Mouse}};

class WindowPlayer : public ::testing::TestWithParam<Way> {
  protected:
    // Works every exercise the checker accepts in the course of Bytes; Name says where it came
    // from in the messages.
    Tally PlayCourse(const std::string& name, const std::string& bytes) {
        const CourseText course = DecodeCourse(bytes);
        const CourseReport report = CheckCourse(course);
        player().UseCourse(bytes);
        Tally tally;
        for (const auto& [block, exercise] : player::AcceptedExercises(course, report)) {
            ++tally.accepted;
            const wplayer::ExerciseKnowledge k = wplayer::Learn(bytes, block, exercise);
            const std::string where = name + " block " + std::to_string(block) + " exercise " +
                                      std::to_string(exercise) + " (type " +
                                      std::to_string(k.type) + ") at " + Label();
            if (!k.unreadable.empty()) {
                ADD_FAILURE() << where << ": " << k.unreadable;
                continue;
            }
            wplayer::Outcome outcome;
            {
                const test::PinnedRandom seeded(
                    [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); });
                outcome = player().Play(k);
            }
            bool unknown = false;
            for (const Fault& f : outcome.faults) {
                if (const KnownFault* known = Known(f, k.type)) {
                    ++knownCounts_[known->note];
                    std::cout << "known fault [" << wplayer::FaultName(f.kind) << "] " << where
                              << ": " << f.detail.substr(0, 400) << "\n";
                } else {
                    unknown = true;
                    ADD_FAILURE() << where << ": [" << wplayer::FaultName(f.kind) << "] "
                                  << f.detail;
                }
            }
            if (unknown) {
                Keep(name, bytes);
            }
            const bool five = outcome.faults.empty() && outcome.finished;
            tally.finished += five ? 1 : 0;
            tally.knownOnly += !five && !unknown ? 1 : 0;
            ++played_;
            fives_ += five ? 1 : 0;
            keys_ += outcome.keyPresses;
            drags_ += outcome.drags;
        }
        return tally;
    }

    // A course that showed a new fault, kept for its reproduction in QUENTAL_PLAYER_DUMP.
    static void Keep(const std::string& name, const std::string& bytes) {
        if (const char* dump = std::getenv("QUENTAL_PLAYER_DUMP")) {
            std::string file = name;
            std::replace(file.begin(), file.end(), ' ', '_');
            std::ofstream(std::string(dump) + "/" + file + ".txt", std::ios::binary) << bytes;
        }
    }

    // Every exercise finished with mark 5, but those the known faults keep from it.
    static void ExpectAllFinished(const Tally& t, int atLeast) {
        EXPECT_GE(t.accepted, atLeast);
        EXPECT_EQ(t.finished + t.knownOnly, t.accepted);
    }

    std::string Label() const {
        return std::to_string(GetParam().size.width()) + "x" +
               std::to_string(GetParam().size.height()) + " by " +
               wplayer::HandsName(GetParam().hands);
    }

    wplayer::WindowPlayer& player() {
        if (!player_) {
            player_ = std::make_unique<wplayer::WindowPlayer>(GetParam().size, GetParam().hands);
        }
        return *player_;
    }

    void TearDown() override {
        player_.reset();
        std::cout << "window player at " << Label() << ": " << played_ << " exercises, " << fives_
                  << " with mark 5 and no fault; " << keys_ << " key presses, " << drags_
                  << " drags\n";
        for (const auto& [note, count] : knownCounts_) {
            std::cout << "  known fault met " << count << " times: " << note << "\n";
        }
    }

    std::mt19937 rng_{20240601u};
    std::unique_ptr<wplayer::WindowPlayer> player_;
    std::map<std::string, int> knownCounts_;
    int played_ = 0;
    int fives_ = 0;
    int keys_ = 0;
    int drags_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Ways, WindowPlayer, ::testing::ValuesIn(AllWays), WayName);

TEST_P(WindowPlayer, WorksTheBundledCourseToMarkFive) {
    const std::string path = std::string(QUENTAL_COURSE_DIR) + "/quental.txt";
    ExpectAllFinished(PlayCourse("quental.txt", test::TempDir::ReadFile(path)), 10);
}

TEST_P(WindowPlayer, WorksEveryAcceptedExerciseOfTheFixturesToMarkFive) {
    Tally all;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(QUENTAL_TEST_DATA)) {
        const std::string name = entry.path().filename().string();
        // The users files beside the courses are no courses.
        if (entry.path().extension() == ".txt" && name.find("users") == std::string::npos) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        all.Add(PlayCourse(file.filename().string(), test::TempDir::ReadFile(file.string())));
    }
    ExpectAllFinished(all, 40);
}

TEST_P(WindowPlayer, WorksTheLongestCourseToMarkFive) {
    const std::string bytes = wplayer::CourseMaker::Longest();
    // Every exercise of it keeps to the format: the checker says nothing.
    const CourseReport report = CheckCourse(DecodeCourse(bytes));
    for (const Finding& f : report.findings) {
        ADD_FAILURE() << "the longest course, line " << f.line + 1 << ": " << f.reason;
    }
    const Tally t = PlayCourse("the longest course", bytes);
    EXPECT_EQ(t.accepted, 8);
    ExpectAllFinished(t, 8);
}

// Random courses within the documented limits. Each way draws its own from the seed, so the six
// ways together work six times as many. QUENTAL_PLAYER_COURSE names a course file to work
// instead (a course kept by a long run, or one written to show a fault).
TEST_P(WindowPlayer, WorksRandomCoursesToMarkFive) {
    if (const char* file = std::getenv("QUENTAL_PLAYER_COURSE"); file != nullptr && *file) {
        ExpectAllFinished(PlayCourse(file, test::TempDir::ReadFile(file)), 1);
        return;
    }
    const int courses = EnvNumber("QUENTAL_PLAYER_COURSES", 2);
    unsigned way = 0;
    while (way < std::size(AllWays) &&
           (AllWays[way].size != GetParam().size || AllWays[way].hands != GetParam().hands)) {
        ++way;
    }
    const unsigned seed = static_cast<unsigned>(EnvNumber("QUENTAL_PLAYER_SEED", 1)) * 8u +
                          way;
    wplayer::CourseMaker maker(seed);
    std::mt19937 sizes(seed);
    int refused = 0;
    Tally all;
    for (int c = 1; c <= courses; ++c) {
        const std::string bytes = maker.Random(std::uniform_int_distribution<int>(1, 4)(sizes));
        const CourseReport report = CheckCourse(DecodeCourse(bytes));
        refused += report.refused;
        const std::string name =
            "random course " + std::to_string(seed) + "-" + std::to_string(c);
        if (report.refused > 0) {
            // The generator writes within the documented limits: a refusal is worth a look.
            Keep("refused " + name, bytes);
        }
        all.Add(PlayCourse(name, bytes));
    }
    std::cout << "random courses from seed " << seed << ": " << courses << " courses, "
              << all.accepted << " exercises accepted, " << refused << " refused\n";
    ExpectAllFinished(all, 0);
}

// The player's own checks fail when the window judges what it was given: told a wrong answer,
// it meets "NO !" of every kind, by keys and by mouse.
TEST(WindowPlayerChecks, AWrongAnswerIsSeenAsJudgedWrong) {
    const std::string course = "BLOCK*1* NUMBER*1* type#1# (4)\r\n1*T\r\n"
                               "I go.-->*I went.*\r\n"
                               "BLOCK*1* NUMBER*2* type#5# (4)\r\n2*T\r\n"
                               "-->*We went home late.*\r\n"
                               "BLOCK*1* NUMBER*3* type#6# (4)\r\n3*T\r\nSUBNUMBER*1*\r\n"
                               "I go.-->*I went.*$#3#7#\r\n*BLOCK*1*\r\n"
                               "BLOCK*1* NUMBER*4* type#8# (4)\r\n4*T\r\n"
                               "big fast glad\r\nlarge quick happy\r\n";
    struct Case {
        int exercise;
        std::function<void(wplayer::ExerciseKnowledge&)> mislead;
    };
    const Case cases[] = {
        {1, [](wplayer::ExerciseKnowledge& k) { k.items[0].model = "I go."; }},
        {2,
         [](wplayer::ExerciseKnowledge& k) {
             std::swap(k.items[0].words[0], k.items[0].words[1]);
         }},
        {3, [](wplayer::ExerciseKnowledge& k) { k.sections[0].lines = {"I go."}; }},
        {4, [](wplayer::ExerciseKnowledge& k) { std::swap(k.secondLine[0], k.secondLine[1]); }},
    };
    for (const Hands hands : {Hands::Keys, Hands::Mouse}) {
        wplayer::WindowPlayer player({800, 600}, hands);
        player.UseCourse(course);
        for (const Case& c : cases) {
            wplayer::ExerciseKnowledge k = wplayer::Learn(course, 1, c.exercise);
            ASSERT_TRUE(k.unreadable.empty()) << k.unreadable;
            c.mislead(k);
            const wplayer::Outcome outcome = player.Play(k);
            ASSERT_FALSE(outcome.faults.empty()) << "exercise " << c.exercise;
            EXPECT_EQ(outcome.faults.front().kind, FaultKind::JudgedWrong)
                << "exercise " << c.exercise << " by " << wplayer::HandsName(hands) << ": "
                << wplayer::FaultName(outcome.faults.front().kind) << ": "
                << outcome.faults.front().detail;
            EXPECT_FALSE(outcome.finished);
        }
    }
}

} // namespace
} // namespace quental
