// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/exercise_loader.h"

#include "platform/text_helpers.h"
#include "exercise/course_buffer.h"
#include "exercise/course_format.h"
#include "exercise/words.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <memory>

namespace quental {

// The two structs below stand outside the file's unnamed namespace: ExerciseOpening::Taken,
// which the header names, holds them.

// An item line as read from the file, with its index and the field-answer line of type 4.
struct RawItem {
    std::string line;
    std::string fieldAnswers;
    std::size_t index = 0;
};

// The sections of a type-6 exercise as the loader finds them: the count of sub-exercise lines
// after the header up to the first "*BLOCK*" line, and for each section number from 1 to the
// count, but never beyond MaxSections, the item lines of its first sub-exercise line after the
// header (none when missing). The file is searched once for all the numbers.
struct SectionPlan {
    int count = 0;
    std::vector<std::size_t> lines; // index of each sub-exercise line counted
    std::vector<std::optional<std::vector<RawItem>>> sections; // index = number - 1
    std::vector<std::optional<std::size_t>> firstLines;        // their sub-exercise lines
};

namespace {

bool UpperHas(std::string_view line, std::string_view what) {
    return ContainsIgnoringCase(line, what);
}

// The lines of the course as read into a vector: every reader below works on either these or
// the lines of one buffer read from a header on (LinesFrom).
class VectorLines {
public:
    explicit VectorLines(const std::vector<std::string>& lines) : lines_(lines) {}
    bool Has(std::size_t i) const { return i < lines_.size(); }
    const std::string& At(std::size_t i) const { return lines_[i]; }

private:
    const std::vector<std::string>& lines_;
};

// Reads item lines the way the loader does: `current` starts as the line before `next`;
// each round stops at the end of the file or when `current` (cut before "$" after an item)
// holds "NUMBER*", and otherwise reads the next line. Type 4 takes the line after each item
// line straight as its field answers.
template <class Lines>
std::vector<RawItem> ReadItemLines(Lines& lines, std::size_t next, std::string current,
                                   bool withFieldAnswers) {
    std::vector<RawItem> items;
    while (lines.Has(next) && !UpperHas(current, "NUMBER*")) {
        const std::size_t index = next;
        current = lines.At(next++);
        if (!IsItemLine(current)) {
            continue;
        }
        RawItem item{current, {}, index};
        current = TextBefore(current, "$");
        if (withFieldAnswers && lines.Has(next)) {
            item.fieldAnswers = lines.At(next++);
        }
        items.push_back(std::move(item));
    }
    return items;
}

template <class Lines>
SectionPlan PlanSections(Lines& lines, std::size_t header) {
    SectionPlan plan;
    std::string_view current = "0";
    std::size_t next = header + 1;
    while (!UpperHas(current, "*BLOCK*") && lines.Has(next)) {
        current = lines.At(next++);
        if (UpperHas(current, "SUBNUMBER*")) {
            ++plan.count;
            plan.lines.push_back(next - 1);
        }
    }
    const int planned = std::min(plan.count, MaxSections);
    std::vector<ShortString> tags;
    for (int number = 1; number <= planned; ++number) {
        tags.push_back("SUBNUMBER*" + IntToStr(number) + "*");
    }
    std::vector<std::optional<std::size_t>> firstLine(tags.size());
    std::size_t found = 0;
    for (std::size_t i = header + 1; found < tags.size() && lines.Has(i); ++i) {
        const std::string_view line = lines.At(i);
        if (!UpperHas(line, "SUBNUMBER*")) {
            continue;
        }
        for (std::size_t k = 0; k < tags.size(); ++k) {
            if (!firstLine[k] && UpperHas(line, tags[k])) {
                firstLine[k] = i;
                ++found;
            }
        }
    }
    for (const auto& line : firstLine) {
        std::optional<std::vector<RawItem>> section;
        if (line) {
            // "***" keeps the sub-exercise line itself from ending the section.
            section = ReadItemLines(lines, *line + 1, "***", false);
        }
        plan.sections.push_back(std::move(section));
    }
    plan.firstLines = std::move(firstLine);
    return plan;
}

template <class Lines>
std::string LineOrEmpty(Lines& lines, std::size_t i) {
    return lines.Has(i) ? std::string(lines.At(i)) : std::string{};
}

void ClearItemTables(ExerciseState& st) {
    for (int i = ItemTable::first; i <= ItemTable::last; ++i) {
        st.ItemPrompt[i].clear();
        st.ItemAnswer[i].clear();
        st.ItemExtra[i].clear();
        st.ItemSubAnswers[i].clear();
    }
}

template <class Lines>
std::vector<std::string> SynonymWordLinesOf(Lines& lines, std::size_t nextLine) {
    std::vector<std::string> wordLines;
    for (std::size_t i = nextLine; wordLines.size() < 2 && lines.Has(i); ++i) {
        wordLines.emplace_back(lines.At(i));
    }
    return wordLines;
}

// The limits of the exercise state, checked on an exercise that passed the file's rules: the
// first one broken and the line that breaks it.
struct LimitCheck {
    Refusal refusal = Refusal::None;
    std::size_t line = 0;
};

template <class Lines>
LimitCheck CheckLimits(Lines& lines, std::size_t header, std::size_t next, int type) {
    if (type == 6) {
        const SectionPlan plan = PlanSections(lines, header);
        if (plan.count == 0) {
            return {Refusal::NoSections, header};
        }
        if (plan.count > MaxSections) {
            return {Refusal::TooManySections, plan.lines[MaxSections]};
        }
        // Every section is shown in turn: one missing would end the loading before it (in
        // the shuffled order), and one without items could never be answered.
        for (std::size_t k = 0; k < plan.sections.size(); ++k) {
            if (!plan.sections[k]) {
                return {Refusal::SectionMissing, header};
            }
            if (plan.sections[k]->empty()) {
                return {Refusal::EmptySection, *plan.firstLines[k]};
            }
        }
        std::size_t total = 0;
        for (const auto& section : plan.sections) {
            for (std::size_t k = 0; section && k < section->size(); ++k) {
                if (++total > static_cast<std::size_t>(MaxItems)) {
                    return {Refusal::TooManyItems, (*section)[k].index};
                }
            }
        }
        return {};
    }
    if (type == 8) {
        const std::vector<std::string> wordLines = SynonymWordLinesOf(lines, next);
        const std::size_t first = wordLines.empty() ? 0 : SplitWords(wordLines[0]).size();
        const std::size_t second = wordLines.size() < 2 ? 0 : SplitWords(wordLines[1]).size();
        const std::size_t last = next + (wordLines.empty() ? 0 : wordLines.size() - 1);
        if (first + second > static_cast<std::size_t>(MaxWordPanels)) {
            return {Refusal::TooManyWords, last};
        }
        // A second line that leaves words without partners, or none at all (the file ends
        // after the first), would make an exercise whose check is never right.
        if (second < first) {
            return {Refusal::SecondWordLineShort, last};
        }
        return {};
    }
    const std::vector<RawItem> items =
        ReadItemLines(lines, next, LineOrEmpty(lines, next - 1), type == 4);
    if (items.empty() && ((type >= 1 && type <= 5) || type == 7)) {
        return {Refusal::NoItems, next - 1};
    }
    if (items.size() > static_cast<std::size_t>(MaxItems)) {
        return {Refusal::TooManyItems, items[static_cast<std::size_t>(MaxItems)].index};
    }
    if (type == 5) {
        for (const RawItem& item : items) {
            if (SplitWords(SplitItemLine(item.line).answer).size() >
                static_cast<std::size_t>(MaxWordPanels)) {
                return {Refusal::TooManyWords, item.index};
            }
        }
    }
    return {};
}

// The checks after the header was found at line Cur (ValidateExercise's rules in their order).
template <class Lines>
void ValidateFromHeader(Lines& lines, std::size_t cur, ExerciseState& st, Validation& v) {
    bool valid = false;
    auto refuse = [&](Refusal reason, std::size_t line) {
        valid = false;
        if (v.refusal == Refusal::None) {
            v.refusal = reason;
            v.line = line;
        }
    };
    const std::size_t headerLine = cur;
    const std::string header(lines.At(cur));

    st.ExerciseType = HighestTypeTag(header);
    if (st.ExerciseType > 0) {
        valid = true;
    } else {
        refuse(Refusal::NoTypeTag, cur);
    }
    if (st.ExerciseType > MaxExerciseType) {
        // Recognised by the tag, but no screen is made for it.
        refuse(Refusal::UnknownType, cur);
    }
    const int type = st.ExerciseType;

    if (!HasCountParentheses(header)) {
        refuse(Refusal::NoCountTag, cur);
    } else {
        st.BlockExerciseCount = CountTag(header);
        // A block counted as 0 exercises loads; its block mark is never given.
        if (st.BlockExerciseCount < 0) {
            refuse(Refusal::NegativeCount, cur);
        }
    }
    if (st.CurrentBlock > MaxCourseNumber || st.CurrentExercise > MaxCourseNumber ||
        (HasCountParentheses(header) && st.BlockExerciseCount > MaxCourseNumber)) {
        refuse(Refusal::NumberTooLarge, cur);
    }

    st.SubCount = 0;
    if (type == 7) {
        st.SubCount = StrikeNumber(header);
    }
    if (type == 4) {
        st.SubCount = HighestFieldTag(header);
        if (st.SubCount == 0) {
            refuse(Refusal::NoFieldTag, cur);
        }
    }

    // Reading at the end of the file refuses the exercise and keeps the current line.
    auto readLine = [&] {
        if (!lines.Has(cur + 1)) {
            refuse(Refusal::FileEndsEarly, cur);
        } else {
            ++cur;
        }
    };
    readLine(); // the title
    readLine(); // the line after it
    if (Contains(lines.At(cur), "example*")) {
        st.HasExample = true;
        readLine();
    }
    const std::size_t itemsStart = cur; // the line after the title (or example)
    if (type == 6) {
        if (!UpperHas(lines.At(cur), "SUBNUMBER*")) {
            refuse(Refusal::NoSubExerciseLine, cur);
        }
        readLine();
    }
    if (!IsItemLine(lines.At(cur)) && type != 7 && type != 8) {
        refuse(Refusal::NoItemLine, cur);
    }
    if (type == 7) {
        while (!IsItemLine(lines.At(cur))) {
            if (!lines.Has(cur + 1) || UpperHas(lines.At(cur), "BLOCK")) {
                break;
            }
            v.listLines.emplace_back(lines.At(cur));
            ++cur;
        }
        if (!IsItemLine(lines.At(cur))) {
            refuse(Refusal::ListEndsWithoutItem, cur);
        }
    }
    if (valid) {
        const LimitCheck limit = CheckLimits(lines, headerLine, itemsStart, type);
        if (limit.refusal != Refusal::None) {
            refuse(limit.refusal, limit.line);
        }
    }
    v.valid = valid;
}

template <class Lines>
ScreenText ScreenTextOf(Lines& lines, std::size_t header, bool hasExample) {
    ScreenText text;
    std::size_t next = header + 1;
    text.title = TextAfter(LineOrEmpty(lines, next++), "*");
    text.hasExample = hasExample;
    if (hasExample) {
        text.example = TextAfter(LineOrEmpty(lines, next++), "*");
    }
    text.nextLine = next;
    return text;
}

// Puts the item lines read (at most MaxItems of them) into the item tables and shuffles them
// unless the exercise keeps its order (type 2).
void FillItems(const std::vector<RawItem>& items, ExerciseState& st) {
    st.ItemCount = 0;
    st.CurrentItem = 1;
    st.MistakeCount = 0;
    ClearItemTables(st);
    for (const RawItem& raw : items) {
        if (st.ItemCount >= MaxItems) {
            break;
        }
        const int n = ++st.ItemCount;
        const ItemLine item = SplitItemLine(raw.line);
        st.ItemPrompt[n] = item.prompt;
        st.ItemAnswer[n] = item.answer;
        st.ItemExtra[n] = item.extra;
        st.ItemSubAnswers[n] = raw.fieldAnswers;
    }
    if (st.ExerciseType != 2) {
        ShuffleItems(st);
    }
}

// The item lines LoadItems reads from NextLine on (type 4 with their field answers).
template <class Lines>
std::vector<RawItem> LoadedItemLines(Lines& lines, std::size_t nextLine, bool withFieldAnswers) {
    const std::string before = nextLine > 0 ? LineOrEmpty(lines, nextLine - 1) : std::string{};
    return ReadItemLines(lines, nextLine, before, withFieldAnswers);
}

template <class Lines>
void LoadItemsOf(Lines& lines, std::size_t nextLine, ExerciseState& st) {
    FillItems(LoadedItemLines(lines, nextLine, st.ExerciseType == 4), st);
}

void ClearSections(ExerciseState& st) {
    st.SubExerciseCount = 0;
    st.MistakeCount = 0;
    st.SubItemTotal = 0;
    st.CurrentSubExercise = 1;
    st.CurrentItem = 0;
    ClearItemTables(st);
}

// Puts the sections of the plan into the tables, in an order shuffled with nine exchanges.
void FillSections(const SectionPlan& plan, ExerciseState& st) {
    const int count = std::min(plan.count, MaxSections);

    std::array<int, MaxSections + 1> order{};
    for (int k = 1; k <= count; ++k) {
        order[static_cast<std::size_t>(k)] = k;
    }
    Randomize();
    for (int r = 0; r < 9; ++r) {
        const auto a = static_cast<std::size_t>(Random(count) + 1);
        const auto b = static_cast<std::size_t>(Random(count) + 1);
        std::swap(order[a], order[b]);
    }

    for (int k = 1; k <= count; ++k) {
        const auto& section = plan.sections[static_cast<std::size_t>(order[k] - 1)];
        if (!section) {
            break; // no sub-exercise line for this number: the sections loaded so far are shown
        }
        for (const RawItem& raw : *section) {
            if (st.SubItemTotal >= MaxItems) {
                break;
            }
            const int n = ++st.SubItemTotal;
            const ItemLine item = SplitItemLine(raw.line);
            st.ItemPrompt[n] = item.prompt;
            st.ItemAnswer[n] = CutShort(IntToStr(k) + item.answer);
            st.ItemExtra[n] = item.extra;
        }
        st.SubExerciseCount = k;
    }
}

template <class Lines>
void LoadSectionsOf(Lines& lines, std::size_t header, ExerciseState& st) {
    FillSections(PlanSections(lines, header), st);
}

template <class Lines>
std::vector<SourceItem> ItemLinesOf(Lines& lines, std::size_t header, bool hasExample,
                                    int type) {
    std::vector<RawItem> raw;
    if (type == 6) {
        for (auto& section : PlanSections(lines, header).sections) {
            if (section) {
                raw.insert(raw.end(), section->begin(), section->end());
            }
        }
    } else if (type != 8) {
        const std::size_t next = ScreenTextOf(lines, header, hasExample).nextLine;
        raw = ReadItemLines(lines, next, LineOrEmpty(lines, next - 1), type == 4);
    }
    std::vector<SourceItem> items;
    for (RawItem& item : raw) {
        items.push_back({item.index, std::move(item.line), std::move(item.fieldAnswers)});
    }
    return items;
}

} // namespace

const char* RefusalReason(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        return "";
    case Refusal::NoHeader:
        return "no header line with this block and exercise before the last line of the file";
    case Refusal::NoTypeTag:
        return "no type tag \"type#k#\" with k from 1 to 40";
    case Refusal::NoCountTag:
        return "no count of the block's exercises between \"(\" and \")\"";
    case Refusal::NegativeCount:
        return "the count between \"(\" and \")\" is negative";
    case Refusal::NumberTooLarge:
        return "the block, the exercise or the count is above 127";
    case Refusal::NoFieldTag:
        return "type 4 without a field tag \"sub#k#\" with k from 2 to 6";
    case Refusal::FileEndsEarly:
        return "the file ends before the title, the line after it or the example";
    case Refusal::NoSubExerciseLine:
        return "type 6: the line after the title (or example) lacks \"SUBNUMBER*\"";
    case Refusal::NoItemLine:
        return "the line after the title (or example) is no item line: it lacks \"-->\"";
    case Refusal::ListEndsWithoutItem:
        return "type 7: a line with \"BLOCK\" or the end of the file comes before any item line";
    case Refusal::NoItems:
        return "no item line before the next \"NUMBER*\"";
    case Refusal::TooManyItems:
        return "more than 21 item lines";
    case Refusal::NoSections:
        return "type 6: no section";
    case Refusal::TooManySections:
        return "type 6: more than 10 sections";
    case Refusal::TooManyWords:
        return "more than 40 words";
    case Refusal::SecondWordLineShort:
        return "type 8: the second word line has fewer words than the first (or is missing)";
    case Refusal::SectionMissing:
        return "type 6: the sections are not numbered 1, 2, 3 ... without a gap";
    case Refusal::EmptySection:
        return "type 6: a section without item lines";
    case Refusal::UnknownType:
        return "the type tag names no type from 1 to 8";
    }
    return "";
}

std::optional<std::size_t> FindHeader(const std::vector<std::string>& lines, int block,
                                      int exercise) {
    const ShortString blockTag = BlockTag(block);
    const ShortString exerciseTag = ExerciseTag(exercise);
    // A line is tested only while the file goes on after it.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const ShortString upper = UpperAscii(lines[i]);
        if (Contains(upper, blockTag) && Contains(upper, exerciseTag)) {
            return i;
        }
    }
    return std::nullopt;
}

Validation ValidateExercise(const std::vector<std::string>& lines, ExerciseState& st) {
    Validation v;
    st.HasExample = false;
    v.header = FindHeader(lines, st.CurrentBlock, st.CurrentExercise);
    if (!v.header) {
        // Nothing of another exercise's line is read when the chosen one does not exist.
        v.refusal = Refusal::NoHeader;
        v.line = lines.empty() ? 0 : lines.size() - 1;
        return v;
    }
    VectorLines all(lines);
    ValidateFromHeader(all, *v.header, st, v);
    return v;
}

std::vector<SourceItem> ExerciseItemLines(const std::vector<std::string>& lines,
                                          std::size_t header, bool hasExample, int type) {
    VectorLines all(lines);
    return ItemLinesOf(all, header, hasExample, type);
}

std::vector<std::vector<SourceItem>> SectionItemLines(const std::vector<std::string>& lines,
                                                      std::size_t header) {
    VectorLines all(lines);
    std::vector<std::vector<SourceItem>> sections;
    for (auto& section : PlanSections(all, header).sections) {
        sections.emplace_back();
        for (RawItem& item : section.value_or(std::vector<RawItem>{})) {
            sections.back().push_back({item.index, std::move(item.line), {}});
        }
    }
    return sections;
}

ScreenText ReadScreenText(const std::vector<std::string>& lines, std::size_t header,
                          bool hasExample) {
    VectorLines all(lines);
    return ScreenTextOf(all, header, hasExample);
}

int ExerciseTypeForScreen(const std::string& headerLine) {
    return TypeBetweenHashes(headerLine);
}

void LoadItems(const std::vector<std::string>& lines, std::size_t nextLine, ExerciseState& st) {
    VectorLines all(lines);
    LoadItemsOf(all, nextLine, st);
}

void ShuffleItems(ExerciseState& st) {
    int rounds = 15;
    int pin = 0;
    for (int i = 1; i <= st.ItemCount; ++i) {
        if (Contains(st.ItemExtra[i], "~")) {
            pin = i;
            rounds = 25;
        }
    }
    Randomize();
    for (int r = 0; r < rounds; ++r) {
        int a = Random(st.ItemCount) + 1;
        const int b = Random(st.ItemCount) + 1;
        if ((a <= pin && b >= pin) || (a >= pin && b <= pin)) {
            a = b;
        }
        st.ItemPrompt.Swap(a, b);
        st.ItemAnswer.Swap(a, b);
        st.ItemExtra.Swap(a, b);
        st.ItemSubAnswers.Swap(a, b);
    }
}

void LoadSubExercises(const std::vector<std::string>& lines, ExerciseState& st) {
    ClearSections(st);
    const std::optional<std::size_t> header =
        FindHeader(lines, st.CurrentBlock, st.CurrentExercise);
    if (!header) {
        return;
    }
    VectorLines all(lines);
    LoadSectionsOf(all, *header, st);
}

std::vector<std::string> SynonymWordLines(const std::vector<std::string>& lines,
                                          std::size_t nextLine) {
    VectorLines all(lines);
    return SynonymWordLinesOf(all, nextLine);
}

// ---- One opening on one buffer ----------------------------------------------------------

// What the screen and the loaders take of an opened exercise, read out of the course: the
// header, the heading and example, and what the type the screen is set up for loads.
struct ExerciseOpening::Taken {
    std::string header;
    bool hasExample = false;
    ScreenText screen;
    // The type the screen is laid out for (0 when the header's first "#" holds no number:
    // Screen then raises, and nothing is loaded).
    int type = 0;
    std::vector<RawItem> items;          // types other than 6 and 8
    SectionPlan plan;                    // type 6
    std::vector<std::string> wordLines;  // type 8
};

ExerciseOpening::ExerciseOpening(CourseBuffer course, int block, int exercise,
                                 const std::stop_token& stop)
    : course_(std::move(course)) {
    header_ = FindHeaderIn(course_.Text(), block, exercise, stop);
    if (header_) {
        lines_ = LinesFrom(course_.Text(), *header_);
    }
}

ExerciseOpening::ExerciseOpening() = default;
ExerciseOpening::~ExerciseOpening() = default;
ExerciseOpening::ExerciseOpening(ExerciseOpening&&) noexcept = default;
ExerciseOpening& ExerciseOpening::operator=(ExerciseOpening&&) noexcept = default;

std::size_t ExerciseOpening::LineNumber(std::size_t line) const {
    return *header_ == 0 ? line : line + LineNumberAt(course_.Text(), *header_);
}

Validation ExerciseOpening::Validate(ExerciseState& st) {
    Validation v;
    st.HasExample = false;
    if (!header_) {
        v.refusal = Refusal::NoHeader;
        const std::size_t count = CountLines(course_.Text());
        v.line = count == 0 ? 0 : count - 1;
        return v;
    }
    v.header = 0;
    ValidateFromHeader(lines_, 0, st, v);
    return v;
}

void ExerciseOpening::Take(bool hasExample) {
    if (header_ && !taken_) {
        auto taken = std::make_unique<Taken>();
        taken->header = HeaderLine();
        taken->hasExample = hasExample;
        taken->screen = ScreenTextOf(lines_, 0, hasExample);
        try {
            taken->type = ExerciseTypeForScreen(taken->header);
        } catch (const ConversionError&) {
            taken->type = 0;
        }
        const std::size_t next = taken->screen.nextLine;
        if (taken->type == 6) {
            taken->plan = PlanSections(lines_, 0);
        } else if (taken->type == 8) {
            taken->wordLines = SynonymWordLinesOf(lines_, next);
        } else if (taken->type != 0) {
            taken->items = LoadedItemLines(lines_, next, taken->type == 4);
            if (taken->items.size() > static_cast<std::size_t>(MaxItems)) {
                taken->items.resize(static_cast<std::size_t>(MaxItems)); // never loaded
            }
        }
        taken_ = std::move(taken);
    }
    lines_ = LinesFrom();
    course_ = CourseBuffer();
}

std::string ExerciseOpening::HeaderLine() {
    if (taken_) {
        return taken_->header;
    }
    return header_ && lines_.Has(0) ? std::string(lines_.At(0)) : std::string{};
}

ScreenText ExerciseOpening::Screen(bool hasExample) {
    if (taken_ && taken_->hasExample == hasExample) {
        return taken_->screen;
    }
    return header_ && !taken_ ? ScreenTextOf(lines_, 0, hasExample) : ScreenText{};
}

std::vector<SourceItem> ExerciseOpening::ItemLines(bool hasExample, int type) {
    return header_ ? ItemLinesOf(lines_, 0, hasExample, type) : std::vector<SourceItem>{};
}

void ExerciseOpening::LoadItems(std::size_t nextLine, ExerciseState& st) {
    if (taken_) {
        FillItems(taken_->type == st.ExerciseType && taken_->type != 6 && taken_->type != 8
                      ? taken_->items
                      : std::vector<RawItem>{},
                  st);
        return;
    }
    if (!header_) {
        // Nothing read: the tables are emptied as the loader does on an empty file.
        std::vector<std::string> none;
        quental::LoadItems(none, 0, st);
        return;
    }
    LoadItemsOf(lines_, nextLine, st);
}

void ExerciseOpening::LoadSubExercises(ExerciseState& st) {
    ClearSections(st);
    if (taken_) {
        if (taken_->type == 6) {
            FillSections(taken_->plan, st);
        }
        return;
    }
    if (header_) {
        LoadSectionsOf(lines_, 0, st);
    }
}

std::vector<std::string> ExerciseOpening::SynonymWordLines(std::size_t nextLine) {
    if (taken_) {
        return taken_->type == 8 ? taken_->wordLines : std::vector<std::string>{};
    }
    return header_ ? SynonymWordLinesOf(lines_, nextLine) : std::vector<std::string>{};
}

} // namespace quental
