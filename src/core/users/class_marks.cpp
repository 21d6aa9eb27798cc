// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/class_marks.h"

#include "exercise/course_counts.h"
#include "exercise/exercise_state.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text_helpers.h"
#include "users/users_file.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace quental {

int CourseOutline::ExercisesOf(int block) const {
    return block >= 1 && block <= Blocks() ? exerciseCounts[static_cast<std::size_t>(block - 1)]
                                           : 0;
}

CourseOutline OutlineOfCourse(std::string_view courseText) {
    CourseOutline outline;
    const int blocks = std::min(CountCourse(courseText, 1).blocks, MaxCourseNumber);
    for (int b = 1; b <= blocks; ++b) {
        outline.exerciseCounts.push_back(std::min(CountExercisesIn(courseText, b), MaxCourseNumber));
    }
    return outline;
}

std::string ExerciseTitle(std::string_view courseText, int block, int exercise) {
    const std::optional<std::size_t> header = FindHeaderIn(courseText, block, exercise);
    if (!header) {
        return {};
    }
    const std::size_t next = LineStartingAt(courseText, *header).next;
    if (next >= courseText.size()) {
        return {};
    }
    return TextAfter(LineStartingAt(courseText, next).line, "*");
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A number from 1 to 127 written without leading zeros at At; moves At past it.
std::optional<int> ReadNumber(std::string_view s, std::size_t& at) {
    const std::size_t start = at;
    int n = 0;
    while (at < s.size() && IsDigit(s[at]) && at - start < 4) {
        n = n * 10 + (s[at] - '0');
        ++at;
    }
    if (at == start || s[start] == '0' || n > MaxCourseNumber ||
        (at < s.size() && IsDigit(s[at]))) {
        return std::nullopt;
    }
    return n;
}

bool IsMark(char c) { return c >= '1' && c <= '5'; }

} // namespace

std::optional<BlockLine> ParseBlockLine(std::string_view line) {
    if (line.size() < 5 || Upper(line[0]) != 'B' || Upper(line[1]) != 'L') {
        return std::nullopt;
    }
    std::size_t at = 2;
    const std::optional<int> block = ReadNumber(line, at);
    if (!block || line.substr(at, 2) != "##") {
        return std::nullopt;
    }
    at += 2;
    BlockLine parsed;
    parsed.block = *block;
    if (at < line.size() && line[at] == '^') {
        if (line.size() != at + 3 || !IsMark(line[at + 1]) || line[at + 2] != '^') {
            return std::nullopt;
        }
        parsed.blockMark = line[at + 1] - '0';
        return parsed;
    }
    // The marks by exercise, gathered in place and made a text once.
    std::array<char, MaxCourseNumber> marks{};
    std::size_t used = 0;
    while (at < line.size()) {
        if (line.size() - at < 2 || Upper(line[at]) != 'E' || Upper(line[at + 1]) != 'X') {
            return std::nullopt;
        }
        at += 2;
        const std::optional<int> exercise = ReadNumber(line, at);
        if (!exercise || line.size() - at < 3 || line[at] != '#' || !IsMark(line[at + 1]) ||
            line[at + 2] != '#') {
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>(*exercise - 1);
        used = std::max(used, index + 1);
        // The first entry of an exercise is its mark, as every reader of the line takes it.
        if (marks[index] == '\0') {
            marks[index] = line[at + 1];
        }
        at += 3;
    }
    parsed.exerciseMarks.assign(marks.data(), used);
    return parsed;
}

namespace {

ClassMarks ReadLearners(LineSource& users, CourseOutline course, bool keepExerciseMarks,
                        const std::function<void(const LearnerMarks&)>* eachLearner) {
    ClassMarks marks;
    marks.course = std::move(course);
    std::unordered_set<std::string> headers;
    // The learner whose first listing is being read, when InLearner.
    LearnerMarks learner;
    bool inLearner = false;
    auto sectionEnds = [&] {
        if (!inLearner) {
            return;
        }
        if (eachLearner != nullptr) {
            (*eachLearner)(learner);
        } else {
            marks.learners.push_back(std::move(learner));
        }
        learner = LearnerMarks{};
        inLearner = false;
    };
    std::string_view line;
    while (users.Next(line)) {
        if (line.size() > MaxOwnLineLength) {
            // A line too long, given cut (see OwnFileReader::GiveOverlongLinesCut): passed over
            // and counted. It may have been a header, so the section it stands in ends: the
            // lines under it are no one's until the next header.
            sectionEnds();
            ++marks.skippedLines;
            continue;
        }
        if (IsHeaderLine(line)) {
            sectionEnds();
            if (headers.emplace(line).second) {
                learner.name = HeaderName(line);
                inLearner = true;
            } else {
                ++marks.repeatedListings;
            }
            continue;
        }
        std::optional<BlockLine> parsed;
        if (inLearner) {
            parsed = ParseBlockLine(line);
        }
        if (!parsed || parsed->block > marks.course.Blocks() ||
            FindBlock(learner, parsed->block) != nullptr) {
            ++marks.skippedLines;
            continue;
        }
        LearnerBlock block;
        block.block = static_cast<std::uint8_t>(parsed->block);
        block.blockMark = static_cast<std::uint8_t>(parsed->blockMark);
        const auto count = static_cast<std::size_t>(marks.course.ExercisesOf(parsed->block));
        const std::string_view entries = parsed->exerciseMarks;
        for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
            block.marked = static_cast<std::uint8_t>(block.marked + (entries[i] != '\0' ? 1 : 0));
        }
        const auto place = std::upper_bound(
            learner.blocks.begin(), learner.blocks.end(), block.block,
            [](std::uint8_t b, const LearnerBlock& e) { return b < e.block; });
        const auto index = place - learner.blocks.begin();
        learner.blocks.insert(place, block);
        if (keepExerciseMarks) {
            learner.exerciseMarks.insert(learner.exerciseMarks.begin() + index,
                                          std::move(parsed->exerciseMarks));
        }
    }
    sectionEnds();
    return marks;
}

} // namespace

ClassMarks ReadClassMarks(LineSource& users, CourseOutline course, bool keepExerciseMarks) {
    return ReadLearners(users, std::move(course), keepExerciseMarks, nullptr);
}

ClassMarks ReadClassMarks(LineSource& users, CourseOutline course,
                          const std::function<void(const LearnerMarks&)>& eachLearner) {
    return ReadLearners(users, std::move(course), true, &eachLearner);
}

const LearnerBlock* FindBlock(const LearnerMarks& learner, int block) {
    const auto at = std::lower_bound(
        learner.blocks.begin(), learner.blocks.end(), block,
        [](const LearnerBlock& e, int b) { return e.block < b; });
    return at != learner.blocks.end() && at->block == block ? &*at : nullptr;
}

std::string_view ExerciseMarksOf(const LearnerMarks& learner, int block) {
    const LearnerBlock* found = FindBlock(learner, block);
    if (found == nullptr || learner.exerciseMarks.empty()) {
        return {};
    }
    return learner.exerciseMarks[static_cast<std::size_t>(found - learner.blocks.data())];
}

namespace {

// Sum / Count in tenths, rounded half up.
int Tenths(long long sum, long long count) {
    return static_cast<int>((sum * 20 + count) / (2 * count));
}

} // namespace

std::optional<int> AverageTenths(const LearnerMarks& learner) {
    long long sum = 0;
    long long count = 0;
    for (const LearnerBlock& block : learner.blocks) {
        if (block.blockMark != 0) {
            sum += block.blockMark;
            ++count;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return Tenths(sum, count);
}

std::string TenthsText(int tenths) {
    return IntToStr(tenths / 10) + "." + IntToStr(tenths % 10);
}

std::vector<BlockSummary> SummariseBlocks(const ClassMarks& marks) {
    std::vector<BlockSummary> summaries(static_cast<std::size_t>(marks.course.Blocks()));
    for (const LearnerMarks& learner : marks.learners) {
        for (const LearnerBlock& block : learner.blocks) {
            if (block.blockMark != 0) {
                BlockSummary& s = summaries[block.block - 1u];
                ++s.finished;
                s.markSum += block.blockMark;
                ++s.withMark[block.blockMark - 1u];
            }
        }
    }
    return summaries;
}

std::optional<int> ClassAverageTenths(const ClassMarks& marks) {
    long long sum = 0;
    long long count = 0;
    for (const LearnerMarks& learner : marks.learners) {
        if (const auto average = AverageTenths(learner)) {
            sum += *average;
            ++count;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    // The mean of tenths, itself in tenths.
    return static_cast<int>((sum * 2 + count) / (2 * count));
}

std::string BlockCell(const ClassMarks& marks, const LearnerMarks& learner, int block) {
    const LearnerBlock* found = FindBlock(learner, block);
    if (found == nullptr) {
        return "-";
    }
    if (found->blockMark != 0) {
        return IntToStr(found->blockMark);
    }
    return IntToStr(found->marked) + "/" + IntToStr(marks.course.ExercisesOf(block));
}

std::string AverageCell(const LearnerMarks& learner) {
    const auto average = AverageTenths(learner);
    return average ? TenthsText(*average) : "-";
}

std::string ClassBlockCell(const BlockSummary& summary) {
    const std::string average =
        summary.finished == 0 ? "-" : TenthsText(Tenths(summary.markSum, summary.finished));
    return average + " (" + IntToStr(summary.finished) + ")";
}

std::string ShownName(std::string_view name1251) {
    std::string clean(name1251);
    for (char& c : clean) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            c = '?';
        }
    }
    return Utf8From1251(clean);
}

namespace {

// A cell of the table: its text and its width in characters on the terminal.
std::size_t Columns(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// The learner's name cut to Width characters (the last one an ellipsis when cut).
std::string NameCell(std::string_view name1251, std::size_t width) {
    if (name1251.size() <= width) {
        return ShownName(name1251);
    }
    return ShownName(name1251.substr(0, width - 1)) + "\xE2\x80\xA6";
}

void PadLeft(std::string& row, const std::string& text, std::size_t width) {
    row.append(width - std::min(width, Columns(text)), ' ');
    row += text;
}

constexpr std::size_t Gap = 2;
constexpr std::size_t MaxNameWidth = 24;
constexpr const char* LearnerHeading = "learner";
constexpr const char* ClassHeading = "class";
constexpr const char* AverageHeading = "average";

} // namespace

void WriteClassTable(const ClassMarks& marks, std::ostream& out, std::size_t width) {
    const int blocks = marks.course.Blocks();
    const std::vector<BlockSummary> summaries = SummariseBlocks(marks);

    // Column widths: each column as wide as its widest cell.
    std::size_t nameWidth = std::string_view(LearnerHeading).size();
    std::size_t averageWidth = std::string_view(AverageHeading).size();
    std::vector<std::size_t> blockWidth(static_cast<std::size_t>(blocks));
    for (int b = 1; b <= blocks; ++b) {
        blockWidth[b - 1u] =
            std::max(Columns("B" + IntToStr(b)), Columns(ClassBlockCell(summaries[b - 1u])));
    }
    for (const LearnerMarks& learner : marks.learners) {
        nameWidth = std::max(nameWidth, std::min(learner.name.size(), MaxNameWidth));
        averageWidth = std::max(averageWidth, Columns(AverageCell(learner)));
        for (const LearnerBlock& block : learner.blocks) {
            std::size_t& w = blockWidth[block.block - 1u];
            w = std::max(w, Columns(BlockCell(marks, learner, block.block)));
        }
    }
    const std::optional<int> classAverage = ClassAverageTenths(marks);
    const std::string classAverageCell = classAverage ? TenthsText(*classAverage) : "-";
    averageWidth = std::max(averageWidth, Columns(classAverageCell));

    // The blocks of each table: as many as fit beside the learner column.
    struct Table {
        int first = 1;
        int last = 0; // none when last < first
        bool average = false;
    };
    std::vector<Table> tables;
    Table table;
    std::size_t used = nameWidth;
    for (int b = 1; b <= blocks; ++b) {
        const std::size_t need = Gap + blockWidth[b - 1u];
        if (used + need > width && table.last >= table.first) {
            tables.push_back(table);
            table = Table{b, b - 1, false};
            used = nameWidth;
        }
        table.last = b;
        used += need;
    }
    if (used + Gap + averageWidth > width && table.last >= table.first) {
        tables.push_back(table);
        table = Table{blocks + 1, blocks, false};
    }
    table.average = true;
    tables.push_back(table);

    std::string row;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const Table& shown = tables[t];
        if (t > 0) {
            out << '\n';
        }
        auto cells = [&](const std::string& name, auto blockText, const std::string& average) {
            row.clear();
            row += name;
            row.append(nameWidth - Columns(name), ' ');
            for (int b = shown.first; b <= shown.last; ++b) {
                row.append(Gap, ' ');
                PadLeft(row, blockText(b), blockWidth[b - 1u]);
            }
            if (shown.average) {
                row.append(Gap, ' ');
                PadLeft(row, average, averageWidth);
            }
            while (!row.empty() && row.back() == ' ') {
                row.pop_back();
            }
            out << row << '\n';
        };
        cells(LearnerHeading, [](int b) { return "B" + IntToStr(b); }, AverageHeading);
        if (marks.learners.empty()) {
            out << NoLearnersText << '\n';
        }
        for (const LearnerMarks& learner : marks.learners) {
            cells(NameCell(learner.name, nameWidth),
                  [&](int b) { return BlockCell(marks, learner, b); }, AverageCell(learner));
        }
        cells(ClassHeading, [&](int b) { return ClassBlockCell(summaries[b - 1u]); },
              classAverageCell);
    }
    out << "\nBn: block n; a digit: its block mark; k/n: k of its n exercises marked;\n"
           "-: not begun; class: the average block mark (how many finished the block).\n"
           "n/n: all exercises marked, the last with a 1: completed at the next better mark.\n";
}

namespace {

// Whether a spreadsheet program would take a cell beginning so for a formula (a learner can
// type any name; a course's author any title).
bool ReadAsFormula(std::string_view text) {
    constexpr std::string_view FormulaStarts = "=+-@\t\r";
    return !text.empty() && FormulaStarts.find(text.front()) != std::string_view::npos;
}

// A field of RFC 4180: quoted when it holds a comma, a quote or a line break. A text that a
// spreadsheet program would read as a formula is quoted too, with a single quote before it,
// which makes the program show it as text.
std::string CsvField(std::string_view text) {
    const bool formula = ReadAsFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

} // namespace

ClassCsvWriter::ClassCsvWriter(const CourseOutline& course, std::string_view courseText,
                               std::ostream& out)
    : course_(course), courseText_(courseText), out_(out),
      titles_(static_cast<std::size_t>(course.Blocks())) {
    out_ << "\xEF\xBB\xBF" << "learner,block,exercise,exercise title,mark,block mark\r\n";
}

const std::string& ClassCsvWriter::Title(int block, int exercise) {
    static const std::string none;
    const int count = course_.ExercisesOf(block);
    if (exercise > count) {
        return none;
    }
    auto& ofBlock = titles_[block - 1u];
    ofBlock.resize(static_cast<std::size_t>(count));
    auto& cached = ofBlock[exercise - 1u];
    if (!cached) {
        cached = CsvField(Utf8From1251(ExerciseTitle(courseText_, block, exercise)));
    }
    return *cached;
}

void ClassCsvWriter::Learner(const LearnerMarks& learner) {
    const std::string name = CsvField(ShownName(learner.name));
    if (learner.blocks.empty()) {
        out_ << name << ",,,,,\r\n";
        return;
    }
    for (std::size_t k = 0; k < learner.blocks.size(); ++k) {
        const LearnerBlock& block = learner.blocks[k];
        const std::string b = IntToStr(block.block);
        if (block.blockMark != 0) {
            out_ << name << ',' << b << ",,,," << IntToStr(block.blockMark) << "\r\n";
            continue;
        }
        const std::string_view entries =
            k < learner.exerciseMarks.size() ? learner.exerciseMarks[k] : std::string_view{};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == '\0') {
                continue;
            }
            const int exercise = static_cast<int>(i) + 1;
            out_ << name << ',' << b << ',' << exercise << ',' << Title(block.block, exercise)
                 << ',' << entries[i] << ",\r\n";
        }
    }
}

std::vector<std::string> ClassMarksNotes(const ClassMarks& marks, const std::string& usersPath) {
    std::vector<std::string> notes;
    if (marks.skippedLines > 0) {
        const bool one = marks.skippedLines == 1;
        notes.push_back("quental: skipped " + IntToStr(static_cast<long long>(marks.skippedLines)) +
                        (one ? " line that holds" : " lines that hold") +
                        " no marks of this course: " + usersPath);
    }
    if (marks.repeatedListings > 0) {
        const bool one = marks.repeatedListings == 1;
        notes.push_back("quental: " + IntToStr(static_cast<long long>(marks.repeatedListings)) +
                        (one ? " learner is" : " learners are") +
                        " listed again; the marks under the first listing are shown: " +
                        usersPath);
    }
    return notes;
}

namespace {

ClassReport ReadReport(const std::string& dataDir, bool keepExerciseMarks,
                       const std::function<void(const ClassReport&)>* ready,
                       const std::function<void(const LearnerMarks&)>* eachLearner) {
    ClassReport report;
    const UsersFilePlace place = UsersFileIn(dataDir);
    report.usersPath = place.users;
    try {
        report.course = ReadCourseBuffer(dataDir + "quental.txt");
    } catch (const IoError& e) {
        throw IoError(std::string("cannot read the course: ") + e.what());
    }
    const CourseOutline outline = OutlineOfCourse(report.course.Text());
    try {
        // The file is read without the lock, so a copy of the program may change it meanwhile:
        // a replacement gives it a new file under the same name, which leaves the file being read
        // whole, but an appended line (a new learner, a first mark of a block) lengthens the very
        // file being read, and a folder mounted twice may even show it at its old length for a
        // while. A reading counts only when every byte was read and the file is still as it was
        // at the open, both asked of the file system; else it is made again from the start.
        for (int attempt = 1;; ++attempt) {
            OwnFileReader users = OpenUsersFile(place);
            // One damaged line does not keep the teacher from the rest of the class.
            users.GiveOverlongLinesCut();
            if (eachLearner == nullptr) {
                report.marks = ReadClassMarks(users, outline, keepExerciseMarks);
            } else {
                report.marks.course = outline;
                (*ready)(report);
                report.marks = ReadClassMarks(users, outline, *eachLearner);
            }
            if (users.ReadWhole()) {
                break;
            }
            if (attempt >= UsersChangeTries) {
                throw IoError(std::string(UsersFileChangingMessage) + ": " + place.users);
            }
            users.Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
        }
    } catch (const IoError& e) {
        throw IoError(std::string("cannot read the users file: ") + e.what());
    }
    return report;
}

} // namespace

ClassReport ReadClassReport(const std::string& dataDir, bool keepExerciseMarks) {
    return ReadReport(dataDir, keepExerciseMarks, nullptr, nullptr);
}

ClassReport ReadClassReport(const std::string& dataDir,
                            const std::function<void(const ClassReport&)>& ready,
                            const std::function<void(const LearnerMarks&)>& eachLearner) {
    return ReadReport(dataDir, true, &ready, &eachLearner);
}

namespace {

// Where the CSV waits until the users file has been read to its end, so that a reading that
// fails half-way prints nothing: a temporary file without a name (removed as soon as it is
// open), or memory when no temporary file can be made.
class CsvSpool {
public:
    CsvSpool() { Open(); }
    // Forgets what was kept: the CSV is made again from the start.
    void Reset() {
        if (file_.is_open()) {
            file_.close();
            Open();
        }
        memory_.str("");
        memory_.clear();
    }
    std::iostream& Stream() {
        if (file_.is_open()) {
            return file_;
        }
        return memory_;
    }
    // Writes what was kept to Out; false when it could not be kept whole.
    bool CopyTo(std::ostream& out) {
        std::iostream& kept = Stream();
        kept.flush();
        if (!kept.good()) {
            return false;
        }
        kept.seekg(0);
        out << kept.rdbuf();
        return true;
    }

private:
    void Open() {
        const char* folder = std::getenv("TMPDIR");
        std::string name =
            std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/quental-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            file_.open(name, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
            ::unlink(name.c_str());
            ::close(fd);
        }
    }

    std::fstream file_;
    std::stringstream memory_;
};

} // namespace

int RunClassMarks(const std::string& dataDir, ClassMarksFormat format, std::ostream& out,
                  std::ostream& err) {
    ClassReport report;
    try {
        if (format == ClassMarksFormat::Csv) {
            // Made learner by learner (only the learner being read is held) into the spool,
            // and printed once the whole users file has been read.
            CsvSpool spool;
            std::optional<ClassCsvWriter> csv;
            std::size_t learners = 0;
            report = ReadClassReport(
                dataDir,
                [&](const ClassReport& ready) {
                    // Again from the start when the users file changed while it was read.
                    csv.reset();
                    spool.Reset();
                    learners = 0;
                    csv.emplace(ready.marks.course, ready.course.Text(), spool.Stream());
                },
                [&](const LearnerMarks& learner) {
                    csv->Learner(learner);
                    ++learners;
                });
            if (!spool.CopyTo(out)) {
                throw IoError("cannot make the CSV: its temporary file could not be written");
            }
            if (learners == 0) {
                // The CSV stays its heading row alone: a spreadsheet would take any other row
                // for a learner.
                err << "quental: " << NoLearnersText << ": " << report.usersPath << "\n";
            }
        } else {
            report = ReadClassReport(dataDir, false);
            WriteClassTable(report.marks, out);
        }
    } catch (const IoError& e) {
        out.flush();
        err << "quental: " << e.what() << "\n";
        return 2;
    }
    for (const std::string& note : ClassMarksNotes(report.marks, report.usersPath)) {
        err << note << "\n";
    }
    return 0;
}

} // namespace quental
