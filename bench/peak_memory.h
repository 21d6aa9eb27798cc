// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resident memory of the bench's own process, for the cases that measure memory: the peak
// is started anew from what is resident now (/proc/self/clear_refs) and read after the case
// (VmHWM of /proc/self/status).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quental {

// A value in kB of /proc/self/status ("VmRSS:", "VmHWM:"), in MB.
inline double StatusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key)) {
            return std::stod(line.substr(key.size())) / 1024.0;
        }
    }
    return 0;
}

// From its making to Report: the peak starts from what is resident at the making; Report
// puts into the case's counters what was resident then (base_MB), the peak since (peak_MB)
// and what is resident now (after_MB).
class PeakSpan {
public:
    PeakSpan() {
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = StatusMegabytes("VmRSS:");
    }
    void Report(benchmark::State& state) const {
        state.counters["base_MB"] = base_;
        state.counters["peak_MB"] = StatusMegabytes("VmHWM:");
        state.counters["after_MB"] = StatusMegabytes("VmRSS:");
    }

private:
    double base_ = 0;
};

// Runs the case's loop inside a PeakSpan.
template <typename Work> void MeasurePeak(benchmark::State& state, Work work) {
    const PeakSpan span;
    for (auto _ : state) {
        work();
    }
    span.Report(state);
}

// The size of a file in MiB.
inline double FileMegabytes(const std::string& path) {
    return static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}

} // namespace quental
