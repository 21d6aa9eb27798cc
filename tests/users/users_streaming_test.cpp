// SPDX-License-Identifier: GPL-3.0-or-later
// The users-file operations work on the real file line by line, holding no more than a line at a
// time. Over a table of files (line ends of all three kinds, no final line end, an empty file, headers
// of stars alone and headers twice, lines before any header, lines at the length limit and past
// it, a mark that is not a digit) each of them must leave exactly the bytes, give exactly the
// results and raise exactly the errors of the operations over the whole file read at once.
#include "platform/errors.h"
#include "platform/files.h"
#include "users/marking.h"
#include "users/marks_report.h"
#include "users/users_file.h"
#include "users_fixture.h"
#include "users_reference.h"

#include <filesystem>
#include <functional>

namespace quental {
namespace {

using test::UsersFileTest;
using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) {
        s += l + "\r\n";
    }
    return s;
}

// What an operation gave: its result written out as text, or the error it raised.
struct Outcome {
    std::string result;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

// Results hold lines of 64 KB: a failure shows their length and their ends only.
void PrintTo(const Outcome& o, std::ostream* os) {
    const std::string& r = o.result;
    *os << "error \"" << o.error << "\", " << r.size() << " bytes: \"" << r.substr(0, 60)
        << "\" ... \"" << (r.size() > 60 ? r.substr(r.size() - 60) : std::string()) << "\"";
}

Outcome OutcomeOf(const std::function<std::string()>& f) {
    try {
        return {f(), ""};
    } catch (const QuentalError& e) {
        return {"", e.what()};
    }
}

std::string Text(const std::optional<std::string>& s) {
    return s ? "[" + *s + "]" : "none";
}

std::string Text(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) {
        s += l + "|";
    }
    return s;
}

std::string Text(const std::vector<int>& marks) {
    std::string s;
    for (const int m : marks) {
        s += std::to_string(m) + ",";
    }
    return s;
}

struct File {
    const char* what;
    std::string bytes;
};

std::vector<File> Files() {
    const std::string atLimit(MaxOwnLineLength, 'x');
    const std::string entriesAtLimit = [] {
        std::string line = "BL1##";
        for (int i = 1; line.size() + 8 <= MaxOwnLineLength; ++i) {
            line += "ex" + std::to_string(1 + i % 127) + "#" + std::to_string(1 + i % 5) + "#";
        }
        return line;
    }();
    return {
        {"empty", ""},
        {"worked example, CR LF", Joined(test::WorkedExample)},
        {"worked example, LF", "**Student A*\nBL1##ex2#4#ex1#5#\nbl2##^4^\n**Student B*\nBL1##ex1#3#\n"},
        {"no final line end", "**Ann*\r\nBL1##ex1#5#\r\n**Bob*\r\nBL2##ex1#4#"},
        {"no final line end after a CR", "**Ann*\r\nBL1##ex1#5#\r"},
        {"lines of CR alone and blank lines", "\r\n\r\r\n**Ann*\r\n\r\nBL1##ex2#3#\n\n**Bob*\r\n"},
        {"lines ended by CR alone", "**Ann*\rBL1##ex1#5#ex2#3#\rbl2##^4^\r**Bob*\rBL1##ex2#1#\r"},
        {"line ends of all three kinds mixed", "**Ann*\rBL1##ex1#5#\n**Bob*\r\nBL2##ex2#3#\r\r"},
        {"headers of stars alone", "**\r\nBL1##ex1#2#\r\n***\r\n**Ann*\r\nBL1##ex1#5#\r\n**\r\n"},
        {"a header twice", "**Ann*\r\nBL1##ex1#5#\r\n**Bob*\r\nBL1##ex1#3#\r\n**Ann*\r\nBL2##ex1#4#\r\n"},
        {"lines before any header and names inside others",
         "hand-made\r\nBL1##ex1#1#\r\n**Anna*\r\nBL1##ex1#2#\r\nx*Ann*y\r\nBL1##ex2#2#\r\n"
         "**Ann*\r\nbl1##ex3#4#\r\n**Bob*\r\n"},
        {"a completed block and a later line of it",
         "**Ann*\r\nbl1##^4^\r\nBL1##ex1#3#\r\nBL12##ex1#5#\r\n#\r\n**Bob*\r\n"},
        {"a mark that is not a digit", "**Ann*\r\nBL1##ex1#x#ex2#5#\r\n**Bob*\r\nBL1##ex1#x#\r\n"},
        {"a mark that is not a digit before a line too long",
         "**Ann*\r\nBL1##ex1#x#ex2#5#\r\n**Bob*\r\n" + atLimit + "y\r\n"},
        {"lines at the limit, CR LF", "**Ann*\r\n" + atLimit + "\r\n" + entriesAtLimit +
                                          "\r\n**Bob*\r\n" + atLimit + "\r\n"},
        {"lines at the limit, LF, the last one without its end",
         "**Ann*\n" + entriesAtLimit + "\n**Bob*\n" + atLimit},
        {"a line one past the limit", "**Ann*\r\n" + atLimit + "y\r\n**Bob*\r\n"},
        {"a last line one past the limit, without its end", "**Ann*\r\n" + atLimit + "y"},
        {"a line at the limit with a CR before its CR LF", "**Ann*\r\n" + atLimit + "\r\r\n"},
    };
}

class UsersStreamingTest : public UsersFileTest {
  protected:
    void Put(const std::string& bytes) {
        bytes_ = bytes;
        dir_.WriteRaw("qu_users.txt", bytes);
    }
    // The users file last put, as the reference reads it (put again: the operation under test
    // may have changed it).
    Lines Reference() {
        Put(bytes_);
        return ReadOwnFileLines(place_.users);
    }

  private:
    std::string bytes_;
};

TEST_F(UsersStreamingTest, EveryOperationMatchesTheWholeFileOperations) {
    for (const File& file : Files()) {
        SCOPED_TRACE(file.what);
        Put(file.bytes);
        Lines headers;
        try {
            for (const auto& line : Reference()) {
                if (IsHeaderLine(line)) {
                    headers.push_back(line);
                }
            }
        } catch (const IoError&) {
            headers = {"**Ann*", "**Bob*"};
        }
        headers.push_back("**Nobody*");

        // The rows of the dialog.
        EXPECT_EQ(OutcomeOf([&] { return Text(ReadUserHeaders(place_, 10)); }), OutcomeOf([&] {
                      Lines first;
                      for (const auto& line : Reference()) {
                          if (IsHeaderLine(line) && first.size() < 10) {
                              first.push_back(line);
                          }
                      }
                      return Text(first);
                  }));

        for (const auto& header : headers) {
            SCOPED_TRACE(header);
            const std::string name = HeaderName(header);
            // Choosing and erasing: the file written and the last mark found.
            Put(file.bytes);
            const Outcome chosen = OutcomeOf([&] {
                const auto mark = ChooseUserInFile(place_, header);
                return Text(mark) + mark.value_or("?") + UsersBytes();
            });
            // A failed operation leaves the file as it was.
            if (!chosen.error.empty()) {
                EXPECT_EQ(UsersBytes(), file.bytes);
            }
            EXPECT_EQ(chosen, OutcomeOf([&] {
                          const ChosenUser c = reference::ChooseUserByHeader(Reference(), header);
                          return Text(c.lastMark) + c.lastMark.value_or("?") + Joined(c.lines);
                      }));
            Put(file.bytes);
            const Outcome erased = OutcomeOf([&] {
                EraseUserInFile(place_, header);
                return UsersBytes();
            });
            // A failed operation leaves the file as it was.
            if (!erased.error.empty()) {
                EXPECT_EQ(UsersBytes(), file.bytes);
            }
            EXPECT_EQ(erased, OutcomeOf([&] {
                          return Joined(reference::EraseUserByHeader(Reference(), header));
                      }));

            for (const int block : {1, 2, 12}) {
                SCOPED_TRACE(block);
                Put(file.bytes);
                ShortString userName(name);
                EXPECT_EQ(OutcomeOf([&] { return Text(MarksReport(place_, userName, block)); }), OutcomeOf([&] {
                              return Text(reference::MarksReportLines(Reference(), name, block));
                          }));
                for (const int count : {2, 3, 127}) {
                    SCOPED_TRACE(count);
                    Put(file.bytes);
                    const Outcome recorded = OutcomeOf([&] {
                        const auto marks = RecordMark(place_, header, block, 2, '4', count);
                        return Text(marks) + UsersBytes();
                    });
                    // A failed operation leaves the file as it was.
                    if (!recorded.error.empty()) {
                        EXPECT_EQ(UsersBytes(), file.bytes);
                    }
                    EXPECT_EQ(recorded, OutcomeOf([&] {
                                  const RecordPlan plan = reference::RecordMarkPlan(
                                      Reference(), header, block, 2, '4', count);
                                  if (plan.kind == RecordPlan::Kind::Nothing) {
                                      // A mark with nowhere to go is reported.
                                      throw IoError(std::string(MarkNotRecordedMessage) + ": " +
                                                    place_.users);
                                  }
                                  std::string bytes = file.bytes;
                                  if (plan.kind == RecordPlan::Kind::Append) {
                                      if (!bytes.empty() && bytes.back() != '\n' &&
                                          bytes.back() != '\r') {
                                          bytes += "\r\n";
                                      }
                                      bytes += plan.appendedLine + "\r\n";
                                  } else if (plan.kind == RecordPlan::Kind::Replace) {
                                      bytes = Joined(plan.newLines);
                                  }
                                  return Text(plan.completedBlockMarks) + bytes;
                              }));
                }
            }
        }
        EXPECT_FALSE(std::filesystem::exists(place_.temp));
    }
}

TEST(OwnFileReader, GivesTheLinesOfTheWholeFileReaderAcrossItsBufferAndAgainAfterRewind) {
    // Lines that straddle the reader's buffer of 64 KB in every way: a CR at a buffer's end with
    // its LF at the next one's start, a CR alone at a buffer's end, an LF at a buffer's start, a
    // line filling a buffer exactly; then many short lines ended by CR alone.
    test::TempDir dir;
    std::string bytes;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    int k = 0;
    for (const std::size_t length :
         {65535u, 65534u, 0u, 65536u, 1u, 65533u, 2u, 65536u, 65535u, 65535u, 3u, 65535u}) {
        bytes += std::string(length, static_cast<char>('a' + length % 26));
        bytes += ends[k++ % 3];
    }
    for (int i = 0; i < 20000; ++i) {
        bytes += "**L" + std::to_string(i) + "*\r";
    }
    bytes += "last";
    dir.WriteRaw("f.txt", bytes);
    const std::string path = dir.Path() + "f.txt";
    const Lines whole = ReadOwnFileLines(path);
    ASSERT_EQ(whole.size(), 12u + 20000u + 1u);
    EXPECT_EQ(whole[12], "**L0*");
    OwnFileReader reader(path);
    EXPECT_EQ(test::AllLines(reader), whole);
    reader.Rewind();
    EXPECT_EQ(test::AllLines(reader), whole);
}

} // namespace
} // namespace quental
