// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/course_check.h"

#include "checking/answer_rules.h"
#include "checking/normalise.h"
#include "platform/text_helpers.h"
#include "exercise/course_counts.h"
#include "exercise/course_format.h"
#include "exercise/exercise_loader.h"
#include "exercise/words.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace quental {
namespace {

struct ExerciseId {
    int block;
    int exercise;
};

class Checker {
public:
    explicit Checker(const CourseText& course) : course_(course), lines_(course.lines) {}

    CourseReport Run() {
        for (std::size_t k = 0; k < course_.cutLines.size(); ++k) {
            cutRests_[course_.cutLines[k]] = course_.cutRests[k];
        }
        const int blocks = CountBlocks(lines_);
        std::vector<int> empty;
        for (int b = 1; b <= blocks; ++b) {
            const int found = CountExercises(lines_, b);
            if (found == 0) {
                empty.push_back(b);
            }
            for (int e = 1; e <= found; ++e) {
                ++report_.exercises;
                CheckExercise({b, e}, found);
            }
        }
        WarnEmptyBlocks(empty, blocks);
        if (report_.exercises == 0) {
            Add(0, {0, 0}, false, "no exercise: no line holds a block tag \"BLOCK*n*\"");
        }
        for (std::size_t line : course_.cutLines) {
            Add(line, Owner(line), false, "line longer than 255 characters; the rest is cut off");
        }
        std::size_t last = lines_.size();
        for (const UnusableText& u : course_.unusable) {
            if (u.line != last) { // one warning per line
                Add(u.line, Owner(u.line), false,
                    "text outside code page 1251 (" + u.what + ", the first on the line)");
                last = u.line;
            }
        }
        std::stable_sort(report_.findings.begin(), report_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return report_;
    }

private:
    // Counts the refused exercises, each once however many of its lines are refused.
    void Add(std::size_t line, ExerciseId id, bool refusal, std::string reason) {
        report_.findings.push_back({line, id.block, id.exercise, refusal, std::move(reason)});
        if (!refusal) {
            ++report_.warnings;
        } else if (refusedExercises_.insert({id.block, id.exercise}).second) {
            ++report_.refused;
        }
    }

    // The chooser offers the blocks 1 to the number of block names; a block number that no
    // header names holds nothing to open. Each is reported at a line whose block name is not
    // that of a block with exercises (a type-6 end written "*BLOCK*" alone, say).
    void WarnEmptyBlocks(const std::vector<int>& empty, int blocks) {
        if (empty.empty()) {
            return;
        }
        std::set<std::string> named;
        for (int b = 1; b <= blocks; ++b) {
            if (std::find(empty.begin(), empty.end(), b) == empty.end()) {
                named.insert(IntToStr(b));
            }
        }
        std::vector<std::size_t> strays;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const ShortString upper = UpperAscii(lines_[i]);
            const std::size_t at = upper.find("BLOCK*");
            if (at == ShortString::npos) {
                continue;
            }
            const std::string rest = lines_[i].substr(at + 6);
            const std::size_t star = rest.find('*');
            const std::string name = star == std::string::npos ? "" : rest.substr(0, star);
            if (!named.count(name) && seen.insert(name).second) {
                strays.push_back(i);
            }
        }
        for (std::size_t k = 0; k < empty.size(); ++k) {
            const std::size_t line = k < strays.size() ? strays[k] : 0;
            Add(line, Owner(line), false,
                "the chooser offers block " + IntToStr(empty[k]) +
                    ", which holds no exercise: every line with \"BLOCK*\" adds a block name "
                    "(end a type-6 exercise with \"*BLOCK*n*\", n its own block)");
        }
    }

    // The words of a line the 255-character cut shortened, read whole; none when it was not cut.
    std::optional<std::string> WholeLine(std::size_t line) const {
        const auto it = cutRests_.find(line);
        if (it == cutRests_.end()) {
            return std::nullopt;
        }
        return lines_[line] + it->second;
    }

    // The exercise whose header is the last one found at or before the line.
    ExerciseId Owner(std::size_t line) const {
        auto it = headers_.upper_bound(line);
        if (it == headers_.begin()) {
            return {0, 0};
        }
        return std::prev(it)->second;
    }

    void CheckExercise(ExerciseId id, int found) {
        auto st = std::make_unique<ExerciseState>();
        st->CurrentBlock = id.block;
        st->CurrentExercise = id.exercise;
        Validation v;
        try {
            v = ValidateExercise(lines_, *st);
        } catch (const ConversionError& e) {
            const auto header = FindHeader(lines_, id.block, id.exercise);
            Add(header.value_or(0), id, true, e.what());
            return;
        }
        if (v.header) {
            headers_[*v.header] = id;
        }
        if (!v.valid) {
            std::string reason = RefusalReason(v.refusal);
            if (v.refusal == Refusal::UnknownType) {
                reason = "type " + IntToStr(st->ExerciseType) + ": " + reason;
            }
            Add(v.line, id, true, reason);
            return;
        }
        const std::size_t header = *v.header;
        const std::string& headerLine = lines_[header];
        try {
            const int screenType = ExerciseTypeForScreen(headerLine);
            if (screenType != st->ExerciseType) {
                // The exercise would be checked as one type and shown as another.
                Add(header, id, true,
                    "the first two \"#\" hold " + IntToStr(screenType) +
                        ", so the screen would be set up for that type, not for type " +
                        IntToStr(st->ExerciseType) + " (the type tag must hold the first \"#\")");
                return;
            }
        } catch (const ConversionError& e) {
            Add(header, id, true, e.what());
            return;
        }
        if (st->BlockExerciseCount != found) {
            Add(header, id, false,
                "the count (" + IntToStr(st->BlockExerciseCount) + ") differs from the " +
                    IntToStr(found) + " exercises found in block " + IntToStr(id.block));
        }
        for (std::size_t i = header + 1; i < lines_.size(); ++i) {
            if (IsHeaderFor(lines_[i], id.block, id.exercise)) {
                Add(i, id, false,
                    "a second header for this block and exercise (the first is line " +
                        IntToStr(static_cast<long long>(header) + 1) + ") is never reached");
            }
        }
        for (const SourceItem& item :
             ExerciseItemLines(lines_, header, st->HasExample, st->ExerciseType)) {
            CheckItem(item, id, *st);
        }
        if (st->ExerciseType == 6) {
            CheckSections(header, id);
        }
        if (st->ExerciseType == 8) {
            const std::size_t first = ReadScreenText(lines_, header, st->HasExample).nextLine;
            CheckWordLineCounts(SynonymWordLines(lines_, first), first, id);
            for (std::size_t i = first; i < first + 2 && i < lines_.size(); ++i) {
                const auto whole = WholeLine(i);
                if (whole && SplitWords(*whole) != SplitWords(lines_[i])) {
                    Add(i, id, true,
                        "word line longer than 255 characters: the cut would change its words");
                }
            }
        }
    }

    // Each section as HINT writes it into the memo must pass the memo check.
    void CheckSections(std::size_t header, ExerciseId id) {
        const auto sections = SectionItemLines(lines_, header);
        for (std::size_t k = 0; k < sections.size(); ++k) {
            if (sections[k].empty()) {
                continue;
            }
            std::vector<MemoPiece> pieces;
            std::vector<ShortString> models;
            std::vector<ShortString> extras;
            for (const SourceItem& source : sections[k]) {
                const ItemLine item = SplitItemLine(source.text);
                if (!item.answer.empty() && item.answer[0] >= '0' && item.answer[0] <= '9') {
                    // The loader puts the section's place before the answer: these digits
                    // would join it, and the item would belong to no section on screen.
                    Add(source.line, id, true,
                        "type 6: the answer after \"-->\" starts with a digit");
                    return;
                }
                // As loaded: the section's place in front (it matters to a list without "*").
                models.push_back(ModelAnswer(IntToStr(static_cast<long long>(k) + 1) + item.answer));
                extras.push_back(item.extra);
                pieces.push_back({models.back(), Contains(item.extra, "+")});
            }
            const ShortString switches = JoinedSwitches(extras);
            const MemoCheckResult memo = CheckMemo(SplitLines(JoinMemoLines(pieces)), models, switches);
            // A switch of one item works on the whole section; two items that ask for the two
            // readings of one form get the first.
            for (const auto& [first, second, form, reading] :
                 {std::tuple{"=IS=", "=HAS=", "'s", "is"},
                  std::tuple{"=MANY=", "=MUCH=", "a lot of", "many"}}) {
                bool together = false;
                for (const ShortString& extra : extras) {
                    const ShortString own = JoinedSwitches({extra});
                    together = together || (Contains(own, first) && Contains(own, second));
                }
                if (!together && Contains(switches, first) && Contains(switches, second)) {
                    Add(sections[k].front().line, id, false,
                        "section " + IntToStr(static_cast<long long>(k) + 1) + ": its items ask for both \"" +
                            first + "\" and \"" + second + "\"; in its memo \"" + form +
                            "\" counts as \"" + reading + "\" for all of them");
                }
            }
            if (!memo.right) {
                Add(sections[k].front().line, id, true,
                    "section " + IntToStr(static_cast<long long>(k) + 1) +
                        ": its model answers as HINT writes them are not a right memo "
                        "(a continuation \"+\" must start with a blank)");
            }
        }
    }

    void CheckItem(const SourceItem& source, ExerciseId id, const ExerciseState& st) {
        const int type = st.ExerciseType;
        const ItemLine item = SplitItemLine(source.text);
        const ShortString model = ModelAnswer(item.answer);
        // What HINT puts into the answer box must be a right answer: else the item can only
        // be passed, if at all, by guessing what else its list accepts.
        const bool typed = (type >= 1 && type <= 4) || type == 7;
        if (typed && !IsRightAnswer(item.answer, model, item.extra)) {
            Add(source.line, id, true,
                "the model answer \"" + model + "\" is not accepted by its own answer list");
        } else if (TrimSpaces(model).empty()) {
            Add(source.line, id, false, "empty answer list: no model answer after \"-->\"");
        }
        if (typed) {
            RefuseAnswersComparedAsNothing(item.answer, item.extra, source.line, id, "");
        }
        if (type == 4) {
            const std::vector<ShortString> fields = FieldAnswerLists(source.fieldAnswers, st.SubCount);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const std::string field = IntToStr(static_cast<long long>(k) + 2);
                const ShortString fieldModel = ModelAnswer(fields[k]);
                if (!IsRightAnswer(fields[k], fieldModel, item.extra)) {
                    Add(source.line + 1, id, true,
                        "the model answer \"" + fieldModel + "\" of field " + field +
                            " is not accepted by its own answer list");
                } else if (TrimSpaces(fieldModel).empty()) {
                    Add(source.line + 1, id, false, "empty answer list of field " + field);
                }
                RefuseAnswersComparedAsNothing(fields[k], item.extra, source.line + 1, id,
                                               " of field " + field);
            }
        }
        if (type == 5) {
            // The panels are the words of the answer as read: a cut that changes them shows
            // other panels than the author wrote.
            const auto whole = WholeLine(source.line);
            if (whole && SplitWords(AnswerPart(*whole)) != SplitWords(AnswerPart(source.text))) {
                Add(source.line, id, true,
                    "item line longer than 255 characters: the cut would change its words");
            }
        }
        // Each marker with the types that read it.
        struct Marker {
            char c;
            bool read;
        };
        for (const Marker m : {Marker{'~', typed || type == 5}, Marker{'&', typed},
                               Marker{'%', typed || type == 5}, Marker{'^', type == 4}}) {
            if (m.read && std::count(item.extra.begin(), item.extra.end(), m.c) == 1) {
                const std::string c(1, m.c);
                Add(source.line, id, false,
                    "marker \"" + c + "\" without its closing \"" + c + "\"");
            }
        }
        if (type == 3 || type == 6 || type == 7) {
            try {
                const ChangeSpan span = ReadChangeSpan(item.extra);
                const int length = static_cast<int>(model.size());
                if (span.a < 1 || span.b < span.a || span.b > length + 1) {
                    Add(source.line, id, false,
                        "change span #" + IntToStr(span.a) + "#" + IntToStr(span.b) +
                            "# lies outside the model answer (" + IntToStr(length) +
                            " characters)");
                }
            } catch (const ConversionError&) {
                // The record line of a right answer reads the span: the learner would meet an
                // error message and could never finish the exercise.
                Add(source.line, id, true, "change span \"#p#q#\" missing or not two numbers");
            }
        }
    }

    // An answer that normalisation leaves empty (figures, punctuation) equals every other such
    // answer: "12:00" would be as right as "7:45". One is refused, with its list's place.
    void RefuseAnswersComparedAsNothing(const std::string& list, const std::string& extra,
                                        std::size_t line, ExerciseId id, const std::string& of) {
        for (const ShortString& alternative : AnswerAlternatives(list)) {
            if (!TrimSpaces(alternative).empty() && NormaliseAnswer(alternative, extra).empty()) {
                Add(line, id, true,
                    "the answer \"" + alternative + "\"" + of +
                        " is compared as nothing, since digits and punctuation are not "
                        "compared: any answer of figures would be right (write it in words)");
                return;
            }
        }
    }

    // Type 8 pairs the k-th panel of the first word line with the k-th of the second, so the
    // lines must make as many panels. A blank-separated word that makes more or fewer than one
    // panel (a hyphen or a digit splits a word, punctuation alone makes none) is named.
    void CheckWordLineCounts(const std::vector<std::string>& wordLines, std::size_t first,
                             ExerciseId id) {
        if (wordLines.size() < 2) {
            return;
        }
        const std::size_t counts[2] = {SplitWords(wordLines[0]).size(),
                                       SplitWords(wordLines[1]).size()};
        if (counts[0] == counts[1]) {
            return;
        }
        std::string reason = "type 8: the word lines make " + IntToStr(counts[0]) + " and " +
                             IntToStr(counts[1]) + " panels, and each panel needs its partner";
        std::size_t line = first + 1;
        for (std::size_t k = 0; k < 2 && line == first + 1; ++k) {
            const std::string& text = wordLines[k];
            for (std::size_t start = 0; start < text.size();) {
                const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
                const std::string word = text.substr(start, end - start);
                start = end + 1;
                const std::size_t panels = SplitWords(word).size();
                if (!word.empty() && panels != 1) {
                    reason += ": \"" + word + "\" makes " + IntToStr(panels) +
                              " panels (a panel is a run of letters, \"'\" and \"_\"; \"_\" "
                              "joins words into one panel)";
                    line = first + k;
                    break;
                }
            }
        }
        Add(line, id, true, reason);
    }

    // The answer of an item line as the loader takes it: after the first "-->" of the text
    // before the first "$", uncut.
    static std::string AnswerPart(const std::string& line) {
        const std::string before = line.substr(0, line.find('$'));
        const std::size_t arrow = before.find("-->");
        return arrow == std::string::npos ? std::string() : before.substr(arrow + 3);
    }

    const CourseText& course_;
    const std::vector<std::string>& lines_;
    std::map<std::size_t, ExerciseId> headers_;
    std::map<std::size_t, std::string> cutRests_;
    std::set<std::pair<int, int>> refusedExercises_;
    CourseReport report_;
};

} // namespace

CourseReport CheckCourse(const CourseText& course) { return Checker(course).Run(); }

std::string FormatReport(const std::string& fileName, const CourseText& course,
                         const CourseReport& report) {
    std::string out;
    for (const Finding& f : report.findings) {
        out += fileName + ":" + IntToStr(static_cast<long long>(f.line) + 1) + ": ";
        if (f.block > 0) {
            out += "block " + IntToStr(f.block) + " exercise " + IntToStr(f.exercise) + ": ";
        }
        out += (f.refusal ? "refused: " : "warning: ") + f.reason + "\n";
    }
    out += fileName + ": read as " + EncodingName(course.encoding) + "\n";
    out += IntToStr(report.exercises) + " exercises, " + IntToStr(report.refused) +
           " refused, " + IntToStr(report.warnings) + " warnings\n";
    return out;
}

} // namespace quental
