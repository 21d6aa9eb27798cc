// SPDX-License-Identifier: GPL-3.0-or-later
// The users file under failing file work: every replacement the program makes (choosing a
// user, erasing one, recording a mark) fails in turn at each of its steps, and a crashed run
// leaves its half-written temporary copy behind. Afterwards qu_users.txt is whole (the complete
// old file or the complete new one), the failure has been reported, and the program goes on.
#include "platform/errors.h"
#include "program_driver.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace quental {
namespace {

using test::Answer;
using test::Click;
using test::ClickArrow;
using test::FileBytes;
using test::PressEnter;
using test::ProgramRun;
using test::Retype;

enum class Operation { Choose, Erase, RecordReplacing, RecordAppending };

std::string NameOf(Operation op) {
    switch (op) {
    case Operation::Choose:
        return "choose";
    case Operation::Erase:
        return "erase";
    case Operation::RecordReplacing:
        return "record (replacing the file)";
    case Operation::RecordAppending:
        return "record (appending a block line)";
    }
    return "";
}

struct Fault {
    FileStep step;
    std::string message;
    std::string name;
};

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> faults = {
        {FileStep::Open, "File access denied", "temporary file cannot be created"},
        {FileStep::Write, "I/O error (Input/output error)", "a write fails"},
        {FileStep::Write, "Disk full", "disk full"},
        {FileStep::Flush, "I/O error (Input/output error)", "the flush fails"},
        {FileStep::Close, "I/O error (Input/output error)", "the close fails"},
        {FileStep::Rename, "File access denied", "the rename fails"},
    };
    return faults;
}

// Makes Fault's step fail for every file until the hook is taken away.
void Inject(const Fault& fault) {
    SetFileFaultHook([fault](FileStep step, const std::string& path) {
        if (step == fault.step) {
            throw IoError(fault.message + ": " + path);
        }
    });
}

const std::vector<std::string> TwoUsers = {"**Ann*", "BL1##ex1#5#ex2#4#", "**Bob*", "BL1##ex1#3#"};
const std::vector<std::string> AnnChosen = {"**Bob*", "BL1##ex1#3#", "**Ann*", "BL1##ex1#5#ex2#4#"};
const std::vector<std::string> AnnErased = {"**Bob*", "BL1##ex1#3#"};
const std::vector<std::string> AnnCompleted = {"**Bob*", "BL1##ex1#3#", "**Ann*", "bl1##^5^"};
const std::vector<std::string> KateRecorded = {"**Ann*",      "BL1##ex1#5#ex2#4#", "**Bob*",
                                               "BL1##ex1#3#", "**Kate*",           "BL1##ex3#5#"};

// What one operation did under a fault.
struct Outcome {
    std::string before;     // qu_users.txt just before the failing operation
    std::string afterFault; // ... just after it
    std::string end;        // ... after the program went on and did it again
    std::string expectedNew;
    std::vector<std::string> errors; // reported by the failing operation
};

// Chooses Ann (or erases her) through the users dialog with OnFault active, then again
// without it; the dialog is then left to the chooser.
Outcome ChooseOrErase(ProgramRun& run, Operation op, const std::function<void()>& onFault,
                      const std::function<void()>& faultOver) {
    Outcome o;
    const bool choose = op == Operation::Choose;
    o.expectedNew = FileBytes(choose ? AnnChosen : AnnErased);
    run.Prepare("e2e_course.txt", true, TwoUsers);
    run.Start([&](UsersDialog& d) {
        o.before = run.UsersBytes();
        onFault();
        Click(ProgramRun::RowButton(d, "Ann", choose));
        SetFileFaultHook({});
        faultOver();
        o.afterFault = run.UsersBytes();
        o.errors = test::RecordedErrors();
        if (!o.errors.empty()) {
            // The dialog stands as it was: both rows, no greeting.
            EXPECT_EQ(d.userCount, 2);
            EXPECT_TRUE(d.thatsMeButtons[1]->Visible());
            EXPECT_EQ(d.titleLabel->Caption(), "Introduce yourself please");
            EXPECT_TRUE(d.startButton == nullptr || !d.startButton->Visible());
            // The learner tries again, and it works.
            Click(ProgramRun::RowButton(d, "Ann", choose));
        }
        if (choose) {
            EXPECT_EQ(d.titleLabel->Caption(), "GOOD DAY, Ann!");
            Click(d.startButton);
        } else {
            EXPECT_EQ(d.userCount, 1);
            EXPECT_EQ(d.userPanels[1]->Caption(), "Bob");
            PressEnter(d.nameBox); // the prompt left as it is starts without a name
        }
    });
    o.end = run.UsersBytes();
    EXPECT_EQ(run.Main().Program().UserName, choose ? "Ann" : "");
    return o;
}

// Finishes exercise 3 of block 1 (the last one Ann lacks) with OnFault active while the mark
// is recorded, goes back, and works it again without the fault.
Outcome Record(ProgramRun& run, Operation op, const std::function<void()>& onFault,
               const std::function<void()>& faultOver) {
    Outcome o;
    const bool replacing = op == Operation::RecordReplacing;
    o.expectedNew = FileBytes(replacing ? AnnCompleted : KateRecorded);
    run.Prepare("e2e_course.txt", true, TwoUsers);
    run.Start([replacing](UsersDialog& d) {
        if (replacing) {
            Click(ProgramRun::RowButton(d, "Ann", true));
            Click(d.startButton);
        } else {
            ProgramRun::NewLearner(d, "Kate");
        }
    });
    EXPECT_TRUE(test::RecordedErrors().empty());
    ClickArrow(run.Main().exerciseBox, true);
    ClickArrow(run.Main().exerciseBox, true);
    run.Choose([&](ExerciseWindow& f) {
        Answer(f, "am");
        o.before = run.UsersBytes();
        onFault();
        Answer(f, "are");
        SetFileFaultHook({});
        faultOver();
        o.afterFault = run.UsersBytes();
        o.errors = test::RecordedErrors();
        // The grade stands; no riddle was given for a mark that was not kept.
        EXPECT_TRUE(f.resultLabel->Visible());
        EXPECT_EQ(f.resultLabel->Caption(), "VERY WELL");
        if (!o.errors.empty()) {
            EXPECT_EQ(run.ShownResults(), nullptr);
        }
        ASSERT_TRUE(f.backButton->Visible());
        Click(f.backButton);
    });
    if (!o.errors.empty()) {
        // The program goes on: the same exercise worked again records its mark.
        run.Choose([](ExerciseWindow& f) {
            Answer(f, "am");
            Answer(f, "are");
            Click(f.backButton);
        });
    }
    o.end = run.UsersBytes();
    if (replacing) {
        EXPECT_NE(run.ResultsText().find("SILLY ANSWER: RAIN"), std::string::npos);
    }
    return o;
}

// Runs Op with OnFault called just before it; FaultOver is called right after it.
Outcome Perform(
    ProgramRun& run, Operation op, const std::function<void()>& onFault,
    const std::function<void()>& faultOver = [] {}) {
    if (op == Operation::Choose || op == Operation::Erase) {
        return ChooseOrErase(run, op, onFault, faultOver);
    }
    return Record(run, op, onFault, faultOver);
}

const Operation AllOperations[] = {Operation::Choose, Operation::Erase, Operation::RecordReplacing,
                                   Operation::RecordAppending};

TEST(UsersFileFaults, EveryFailingStepLeavesTheWholeFileReportsAndGoesOn) {
    test::PinnedRandom pin(std::vector<int>{});
    for (const Operation op : AllOperations) {
        for (const Fault& fault : Faults()) {
            const bool appending = op == Operation::RecordAppending;
            if (appending && fault.step == FileStep::Rename) {
                continue; // an appended line is written in place: there is nothing to rename
            }
            SCOPED_TRACE(NameOf(op) + ": " + fault.name);
            ProgramRun run;
            const Outcome o = Perform(run, op, [&fault] { Inject(fault); });
            // Appending writes the users file in place: a line written before a failing flush
            // or close is taken back, so a reported failure changes nothing.
            EXPECT_EQ(o.afterFault, o.before);
            const std::string path = !appending && fault.step != FileStep::Rename
                                         ? run.Main().Program().TempFile()
                                         : run.Main().Program().UsersFile();
            EXPECT_EQ(o.errors, (std::vector<std::string>{fault.message + ": " + path}));
            EXPECT_EQ(o.end, o.expectedNew);
        }
    }
}

TEST(UsersFileFaults, AStaleTemporaryCopyFromACrashedRunIsNoHindrance) {
    test::PinnedRandom pin(std::vector<int>{});
    for (const Operation op : AllOperations) {
        SCOPED_TRACE(NameOf(op));
        ProgramRun run;
        // Half of a users file, cut in the middle of a line, longer than any new file.
        const std::string stale = FileBytes(TwoUsers) + FileBytes(TwoUsers) + "**Car";
        // Left by a run that ended a minute ago: a fresh one would be another copy's at work.
        const Outcome o = Perform(run, op, [&run, &stale] {
            run.Dir().WriteRaw("bytheway.txt", stale);
            std::filesystem::last_write_time(run.Path("bytheway.txt"),
                                             std::filesystem::file_time_type::clock::now() -
                                                 std::chrono::minutes(1));
        });
        EXPECT_EQ(o.afterFault, o.expectedNew);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.end, o.expectedNew);
        if (op != Operation::RecordAppending) {
            EXPECT_FALSE(FileExists(run.Path("bytheway.txt")));
        }
    }
}

TEST(UsersFileFaults, ATemporaryFileThatCannotBeCreatedKeepsTheFileAndTheDialogOpen) {
    ProgramRun run;
    run.Prepare("e2e_course.txt", true, TwoUsers);
    std::filesystem::create_directory(run.Path("bytheway.txt"));
    run.Start([&run](UsersDialog& d) {
        Click(ProgramRun::RowButton(d, "Ann", true));
        Click(ProgramRun::RowButton(d, "Bob", false));
        EXPECT_EQ(run.UsersBytes(), FileBytes(TwoUsers));
        EXPECT_EQ(test::RecordedErrors(),
                  (std::vector<std::string>(2, "File access denied: " + run.Main().Program().TempFile())));
        EXPECT_EQ(d.userCount, 2);
        // A new learner can still come in: adding a name appends to the file in place. The
        // clicks took the selection off the prompt, so the box is cleared first.
        Retype(d.nameBox, "Kate");
        PressEnter(d.nameBox);
        Click(d.startButton);
    });
    EXPECT_EQ(run.Main().Program().UserName, "Kate");
    EXPECT_TRUE(run.Main().blockBox->Visible());
    std::vector<std::string> expected = TwoUsers;
    expected.push_back("**Kate*");
    EXPECT_EQ(run.UsersLines(), expected);
}

// While alive, no file may grow beyond Limit bytes: a write across that size is cut short there
// and the next one fails with "File too large", as on a disk that fills in mid-write.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit cut = old_;
        cut.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(UsersFileFaults, AWriteCutShortInMidLineLeavesTheWholeOldFile) {
    test::PinnedRandom pin(std::vector<int>{});
    // Adding a new learner appends a header; the other three as in the table above.
    enum class Kind { AddLearner, Op };
    struct Case {
        std::string what;
        Kind kind;
        Operation op;
    };
    const Case cases[] = {
        {"add a learner", Kind::AddLearner, Operation::Choose},
        {"choose", Kind::Op, Operation::Choose},
        {"erase", Kind::Op, Operation::Erase},
        {"record (replacing the file)", Kind::Op, Operation::RecordReplacing},
        {"record (appending a block line)", Kind::Op, Operation::RecordAppending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<FileSizeLimit> limit;
        std::string written; // the file whose write was cut short
        auto cutShort = [&limit, &written] {
            SetFileFaultHook([&limit, &written](FileStep step, const std::string& path) {
                if (step == FileStep::Write && !limit) {
                    written = path;
                    limit.emplace(std::filesystem::file_size(path) + 3);
                }
            });
        };
        ProgramRun run;
        if (c.kind == Kind::Op) {
            const Outcome o = Perform(
                run, c.op, [&cutShort] { cutShort(); }, [&limit] { limit.reset(); });
            EXPECT_EQ(o.afterFault, o.before);
            EXPECT_EQ(o.errors,
                      (std::vector<std::string>{"I/O error (File too large): " + written}));
            EXPECT_EQ(o.end, o.expectedNew);
            continue;
        }
        run.Prepare("e2e_course.txt", true, TwoUsers);
        run.Start([&](UsersDialog& d) {
            cutShort();
            QTest::keyClicks(d.nameBox, "Kate");
            PressEnter(d.nameBox);
            SetFileFaultHook({});
            limit.reset();
            EXPECT_EQ(run.UsersBytes(), FileBytes(TwoUsers));
            EXPECT_EQ(
                test::RecordedErrors(),
                (std::vector<std::string>{"I/O error (File too large): " + run.Main().Program().UsersFile()}));
            // Not greeted; Enter again adds the name whole.
            EXPECT_TRUE(d.startButton == nullptr || !d.startButton->Visible());
            PressEnter(d.nameBox);
            Click(d.startButton);
        });
        std::vector<std::string> expected = TwoUsers;
        expected.push_back("**Kate*");
        EXPECT_EQ(run.UsersLines(), expected);
        EXPECT_EQ(run.UsersBytes(), FileBytes(expected));
    }
}

TEST(UsersFileFaults, ALineAppendedToAHandMadeFileWithoutAFinalLineEndStandsOnItsOwn) {
    test::PinnedRandom pin(std::vector<int>{});
    ProgramRun run;
    run.Prepare("e2e_course.txt");
    run.Dir().WriteRaw("qu_users.txt", "**Bob*\r\nBL1##ex1#3#");
    run.Start([](UsersDialog& d) {
        EXPECT_EQ(d.userCount, 1);
        ProgramRun::NewLearner(d, "Kate");
    });
    EXPECT_EQ(run.UsersLines(), (std::vector<std::string>{"**Bob*", "BL1##ex1#3#", "**Kate*"}));
    ClickArrow(run.Main().exerciseBox, true);
    ClickArrow(run.Main().exerciseBox, true);
    run.Choose([](ExerciseWindow& f) {
        Answer(f, "am");
        Answer(f, "are");
        Click(f.backButton);
    });
    EXPECT_EQ(run.UsersBytes(), "**Bob*\r\nBL1##ex1#3#\r\n**Kate*\r\nBL1##ex3#5#\r\n");
    EXPECT_TRUE(test::RecordedErrors().empty());
}

} // namespace
} // namespace quental
