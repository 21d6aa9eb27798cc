#include "exercise/course_counts.h"

#include "exercise/course_format.h"
#include "platform/text.h"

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

} // namespace quental
