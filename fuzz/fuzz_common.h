#pragma once
// Helpers shared by the fuzz targets: arbitrary bytes into lines and fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quental::fuzz {

// Splits bytes into lines at LF, dropping a CR before it, as the file reader does.
inline std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size, bool cut) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(cut && line.size() > 255 ? line.substr(0, 255) : line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) {
        lines.push_back(cut && line.size() > 255 ? line.substr(0, 255) : line);
    }
    return lines;
}

// Splits bytes into fields at the byte 0x01.
inline std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size) {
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

} // namespace quental::fuzz
