#pragma once
// Helpers shared by the fuzz targets: arbitrary bytes into lines and fields, and the targets'
// own checks. They are built without coverage instrumentation (fuzz_common.cpp), so the fuzzer
// spends its time, and steers its inputs, in the program's code only; the sanitizers still
// watch them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quental::fuzz {

// Splits bytes into lines at LF, dropping a CR before it, as the file reader does; with Cut,
// each line keeps its first 255 characters.
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size, bool cut);

// Splits bytes into fields at the byte 0x01.
std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size);

// Course: the block and exercise numbers that the headers of the file name ("BLOCK*n*" and
// "NUMBER*m*" on one line, any case; numbers kept up to INT_MAX), in file order.
std::vector<std::pair<int, int>> NamedExercises(const std::vector<std::string>& lines);

// Normalisation: the rule-by-rule reference.
std::string ReferenceNormalise(const std::string& text, const std::string& extra);

// Users: a fingerprint of lines as a multiset (equal for the same lines in any order).
std::pair<std::size_t, std::size_t> Fingerprint(const std::vector<std::string>& lines);

// Users: whether Erased is Lines without the sections of Header: every other header kept in
// its order, and no line Header left.
bool ErasedOnlyThatHeader(const std::vector<std::string>& lines,
                          const std::vector<std::string>& erased, const std::string& header);

// Users: the same operations as first written over the whole file (the reference the program's
// passes must match): the chosen file and its last mark, the erased file, the report, the plan.
struct UsersReference {
    std::vector<std::string> chosen;
    bool hasLastMark = false;
    std::string lastMark;
    std::vector<std::string> erased;
    std::vector<std::string> report;
    int planKind = 0; // as RecordPlan::Kind
    std::string appendedLine;
    std::vector<std::string> newLines;
    std::vector<int> completedBlockMarks;
    bool conversionError = false;
    // The user's header line and the end of the section (as the reference finds them).
    std::size_t header = 0;
    std::size_t sectionEnd = 0;
};
UsersReference UsersByReference(const std::vector<std::string>& lines, const std::string& header,
                                int block, int exercise, char mark, int count);

// Users: the index of the first line holding "*" + Name + "*" and the end of its section.
std::pair<std::size_t, std::size_t> OwnSection(const std::vector<std::string>& lines,
                                               const std::string& name);

// Users: whether Out is Lines with at most one line added and only lines after Header and
// before SectionEnd changed.
bool ChangedOnlyTheSection(const std::vector<std::string>& lines,
                           const std::vector<std::string>& out, std::size_t header,
                           std::size_t sectionEnd);

} // namespace quental::fuzz
