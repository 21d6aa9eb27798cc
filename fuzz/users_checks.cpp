// SPDX-License-Identifier: GPL-3.0-or-later
#include "users_checks.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

// The reference and every helper of the program it calls come from the second copy of the
// program's code, whose namespace build.sh names quental_plain.
#define quental quental_plain
#include "../tests/users/users_reference.h"
#include "platform/errors.h"
#undef quental

namespace quental::fuzz {

namespace {

namespace plain = ::quental_plain;
namespace reference = ::quental_plain::reference;

using Lines = std::vector<std::string>;

// A fingerprint of lines as a multiset: equal for the same lines in any order.
std::pair<std::size_t, std::size_t> Fingerprint(const Lines& lines) {
    std::size_t sum = 0;
    std::size_t mixed = 0;
    for (const auto& l : lines) {
        const std::size_t h = std::hash<std::string>{}(l);
        sum += h;
        mixed += h * h + (h >> 7);
    }
    return {sum, mixed};
}

// Whether Erased is Lines without the sections of Header: every other header kept in its
// order, and no line Header left.
bool ErasedOnlyThatHeader(const Lines& lines, const Lines& erased, const std::string& header) {
    if (std::find(erased.begin(), erased.end(), header) != erased.end()) {
        return false;
    }
    const auto nextOther = [&header](Lines::const_iterator it, Lines::const_iterator end) {
        while (it != end && (*it == header || !plain::IsHeaderLine(*it))) {
            ++it;
        }
        return it;
    };
    auto a = nextOther(lines.begin(), lines.end());
    auto b = nextOther(erased.begin(), erased.end());
    while (a != lines.end() && b != erased.end()) {
        if (*a != *b) {
            return false;
        }
        a = nextOther(a + 1, lines.end());
        b = nextOther(b + 1, erased.end());
    }
    return a == lines.end() && b == erased.end();
}

// Whether Out is Lines with at most one line added and only lines after Header and before
// SectionEnd changed.
bool ChangedOnlyTheSection(const Lines& lines, const Lines& out, std::size_t header,
                           std::size_t sectionEnd) {
    if (out.size() < lines.size() || out.size() > lines.size() + 1) {
        return false;
    }
    for (std::size_t i = 0; i <= header; ++i) {
        if (out[i] != lines[i]) {
            return false;
        }
    }
    const std::size_t after = lines.size() - sectionEnd;
    for (std::size_t i = 0; i < after; ++i) {
        if (out[out.size() - after + i] != lines[sectionEnd + i]) {
            return false;
        }
    }
    return true;
}

} // namespace

const char* UsersFault(const Lines& lines, const std::string& header, int block, int exercise,
                       char mark, int count, const UsersOutcome& got) {
    if (Fingerprint(got.chosen) != Fingerprint(lines)) {
        return "choosing added or lost a line";
    }
    if (!ErasedOnlyThatHeader(lines, got.erased, header)) {
        return "erasing left the header or changed the other headers";
    }
    const std::string name = plain::HeaderName(header);
    // The learner's own section: from the first line that is the chosen header to the next
    // header. Every line outside it stays where it was.
    std::size_t at = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == header) {
            at = i;
            end = reference::SectionEnd(lines, at);
            break;
        }
    }
    if (!got.conversionError &&
        got.planKind == static_cast<int>(plain::RecordPlan::Kind::Replace) &&
        !ChangedOnlyTheSection(lines, got.newLines, at, end)) {
        return "recording a mark changed a line outside the learner's section";
    }

    // Each result is exactly what the operation as first written gives.
    const plain::ChosenUser chosen = reference::ChooseUserByHeader(lines, header);
    if (got.chosen != chosen.lines || got.lastMark != chosen.lastMark) {
        return "choosing differs from the reference";
    }
    if (got.erased != reference::EraseUserByHeader(lines, header)) {
        return "erasing differs from the reference";
    }
    if (got.report != reference::MarksReportLines(lines, name, block)) {
        return "the report differs from the reference";
    }
    try {
        const plain::RecordPlan plan =
            reference::RecordMarkPlan(lines, header, block, exercise, mark, count);
        if (got.conversionError) {
            return "recording a mark raised ConversionError where the reference did not";
        }
        if (got.planKind != static_cast<int>(plan.kind) || got.newLines != plan.newLines ||
            got.completedBlockMarks != plan.completedBlockMarks ||
            (plan.kind == plain::RecordPlan::Kind::Append &&
             got.appendedLine != plan.appendedLine)) {
            return "the plan of recording a mark differs from the reference";
        }
    } catch (const plain::ConversionError&) {
        if (!got.conversionError) {
            return "recording a mark did not raise ConversionError where the reference did";
        }
    }
    return nullptr;
}

} // namespace quental::fuzz
