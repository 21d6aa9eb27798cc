#include "session/exercise_session.h"

#include "exercise/course_format.h"

namespace quental {

AnswerOutcome ExerciseSession::Judged(bool right) {
    AnswerOutcome outcome;
    outcome.kind = right ? AnswerOutcome::Kind::Right : AnswerOutcome::Kind::Wrong;
    if (!right) {
        st_.AttemptCount = st_.AttemptCount + 1;
    }
    return outcome;
}

AnswerOutcome ExerciseSession::AnswerItem(std::string_view typed) {
    if (Over()) {
        return {};
    }
    const AnswerOutcome outcome =
        Judged(IsRightAnswer(st_.ItemAnswer[st_.CurrentItem], typed, st_.CurrentExtra()));
    if (outcome.kind == AnswerOutcome::Kind::Wrong) {
        Typed(1);
    }
    return outcome;
}

AnswerOutcome ExerciseSession::AnswerFields(
    std::string_view first, const std::vector<std::pair<int, std::string>>& fields) {
    if (Over()) {
        return {};
    }
    const ShortString extra = st_.CurrentExtra();
    std::vector<int> wrong;
    if (!IsRightAnswer(st_.ItemAnswer[st_.CurrentItem], first, extra)) {
        wrong.push_back(1);
    }
    for (const auto& [k, text] : fields) {
        if (!IsRightAnswer(st_.SubAnswer[k], text, extra)) {
            wrong.push_back(k);
        }
    }
    AnswerOutcome outcome = Judged(wrong.empty());
    for (const int k : wrong) {
        Typed(k);
    }
    outcome.wrongFields = std::move(wrong);
    return outcome;
}

AnswerOutcome ExerciseSession::AnswerWordOrder(const std::vector<PanelPlace>& panels,
                                               bool complete, int nestTop, int nestHeight) {
    if (Over()) {
        return {};
    }
    return Judged(complete && IsWordOrderRight(panels, nestTop, nestHeight));
}

std::vector<std::pair<int, std::string>> ExerciseSession::Hint(const std::vector<int>& fields) {
    std::vector<std::pair<int, std::string>> hint{{1, ModelAnswer(st_.ItemAnswer[st_.CurrentItem])}};
    st_.AnswerHinted = true;
    for (const int k : fields) {
        hint.emplace_back(k, ModelAnswer(st_.SubAnswer[k]));
        st_.FieldHinted[k] = true;
    }
    return hint;
}

void ExerciseSession::Typed(int field) {
    if (field == 1) {
        st_.AnswerHinted = false;
    } else {
        st_.FieldHinted[field] = false;
    }
}

bool ExerciseSession::AnyFieldHinted(const std::vector<int>& fields) const {
    for (const int k : fields) {
        if (st_.FieldHinted[k]) {
            return true;
        }
    }
    return false;
}

bool ExerciseSession::NextItem() {
    st_.AnswerHinted = false;
    for (int k = MinSubField; k <= MaxSubField; ++k) {
        st_.FieldHinted[k] = false;
    }
    st_.CurrentItem = st_.CurrentItem + 1;
    return st_.CurrentItem <= st_.ItemCount;
}

Grade ExerciseSession::Finish() {
    if (st_.ExerciseType == 8) {
        st_.ItemCount = SynonymItemCount(st_.WordPanelCount);
    }
    const bool firstAnswerHinted = st_.ExerciseType == 6 && st_.FirstAnswerHinted;
    return GradeFor(st_.ItemCount, st_.MistakeCount, st_.ExerciseType, firstAnswerHinted,
                    st_.HintUsed);
}

std::vector<std::string> ExerciseSession::RecordResult(const UsersFilePlace& place,
                                                       std::string_view userName,
                                                       char mark) const {
    std::vector<std::string> lines;
    if (userName.empty()) {
        return lines;
    }
    const std::vector<int> blockMarks = RecordMark(place, userName, st_.CurrentBlock,
                                                   st_.CurrentExercise, mark,
                                                   st_.BlockExerciseCount);
    for (const int blockMark : blockMarks) {
        for (std::string& line : RiddleLines(st_.CurrentBlock, blockMark)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

} // namespace quental
