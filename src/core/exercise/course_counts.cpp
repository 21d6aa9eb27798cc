// SPDX-License-Identifier: GPL-3.0-or-later
#include "exercise/course_counts.h"

#include "exercise/course_buffer.h"
#include "exercise/course_format.h"
#include "platform/stop.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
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
// counts as an exercise of the block.
struct LineFacts {
    bool hasName = false;
    std::string_view name;
    bool exercise = false;
};

// Goes over the "*" of a line: Block(star) for each one that ends "BLOCK", Number() for each
// that ends "NUMBER" (letters compared folded). Every tag ends in a "*", so the line is looked
// at only where it has one.
template <class OnBlock, class OnNumber>
void ForEachTagStar(std::string_view line, OnBlock onBlock, OnNumber onNumber) {
    for (std::size_t star = 0;; ++star) {
        const auto* at = static_cast<const char*>(
            std::memchr(line.data() + star, '*', line.size() - star));
        if (at == nullptr) {
            return;
        }
        star = static_cast<std::size_t>(at - line.data());
        if (EndsWithFolded(line, star, "BLOCK")) {
            onBlock(star);
        } else if (EndsWithFolded(line, star, "NUMBER")) {
            onNumber();
        }
    }
}

LineFacts FactsOf(std::string_view line, std::string_view blockDigits) {
    LineFacts facts;
    bool number = false;
    bool tag = false;
    ForEachTagStar(
        line,
        [&](std::size_t star) {
            const std::string_view rest = line.substr(star + 1);
            if (!facts.hasName) {
                facts.hasName = true;
                const std::size_t end = rest.find('*');
                // The empty name too is a place in the line (where the name would start).
                facts.name = rest.substr(0, end == std::string_view::npos ? 0 : end);
            }
            // The block tag is "BLOCK*" + digits + "*".
            tag = tag || rest.substr(0, blockDigits.size()) == blockDigits;
        },
        [&] { number = true; });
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

// The distinct block names of a text, each kept as its place in the text: one word of eight
// bytes (offset and length; a name is shorter than a line, so under 256 bytes) in an open
// table that is never more than three quarters full. A name costs 11 to 21 bytes where a set
// of views costs about 50, and no name is allocated on its own.
class NameSet {
public:
    explicit NameSet(std::string_view text) : text_(text), slots_(1024, 0) {}

    void Insert(std::string_view name) {
        if ((count_ + 1) * 4 > slots_.size() * 3) {
            Grow();
        }
        const auto offset = static_cast<std::uint64_t>(name.data() - text_.data());
        const std::uint64_t entry = ((offset + 1) << 8) | name.size();
        for (std::size_t i = Hash(name) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == 0) {
                slots_[i] = entry;
                ++count_;
                return;
            }
            if (NameOf(slots_[i]) == name) {
                return;
            }
        }
    }
    std::size_t Count() const { return count_; }

private:
    std::string_view NameOf(std::uint64_t entry) const {
        return text_.substr((entry >> 8) - 1, entry & 0xFF);
    }
    static std::size_t Hash(std::string_view name) {
        std::uint64_t h = 1469598103934665603ULL; // FNV-1a
        for (char c : name) {
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    void Grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        for (std::uint64_t entry : old) {
            if (entry == 0) {
                continue;
            }
            std::size_t i = Hash(NameOf(entry)) & (slots_.size() - 1);
            while (slots_[i] != 0) {
                i = (i + 1) & (slots_.size() - 1);
            }
            slots_[i] = entry;
        }
    }

    std::string_view text_;
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

// The part of the block tag after "BLOCK*": the number and its closing "*".
std::string BlockDigits(int block) { return BlockTag(block).substr(6); }

// The block numbers a line counts an exercise of: those whose tag "BLOCK*" + number + "*"
// it holds (the number as IntToStr writes it: no sign, no leading zero), when the line also
// holds "NUMBER*"; each number once.
void ExerciseBlocksOf(std::string_view line, std::vector<int>& blocks) {
    blocks.clear();
    bool number = false;
    ForEachTagStar(
        line,
        [&](std::size_t star) {
            std::size_t k = star + 1;
            long long value = 0;
            while (k < line.size() && line[k] >= '0' && line[k] <= '9' && value < KeptBlocks) {
                value = value * 10 + (line[k] - '0');
                ++k;
            }
            const std::size_t digits = k - star - 1;
            const bool canonical = digits > 0 && (digits == 1 || line[star + 1] != '0');
            if (canonical && k < line.size() && line[k] == '*' && value < KeptBlocks &&
                std::find(blocks.begin(), blocks.end(), static_cast<int>(value)) ==
                    blocks.end()) {
                blocks.push_back(static_cast<int>(value));
            }
        },
        [&] { number = true; });
    if (!number) {
        blocks.clear();
    }
}

} // namespace

CourseTally TallyCourse(std::string_view text, const std::stop_token& stop) {
    NameSet seen(text);
    CourseTally tally;
    std::vector<int> blocks;
    std::size_t lines = 0;
    ForEachLine(text, [&](std::string_view line) {
        if ((++lines & 0xFFF) == 0) {
            StopIfAsked(stop);
        }
        const LineFacts facts = FactsOf(line, "*");
        if (facts.hasName) {
            seen.Insert(facts.name);
        }
        ExerciseBlocksOf(line, blocks);
        for (const int b : blocks) {
            if (static_cast<std::size_t>(b) >= tally.exercises.size()) {
                tally.exercises.resize(static_cast<std::size_t>(b) + 1, 0);
            }
            ++tally.exercises[static_cast<std::size_t>(b)];
        }
    });
    tally.blocks = static_cast<int>(seen.Count());
    return tally;
}

CountedCourse ChooserCounts::Count(const std::string& path, const std::stop_token& stop) {
    CountedCourse counted;
    counted.path = path;
    counted.stamp = StampOf(path);
    // The course is let go as soon as it is counted: only the counts stay.
    counted.tally = TallyCourse(ReadCourseBuffer(path).Text(), stop);
    return counted;
}

bool ChooserCounts::Current(const std::string& path) const {
    return read_ && path == path_ && StampOf(path) == stamp_;
}

void ChooserCounts::Accept(CountedCourse counted) {
    path_ = std::move(counted.path);
    stamp_ = counted.stamp;
    tally_ = std::move(counted.tally);
    read_ = true;
}

void ChooserCounts::Refresh(const std::string& path) {
    if (Current(path)) {
        return;
    }
    read_ = false;
    tally_ = CourseTally(); // the old counts go before the file is read again
    Accept(Count(path));
}

int ChooserCounts::Blocks(const std::string& path) {
    Refresh(path);
    return tally_.blocks;
}

int ChooserCounts::Exercises(const std::string& path, int block) {
    Refresh(path);
    if (block < 0 || block >= KeptBlocks) {
        return CountExercisesIn(ReadCourseBuffer(path).Text(), block);
    }
    return tally_.ExercisesOf(block);
}

CourseCounts CountCourse(std::string_view text, int block) {
    const std::string digits = BlockDigits(block);
    // The names stay in the text, which outlives the count: nothing is copied.
    NameSet seen(text);
    CourseCounts counts;
    ForEachLine(text, [&](std::string_view line) {
        const LineFacts facts = FactsOf(line, digits);
        if (facts.hasName) {
            seen.Insert(facts.name);
        }
        counts.exercises += facts.exercise ? 1 : 0;
    });
    counts.blocks = static_cast<int>(seen.Count());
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
