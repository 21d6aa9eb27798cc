#include "checking/course_check.h"

#include "checking/answer_rules.h"
#include "platform/text_helpers.h"
#include "exercise/course_counts.h"
#include "exercise/course_format.h"
#include "exercise/exercise_loader.h"
#include "platform/errors.h"
#include "platform/numbers.h"

#include <algorithm>
#include <map>
#include <memory>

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
        const int blocks = CountBlocks(lines_);
        for (int b = 1; b <= blocks; ++b) {
            const int found = CountExercises(lines_, b);
            for (int e = 1; e <= found; ++e) {
                ++report_.exercises;
                CheckExercise({b, e}, found);
            }
        }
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
    void Add(std::size_t line, ExerciseId id, bool refusal, std::string reason) {
        report_.findings.push_back({line, id.block, id.exercise, refusal, std::move(reason)});
        ++(refusal ? report_.refused : report_.warnings);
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
            Add(v.line, id, true, RefusalReason(v.refusal));
            return;
        }
        const std::size_t header = *v.header;
        const std::string& headerLine = lines_[header];
        try {
            const int screenType = ExerciseTypeForScreen(headerLine);
            if (screenType != st->ExerciseType) {
                Add(header, id, false,
                    "the first two \"#\" hold " + IntToStr(screenType) +
                        ", so the screen is set up for that type, not for type " +
                        IntToStr(st->ExerciseType));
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
    }

    void CheckItem(const SourceItem& source, ExerciseId id, const ExerciseState& st) {
        const int type = st.ExerciseType;
        const ItemLine item = SplitItemLine(source.text);
        const ShortString model = ModelAnswer(item.answer);
        if (TrimSpaces(model).empty()) {
            Add(source.line, id, false, "empty answer list: no model answer after \"-->\"");
        }
        if (type == 4) {
            const std::vector<ShortString> fields = FieldAnswerLists(source.fieldAnswers, st.SubCount);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                if (TrimSpaces(ModelAnswer(fields[k])).empty()) {
                    Add(source.line + 1, id, false,
                        "empty answer list of field " + IntToStr(static_cast<long long>(k) + 2));
                }
            }
        }
        // Each marker with the types that read it.
        struct Marker {
            char c;
            bool read;
        };
        const bool typed = (type >= 1 && type <= 4) || type == 7;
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
                Add(source.line, id, false, "change span \"#p#q#\" missing or not two numbers");
            }
        }
    }

    const CourseText& course_;
    const std::vector<std::string>& lines_;
    std::map<std::size_t, ExerciseId> headers_;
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
