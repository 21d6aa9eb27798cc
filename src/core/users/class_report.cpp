// SPDX-License-Identifier: GPL-3.0-or-later
#include "users/class_report.h"

#include "platform/codepage.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

namespace quental {
namespace {

// Indices into the font list that WriteClassReport hands to PdfDocument, regular first and bold
// second; Face maps them back to the matching PdfFont.
constexpr std::size_t Regular = 0;
constexpr std::size_t Bold = 1;
// Put into BlockRow's chart row for each exercise without an entry, so the row keeps one character
// per exercise column.
constexpr unsigned char NotMarked = 0x96; // the en dash of code page 1251

// Converts millimetres to PDF points at 72 points per 25.4 mm, so Mm(25.4) is 72 and Mm(15) is
// about 42.5.
constexpr double Mm(double mm) {
    return mm * 72 / 25.4;
}

// A name as the report shows it: its bytes of code page 1251, control characters as "?".
std::string Shown(std::string_view name1251) {
    // Only bytes below 0x20 and the byte 0x7F change. Bytes from 0x80 up stay as the code page
    // 1251 letters they are, so "A\tB" becomes "A?B".
    std::string shown(name1251);
    for (char& c : shown) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

// A UTF-8 text (a folder's name) in code page 1251, "?" for what the code page lacks.
std::string From8(std::string_view utf8) {
    std::string text;
    // An undecodable byte (length 0) gives one "?" and moves on by one byte, so the loop always
    // advances. A decoded character that the code page lacks also gives "?". The result then goes
    // through Shown, so control characters become "?" too.
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = NextUtf8(utf8, i);
        if (c.length == 0) {
            text += '?';
            ++i;
            continue;
        }
        text += To1251(c.c).value_or('?');
        i += c.length;
    }
    return Shown(text);
}

// Draws the report top-down with a cursor y_ measured from the written area's top; Text and
// TextRight add Left and Top to reach page coordinates. Each drawing step first asks Room for its
// height, which starts a new page when needed. continued_ lets a new page repeat the heading of
// the learner being drawn.
class ReportLayout {
public:
    ReportLayout(PdfDocument& pdf, const ReportFonts& fonts) : pdf_(pdf), fonts_(fonts) {}

    // Any index other than Bold gives the regular face.
    const PdfFont& Face(std::size_t font) const { return font == Bold ? fonts_.bold : fonts_.regular; }
    double Height(std::size_t font, double size) const { return Face(font).Height(size); }

    // y_ is reset before the heading is drawn, so the Room call inside Line sees y_ as 0 and
    // cannot start yet another page. The page number is written straight in page coordinates,
    // centred under the written area, with its baseline at Top + Bottom + Mm(6), which is 14 mm
    // above the page's bottom edge.
    void NewPage() {
        pdf_.NewPage();
        y_ = 0;
        const std::string number = "page " + IntToStr(pdf_.Pages());
        pdf_.Text(Regular, 8, Left + (Width - fonts_.regular.Width(number, 8)) / 2,
                  Top + Bottom + Mm(6), number);
        if (!continued_.empty()) {
            Line(continued_ + " (continued)", Bold, 12, Mm(1));
        }
    }
    // Starts a new page unless Height still fits on this one.
    void Room(double height) {
        // The y_ > 0 test keeps a piece taller than the whole area from asking for page after
        // page; on a fresh page it is drawn anyway.
        if (y_ + height > Bottom && y_ > 0) {
            NewPage();
        }
    }
    // Text at (X, Y) of the page's written area, Y its baseline.
    void Text(std::size_t font, double size, double x, double y, std::string_view text,
              double spacing = 0) {
        pdf_.Text(font, size, Left + x, Top + y, text, spacing);
    }
    void TextRight(std::size_t font, double size, double x, double y, std::string_view text) {
        pdf_.TextRight(font, size, Left + x, Top + y, text);
    }
    // A line of text at the left, moving down by its height.
    void Line(std::string_view text, std::size_t font, double size, double after = 0) {
        // Room comes before drawing, so a line never splits across the page's bottom. The baseline
        // sits one ascent below the cursor.
        const double height = Height(font, size);
        Room(height);
        Text(font, size, 0, y_ + Face(font).Ascent(size), text);
        y_ += height + after;
    }
    // Words run on over as many lines as they need.
    void Paragraph(const std::vector<std::string>& words, std::size_t font, double size) {
        // Fills each line greedily, adding a word while the line stays within Width. A word wider
        // than Width on its own still gets a line to itself, since a word is only moved down when
        // the line before it is not empty.
        std::string line;
        for (const std::string& word : words) {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && Face(font).Width(longer, size) > Width) {
                Line(line, font, size);
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.empty()) {
            Line(line, font, size);
        }
    }

    void ClassChart(const ClassMarks& marks);
    void ClassTable(const ClassMarks& marks);
    void LearnerSection(const ClassMarks& marks, const LearnerMarks& learner);

    static constexpr double Left = Mm(15);
    static constexpr double Top = Mm(15);
    static constexpr double Width = PdfDocument::PageWidth - 2 * Mm(15);
    // The written area's bottom, above the page number.
    static constexpr double Bottom = PdfDocument::PageHeight - Mm(15) - Mm(12) - Mm(8);

    double y_ = 0; // from the written area's top

private:
    void BlockRow(const ClassMarks& marks, const LearnerMarks& learner, const LearnerBlock& block);

    PdfDocument& pdf_;
    const ReportFonts& fonts_;
    std::string continued_; // the learner whose section is being drawn
};

// For every block, draws five bars for block marks 1 to 5, six blocks per row. Bar heights are
// scaled to the largest count over all blocks and marks.
void ReportLayout::ClassChart(const ClassMarks& marks) {
    const int blocks = marks.course.Blocks();
    if (blocks == 0) {
        return;
    }
    const std::vector<BlockSummary> summaries = SummariseBlocks(marks);
    // most starts at 1, so the bar height never divides by zero. A class where nobody finished
    // anything draws counts of 0 with no bars.
    int most = 1;
    for (const BlockSummary& s : summaries) {
        for (const int n : s.withMark) {
            most = std::max(most, n);
        }
    }
    constexpr double Small = 7.5;
    const double smallHeight = Height(Regular, Small);
    const double barsHeight = Mm(32);
    const double chartHeight = barsHeight + smallHeight * 3 + Mm(4);
    // Reserving room for the heading together with one chart row keeps the heading from being left
    // alone at a page's foot.
    Room(Height(Bold, 11) + chartHeight);
    Line("How many learners have each block mark, per block", Bold, 11);
    Line("Each bar: the learners who finished the block with that mark (printed under the bar); "
         "the count stands above it.",
         Regular, 8, Mm(2));
    constexpr int PerRow = 6;
    for (int first = 1; first <= blocks; first += PerRow) {
        const int last = std::min(blocks, first + PerRow - 1);
        Room(chartHeight);
        const double groupWidth = Width / PerRow;
        // Each group is Width / 6 wide and loses 3 mm on either side; what remains is split into
        // five bars.
        const double barWidth = (groupWidth - Mm(6)) / 5;
        const double top = y_ + smallHeight + Mm(1);
        const double base = top + barsHeight;
        for (int b = first; b <= last; ++b) {
            const BlockSummary& s = summaries[b - 1u];
            const double left = (b - first) * groupWidth + Mm(3);
            for (int mark = 1; mark <= 5; ++mark) {
                const int count = s.withMark[mark - 1u];
                const double x = left + (mark - 1) * barWidth;
                // Heights are proportional to most: with most at 8, a count of 2 gives a bar of 8
                // mm out of 32 mm.
                const double h = barsHeight * count / most;
                if (count > 0) {
                    pdf_.Bar(Left + x + Mm(0.4), Top + base - h, barWidth - Mm(0.8), h, mark);
                }
                const std::string n = IntToStr(count);
                // The count sits just above its bar's top, or on the base line for 0. The mark's
                // digit sits just below the base line.
                Text(Regular, Small, x + (barWidth - fonts_.regular.Width(n, Small)) / 2,
                     base - h - fonts_.regular.Descent(Small) - Mm(0.6), n);
                const std::string digit = IntToStr(mark);
                Text(Regular, Small, x + (barWidth - fonts_.regular.Width(digit, Small)) / 2,
                     base + fonts_.regular.Ascent(Small) + Mm(0.6), digit);
            }
            pdf_.Line(Left + left, Top + base, Left + left + 5 * barWidth, Top + base, 0.7);
            const std::string label =
                "Block " + IntToStr(b) + " (" + IntToStr(s.finished) + " finished)";
            Text(Bold, 8, left + (5 * barWidth - fonts_.bold.Width(label, 8)) / 2,
                 base + smallHeight + Mm(1) + fonts_.bold.Ascent(8), label);
        }
        // The next row of groups starts below the digits and the block labels, plus some space.
        y_ = base + smallHeight * 2 + Mm(6);
    }
}

// Measures every column with the bold face, even for regular rows, so a column fits its cells in
// either face.
void ReportLayout::ClassTable(const ClassMarks& marks) {
    constexpr double Size = 9;
    const PdfFont& plain = fonts_.regular;
    const PdfFont& bold = fonts_.bold;
    const double pad = Mm(2);
    const double rowHeight = bold.Height(Size) * 1.45;
    const double baselineInRow = (rowHeight + bold.Ascent(Size) - bold.Descent(Size)) / 2;
    const int blocks = marks.course.Blocks();
    const std::vector<BlockSummary> summaries = SummariseBlocks(marks);
    const std::optional<int> classAverage = ClassAverageTenths(marks);
    const std::string classAverageCell = classAverage ? TenthsText(*classAverage) : "-";

    double nameWidth = bold.Width("learner", Size);
    if (marks.learners.empty()) {
        nameWidth = std::max(nameWidth, plain.Width(NoLearnersText, Size));
    }
    for (const LearnerMarks& learner : marks.learners) {
        nameWidth = std::max(nameWidth, bold.Width(Shown(learner.name), Size));
    }
    // Names wider than 55 mm do not widen the column further; row() elides them to fit it.
    nameWidth = std::min(nameWidth, Mm(55)) + 2 * pad;
    std::vector<double> blockWidth(static_cast<std::size_t>(blocks));
    for (int b = 1; b <= blocks; ++b) {
        double w = std::max(bold.Width("B" + IntToStr(b), Size),
                            bold.Width(ClassBlockCell(summaries[b - 1u]), Size));
        blockWidth[b - 1u] = w;
    }
    for (const LearnerMarks& learner : marks.learners) {
        for (const LearnerBlock& block : learner.blocks) {
            // Indexed by the block number, so every learner block is taken to be one of the
            // course's blocks.
            double& w = blockWidth[block.block - 1u];
            w = std::max(w, bold.Width(BlockCell(marks, learner, block.block), Size));
        }
    }
    for (double& w : blockWidth) {
        w += 2 * pad;
    }
    const double averageWidth =
        std::max(bold.Width("average", Size), bold.Width(classAverageCell, Size)) + 2 * pad;

    // The blocks of each table, as many as fit the page's width beside the names.
    std::vector<std::pair<int, int>> chunks;
    int first = 1;
    double used = nameWidth;
    // Splits the blocks greedily into tables, each keeping room for the average column although
    // only the last prints it. For example, with names at 40 pt, Width - averageWidth at 150 pt
    // and blocks of 30 pt each, blocks 1 to 3 reach 130 pt and block 4 would reach 160 pt, so the
    // first table ends at block 3. The b > first test keeps at least one block per table, even one
    // that alone is too wide.
    for (int b = 1; b <= blocks; ++b) {
        if (used + blockWidth[b - 1u] > Width - averageWidth && b > first) {
            chunks.emplace_back(first, b - 1);
            first = b;
            used = nameWidth;
        }
        used += blockWidth[b - 1u];
    }
    // With no blocks this adds (1, 0), giving one table of names and averages only.
    chunks.emplace_back(first, blocks);

    for (std::size_t c = 0; c < chunks.size(); ++c) {
        const auto [from, to] = chunks[c];
        const bool withAverage = c + 1 == chunks.size();
        double right = nameWidth;
        for (int b = from; b <= to; ++b) {
            right += blockWidth[b - 1u];
        }
        right += withAverage ? averageWidth : 0;
        // Draws one row across the table's width: an optional grey fill, the elided name, the
        // block cells right-aligned in their columns, and the average (in the last table only).
        // Heading rows also get rules above and below.
        auto row = [&](const std::string& name, auto cellOf, const std::string& average,
                       bool heading, bool shaded) {
            Room(rowHeight);
            if (shaded) {
                pdf_.FillRect(Left, Top + y_, right, rowHeight, 0.92);
            }
            const std::size_t font = heading ? Bold : Regular;
            const double baseline = y_ + baselineInRow;
            Text(font, Size, pad, baseline, Face(font).Elided(name, Size, nameWidth - 2 * pad));
            double x = nameWidth;
            for (int b = from; b <= to; ++b) {
                x += blockWidth[b - 1u];
                TextRight(font, Size, x - pad, baseline, cellOf(b));
            }
            if (withAverage) {
                TextRight(font, Size, x + averageWidth - pad, baseline, average);
            }
            if (heading) {
                pdf_.Line(Left, Top + y_, Left + right, Top + y_, 0.7);
                pdf_.Line(Left, Top + y_ + rowHeight, Left + right, Top + y_ + rowHeight, 0.7);
            }
            y_ += rowHeight;
        };
        auto headingRow = [&] {
            row("learner", [](int b) { return "B" + IntToStr(b); }, "average", true, false);
        };
        headingRow();
        if (marks.learners.empty()) {
            row(NoLearnersText, [](int) { return std::string(); }, "", false, false);
        }
        bool shaded = false;
        for (const LearnerMarks& learner : marks.learners) {
            // Checked here rather than left to row(), so that a learner row moved to a new page
            // gets the heading row above it again.
            if (y_ + rowHeight > Bottom) {
                NewPage();
                headingRow();
            }
            row(Shown(learner.name), [&](int b) { return BlockCell(marks, learner, b); },
                AverageCell(learner), false, shaded);
            // Rows alternate, starting unshaded after each table's heading.
            shaded = !shaded;
        }
        // The class row uses the bold, ruled style of the heading.
        row("class", [&](int b) { return ClassBlockCell(summaries[b - 1u]); }, classAverageCell,
            true, false);
        y_ += Mm(4);
    }
    Line("Bn: block n; a digit: its block mark; k/n: k of its n exercises marked; -: not begun.",
         Regular, 8);
    Line("class: the average block mark (how many finished the block).", Regular, 8);
    Line("n/n: all exercises marked, the last with a 1: completed at the next better mark.",
         Regular, 8, Mm(6));
}

// The chart of a block begun: rows of at most as many exercises as fit at the narrowest pitch.
constexpr double MarkSize = 7;
constexpr double NumberSize = 5.5;
constexpr double BarsHeight = Mm(7);
// MinPitch, in points, sets how many exercises fit on a chart line; MaxPitch caps the spacing when
// few exercises share a line.
constexpr double MinPitch = 10;
constexpr double MaxPitch = Mm(6);

// Draws one row per begun, uncompleted block. Its counts appear as text at the left, and from 40%
// of the width on, each exercise's mark appears as a digit over a bar, wrapped into lines.
void ReportLayout::BlockRow(const ClassMarks& marks, const LearnerMarks& learner,
                            const LearnerBlock& block) {
    const PdfFont& plain = fonts_.regular;
    const int b = block.block;
    const int count = marks.course.ExercisesOf(b);
    const std::string_view entries = ExerciseMarksOf(learner, b);
    // Entries past the course's count for the block are still shown, so the chart covers whichever
    // of the two is longer.
    const int shown = std::max<int>(count, static_cast<int>(entries.size()));
    std::vector<std::string> lines = {IntToStr(block.marked) + " of " + IntToStr(count) +
                                      " exercises marked"};
    if (count > 0 && block.marked == count) {
        lines.emplace_back("(completed at the next mark above 1)");
    }
    const double textHeight = plain.Height(9);
    const double chartLeft = Width * 0.4;
    const double room = Width - chartLeft;
    // For example, with 300 pt of room, perLine is 30. Then 12 exercises fit on one line at
    // min(Mm(6), 25), about 17 pt apart, while 45 exercises take two lines at 10 pt apart.
    const int perLine = std::max(1, static_cast<int>(room / MinPitch));
    const int chartLines = shown == 0 ? 0 : (shown + perLine - 1) / perLine;
    const double pitch = std::min(MaxPitch, room / std::min(shown == 0 ? 1 : shown, perLine));
    const double markHeight = plain.Height(MarkSize);
    const double numberHeight = plain.Height(NumberSize);
    const double chartLineHeight = markHeight + Mm(0.5) + BarsHeight + numberHeight + Mm(1.5);
    // The row is as tall as its text or its chart lines, whichever is taller, plus 2 mm.
    const double height = std::max(static_cast<double>(lines.size()) * textHeight,
                                   chartLines * chartLineHeight) +
                          Mm(2);
    // The row stays whole on its page.
    Room(height);
    const double top = y_;
    Text(Bold, 9, 0, top + fonts_.bold.Ascent(9), "Block " + IntToStr(b));
    double textY = top;
    for (const std::string& text : lines) {
        Text(Regular, 9, Mm(18), textY + plain.Ascent(9), text);
        textY += textHeight;
    }
    // The advance of the glyph '5' at MarkSize, with font units being thousandths of the size. It
    // serves as the width of each mark character, so the spacing pitch - markAdvance puts the
    // digits one pitch apart.
    const double markAdvance = plain.Advance('5') * MarkSize / 1000;
    for (int line = 0; line < chartLines; ++line) {
        const int from = line * perLine + 1;
        const int to = std::min(shown, from + perLine - 1);
        std::string row;
        for (int i = from; i <= to; ++i) {
            // Positions past the entries, and entries holding '\0', become NotMarked.
            const char mark = static_cast<std::size_t>(i) <= entries.size() ? entries[i - 1u] : '\0';
            row += mark != '\0' ? mark : static_cast<char>(NotMarked);
        }
        // Each chart line lies chartLineHeight below the one before: the marks, a 0.5 mm gap, the
        // bars, then the numbers.
        const double lineTop = top + line * chartLineHeight;
        const double baseline = lineTop + markHeight + Mm(0.5) + BarsHeight;
        // The marks as digits over their bars, one column each.
        Text(Regular, MarkSize, chartLeft + (pitch - markAdvance) / 2,
             lineTop + plain.Ascent(MarkSize), row, pitch - markAdvance);
        pdf_.Bars(Left + chartLeft, Top + baseline, BarsHeight, pitch, row);
        // The base line and the exercises' numbers under it: the same for every learner.
        const std::string key = "exercises " + IntToStr(from) + "-" + IntToStr(to) + " at " +
                                IntToStr(static_cast<long long>(std::lround(pitch * 100)));
        // The key holds the exercise range and the pitch in hundredths of a point, so learners
        // whose lines have the same range and spacing give the same key. Inside, coordinates are
        // relative to the line's left end at the baseline.
        pdf_.Place(key, Left + chartLeft, Top + baseline, [&] {
            pdf_.Line(0, 0, (to - from + 1) * pitch, 0, 0.5);
            for (int i = from; i <= to; ++i) {
                const std::string n = IntToStr(i);
                pdf_.Text(Regular, NumberSize,
                          (i - from) * pitch + (pitch - plain.Width(n, NumberSize)) / 2,
                          plain.Ascent(NumberSize) + Mm(0.4), n);
            }
        });
    }
    // The cursor moves by the height reserved, not by how far the text went.
    y_ = top + height;
}

// Draws a learner's name, average and completed blocks, then one BlockRow per begun block without
// a block mark, then the blocks not begun, with a rule under it all.
void ReportLayout::LearnerSection(const ClassMarks& marks, const LearnerMarks& learner) {
    const int blocks = marks.course.Blocks();
    const std::string name = Shown(learner.name);
    // Reserves room for the name and the first lines below it, so the name does not end a page
    // alone.
    Room(Height(Bold, 12) + Height(Regular, 9) * 2 + Mm(12));
    // Cleared before the name is drawn, so a page break for the name line itself repeats no
    // heading. It is set after the name, so any later break in the section repeats the name with
    // "(continued)".
    continued_.clear();
    Line(name, Bold, 12);
    continued_ = name;
    const auto average = AverageTenths(learner);
    int completed = 0;
    // Each entry is one word for Paragraph, so "block 3: 4," never splits across lines; the comma
    // after the last entry is dropped further down.
    std::vector<std::string> done = {"Completed (block mark):"};
    for (const LearnerBlock& b : learner.blocks) {
        if (b.blockMark != 0) {
            ++completed;
            done.push_back("block " + IntToStr(b.block) + ": " + IntToStr(b.blockMark) + ",");
        }
    }
    // blocks is the course's count, as in "4.5 (2 of 6 blocks completed)".
    Line(average ? "Average of the block marks: " + TenthsText(*average) + " (" +
                       IntToStr(completed) + " of " + IntToStr(blocks) + " blocks completed)"
                 : "No block completed yet",
         Regular, 9, Mm(1));
    if (completed > 0) {
        done.back().pop_back(); // the last comma
        Paragraph(done, Regular, 9);
        y_ += Mm(1);
    }
    std::vector<std::string> notBegun;
    // Blocks with no line are listed as not begun. Completed blocks appear only in the list above,
    // and only the others get a chart row.
    for (int b = 1; b <= blocks; ++b) {
        const LearnerBlock* block = FindBlock(learner, b);
        if (block == nullptr) {
            notBegun.push_back(IntToStr(b) + ",");
        } else if (block->blockMark == 0) {
            BlockRow(marks, learner, *block);
        }
    }
    if (!notBegun.empty()) {
        notBegun.back().pop_back();
        // The heading is a single word for Paragraph, so it stays whole; blocks 2 and 5 read "Not
        // begun: blocks 2, 5".
        notBegun.insert(notBegun.begin(), notBegun.size() == 1 ? "Not begun: block" : "Not begun: blocks");
        Paragraph(notBegun, Regular, 9);
    }
    // Cleared so that page breaks after this section do not repeat this learner's name.
    continued_.clear();
    y_ += Mm(3);
    // Keeps the separating rule from being drawn past a page's bottom.
    Room(Mm(4));
    pdf_.Line(Left, Top + y_, Left + Width, Top + y_, 0.5);
    y_ += Mm(4);
}

} // namespace

// Returns the local date as YYYY-MM-DD; the buffer holds its ten characters and the terminator.
// The text stays empty when localtime_r fails.
std::string TodayIso() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    }
    return text;
}

// Writes the whole report through write and returns its number of pages. It draws a first page
// with the title, the summary line, the chart and the class table, then, from a new page, a
// section per learner when there are any.
int WriteClassReport(const ClassReport& report, const std::string& dataDir,
                     const std::string& date, ReportFonts fonts,
                     const std::function<void(std::string_view)>& write) {
    // This font order fixes the indices Regular (0) and Bold (1).
    PdfDocument pdf({fonts.regular, fonts.bold}, write);
    ReportLayout page(pdf, fonts);
    const ClassMarks& marks = report.marks;
    // The first page is started here, since Room starts none while y_ is 0.
    page.NewPage();
    page.Line("Class marks", Bold, 16, Mm(1));
    page.Line(IntToStr(static_cast<long long>(marks.learners.size())) + " learners, " +
                  IntToStr(marks.course.Blocks()) + " blocks; " + From8(dataDir) + "; " + date,
              Regular, 9, Mm(4));
    // The chart first, so that page 1 holds it whatever the length of the table after it.
    page.ClassChart(marks);
    page.ClassTable(marks);
    if (!marks.learners.empty()) {
        page.NewPage();
        page.Line("Each learner's marks", Bold, 14, Mm(1));
        page.Line("A completed block keeps only its block mark: the users file no longer holds "
                  "its exercise marks.",
                  Regular, 8, Mm(3));
        for (const LearnerMarks& learner : marks.learners) {
            page.LearnerSection(marks, learner);
        }
    }
    pdf.Finish("Class marks", "QUENTAL");
    return pdf.Pages();
}

} // namespace quental
