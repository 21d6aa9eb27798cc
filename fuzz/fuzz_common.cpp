#include "fuzz_common.h"

#include "../tests/checking/normalise_reference.h"
#include "../tests/users/users_reference.h"
#include "platform/errors.h"
#include "users/users_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

namespace quental::fuzz {

std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size, bool cut) {
    std::vector<std::string> lines;
    const char* p = reinterpret_cast<const char*>(data);
    const char* const end = p + size;
    while (p < end) {
        const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = nl != nullptr ? nl : end;
        std::size_t length = static_cast<std::size_t>(lineEnd - p);
        if (nl != nullptr && length > 0 && p[length - 1] == '\r') {
            --length;
        }
        lines.emplace_back(p, cut ? std::min<std::size_t>(length, 255) : length);
        p = nl != nullptr ? nl + 1 : end;
    }
    return lines;
}

std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 1) {
            fields.emplace_back();
        } else {
            fields.back().push_back(static_cast<char>(data[i]));
        }
    }
    return fields;
}

namespace {

// The number right after Tag (any case) in Line, as far as its digits go; -1 when none.
long long NumberAfter(const std::string& upper, const std::string& tag) {
    const std::size_t at = upper.find(tag);
    if (at == std::string::npos) {
        return -1;
    }
    long long n = 0;
    bool digits = false;
    for (std::size_t i = at + tag.size(); i < upper.size() && upper[i] >= '0' && upper[i] <= '9';
         ++i) {
        n = std::min<long long>(n * 10 + (upper[i] - '0'), INT_MAX);
        digits = true;
    }
    return digits ? n : -1;
}

} // namespace

std::vector<std::pair<int, int>> NamedExercises(const std::vector<std::string>& lines) {
    std::vector<std::pair<int, int>> named;
    std::string upper;
    for (const auto& line : lines) {
        if (line.find('*') == std::string::npos) {
            continue;
        }
        upper = line;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        const long long block = NumberAfter(upper, "BLOCK*");
        const long long exercise = NumberAfter(upper, "NUMBER*");
        if (block >= 0 && exercise >= 0) {
            named.emplace_back(static_cast<int>(block), static_cast<int>(exercise));
        }
    }
    return named;
}

std::string ReferenceNormalise(const std::string& text, const std::string& extra) {
    return reference::NormaliseAnswer(text, extra);
}

std::pair<std::size_t, std::size_t> Fingerprint(const std::vector<std::string>& lines) {
    std::size_t sum = 0;
    std::size_t mixed = 0;
    for (const auto& l : lines) {
        const std::size_t h = std::hash<std::string>{}(l);
        sum += h;
        mixed += h * h + (h >> 7);
    }
    return {sum, mixed};
}

bool ErasedOnlyThatHeader(const std::vector<std::string>& lines,
                          const std::vector<std::string>& erased, const std::string& header) {
    auto others = [&header](const std::vector<std::string>& ls) {
        std::vector<std::string> r;
        for (const auto& l : ls) {
            if (IsHeaderLine(l) && l != header) {
                r.push_back(l);
            }
        }
        return r;
    };
    return std::find(erased.begin(), erased.end(), header) == erased.end() &&
           others(lines) == others(erased);
}

UsersReference UsersByReference(const std::vector<std::string>& lines, const std::string& header,
                                int block, int exercise, char mark, int count) {
    UsersReference r;
    const ChosenUser chosen = reference::ChooseUserByHeader(lines, header);
    r.chosen = chosen.lines;
    r.hasLastMark = chosen.lastMark.has_value();
    r.lastMark = chosen.lastMark.value_or("");
    r.erased = reference::EraseUserByHeader(lines, header);
    const std::string name = HeaderName(header);
    r.report = reference::MarksReportLines(lines, name, block);
    try {
        const RecordPlan plan = reference::RecordMarkPlan(lines, name, block, exercise, mark, count);
        r.planKind = static_cast<int>(plan.kind);
        r.appendedLine = plan.appendedLine;
        r.newLines = plan.newLines;
        r.completedBlockMarks = plan.completedBlockMarks;
    } catch (const ConversionError&) {
        r.conversionError = true;
    }
    if (const auto at = reference::FindUser(lines, name)) {
        r.header = *at;
        r.sectionEnd = reference::SectionEnd(lines, *at);
    }
    return r;
}

std::pair<std::size_t, std::size_t> OwnSection(const std::vector<std::string>& lines,
                                               const std::string& name) {
    const auto at = reference::FindUser(lines, name);
    return at ? std::make_pair(*at, reference::SectionEnd(lines, *at))
              : std::make_pair(std::size_t{0}, std::size_t{0});
}

bool ChangedOnlyTheSection(const std::vector<std::string>& lines,
                           const std::vector<std::string>& out, std::size_t header,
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

} // namespace quental::fuzz
