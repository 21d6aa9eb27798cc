#include "exercise/course_counts.h"

#include "exercise/course_buffer.h"
#include "exercise/course_format.h"
#include "platform/text.h"

#include <cstring>
#include <unordered_set>

namespace quental {

int CountBlocks(const std::vector<std::string>& lines) {
    // The names seen so far. The list is not bounded, so a name never counts twice however
    // long the list of names grows.
    std::unordered_set<std::string> seen;
    for (const std::string& line : lines) {
        const ShortString upper = UpperAscii(line);
        const std::size_t at = upper.find("BLOCK*");
        if (at == ShortString::npos) {
            continue;
        }
        const std::string_view rest = std::string_view(line).substr(at + 6);
        const std::size_t star = rest.find('*');
        const std::string name(star == std::string_view::npos ? std::string_view{}
                                                              : rest.substr(0, star));
        seen.insert(name);
    }
    return static_cast<int>(seen.size());
}

int CountExercises(const std::vector<std::string>& lines, int block) {
    const ShortString tag = BlockTag(block);
    int count = 0;
    for (const std::string& line : lines) {
        const ShortString upper = UpperAscii(line);
        if (Contains(upper, "NUMBER*") && Contains(upper, tag)) {
            ++count;
        }
    }
    return count;
}

namespace {

bool EndsWithFolded(std::string_view line, std::size_t star, std::string_view upper) {
    if (star < upper.size()) {
        return false;
    }
    for (std::size_t k = 0; k < upper.size(); ++k) {
        char c = line[star - upper.size() + k];
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (c != upper[k]) {
            return false;
        }
    }
    return true;
}

// What one line gives the counts: its block name (after its first "BLOCK*"), and whether it
// counts as an exercise of the block. Every tag ends in a "*", so the line is looked at only
// where it has one.
struct LineFacts {
    bool hasName = false;
    std::string_view name;
    bool exercise = false;
};

LineFacts FactsOf(std::string_view line, std::string_view blockDigits) {
    LineFacts facts;
    bool number = false;
    bool tag = false;
    for (std::size_t star = 0;; ++star) {
        const auto* at = static_cast<const char*>(
            std::memchr(line.data() + star, '*', line.size() - star));
        if (at == nullptr) {
            break;
        }
        star = static_cast<std::size_t>(at - line.data());
        if (EndsWithFolded(line, star, "BLOCK")) {
            const std::string_view rest = line.substr(star + 1);
            if (!facts.hasName) {
                facts.hasName = true;
                const std::size_t end = rest.find('*');
                facts.name = end == std::string_view::npos ? std::string_view{} : rest.substr(0, end);
            }
            // The block tag is "BLOCK*" + digits + "*".
            tag = tag || rest.substr(0, blockDigits.size()) == blockDigits;
        } else if (EndsWithFolded(line, star, "NUMBER")) {
            number = true;
        }
    }
    facts.exercise = number && tag;
    return facts;
}

template <class Each>
void ForEachLine(std::string_view text, Each each) {
    for (std::size_t start = 0; start < text.size();) {
        const LineAt at = LineStartingAt(text, start);
        each(at.line);
        start = at.next;
    }
}

// The part of the block tag after "BLOCK*": the number and its closing "*".
std::string BlockDigits(int block) { return BlockTag(block).substr(6); }

} // namespace

CourseCounts CountCourse(std::string_view text, int block) {
    const std::string digits = BlockDigits(block);
    // The names are views into the text, which outlives the count: nothing is copied.
    std::unordered_set<std::string_view> seen;
    CourseCounts counts;
    ForEachLine(text, [&](std::string_view line) {
        const LineFacts facts = FactsOf(line, digits);
        if (facts.hasName) {
            seen.insert(facts.name);
        }
        counts.exercises += facts.exercise ? 1 : 0;
    });
    counts.blocks = static_cast<int>(seen.size());
    return counts;
}

int CountExercisesIn(std::string_view text, int block) {
    const std::string digits = BlockDigits(block);
    int count = 0;
    ForEachLine(text, [&](std::string_view line) {
        count += FactsOf(line, digits).exercise ? 1 : 0;
    });
    return count;
}

} // namespace quental
