// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page quental(1) against the program's own "quental --help": the same options,
// every usage form in the synopsis, the same version. The page is written by hand, so a new
// option in --help without its entry in the page (or the other way round) fails here.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace quental {
namespace {

std::string ProgramOutput(const std::string& args) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") +
                                QUENTAL_PROGRAM + "' " + args + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out;
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The help text: usage forms ("Usage: quental ..." and the lines under it) and option entries
// (a line indented by two spaces; the entry runs up to the gap before its description).
struct HelpText {
    std::vector<std::string> usage;
    std::vector<std::string> options;
};

HelpText ReadHelp(const std::string& text) {
    HelpText help;
    bool inUsage = false;
    for (const std::string& line : SplitLines(text)) {
        if (line.rfind("Usage: ", 0) == 0) {
            help.usage.push_back(Trim(line.substr(7)));
            inUsage = true;
        } else if (inUsage && Trim(line).rfind("quental", 0) == 0) {
            help.usage.push_back(Trim(line));
        } else {
            inUsage = false;
            if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
                const auto gap = line.find("  ", 2);
                help.options.push_back(line.substr(2, gap == std::string::npos ? gap : gap - 2));
            }
        }
    }
    return help;
}

// The words of a macro line: separated by spaces, a double-quoted word may hold spaces.
std::vector<std::string> MacroArguments(const std::string& rest) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == ' ') {
            ++i;
        } else if (rest[i] == '"') {
            const auto end = rest.find('"', i + 1);
            words.push_back(rest.substr(i + 1, end == std::string::npos ? end : end - i - 1));
            i = end == std::string::npos ? rest.size() : end + 1;
        } else {
            const auto end = rest.find(' ', i);
            words.push_back(rest.substr(i, end == std::string::npos ? end : end - i));
            i = end == std::string::npos ? rest.size() : end;
        }
    }
    return words;
}

// What a roff line shows as plain text: font macros and escapes taken away. .B and .I join
// their words with spaces; the alternating ones (.BR, .IR, .RI, ...) join them without.
std::string PlainText(const std::string& line) {
    std::string text = line;
    if (!line.empty() && line[0] == '.') {
        const auto space = line.find(' ');
        const std::string macro = line.substr(1, space == std::string::npos ? space : space - 1);
        const std::vector<std::string> words =
            MacroArguments(space == std::string::npos ? "" : line.substr(space + 1));
        const std::string separator = macro.size() == 1 ? " " : "";
        text.clear();
        for (std::size_t i = 0; i < words.size(); ++i) {
            text += (i > 0 ? separator : "") + words[i];
        }
    }
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char e = text[++i];
        if (e == 'f') {
            ++i; // \fB, \fI, \fR, \fP
        } else if (e == '-' || e == ' ') {
            plain += e;
        } else if (e == 'e') {
            plain += '\\';
        } // \& and the like show nothing
    }
    return plain;
}

// The manual page: its version (third field of .TH), the synopsis' forms (ended by .br) and
// the tags of the .TP entries under OPTIONS.
struct ManualPage {
    std::string version;
    std::vector<std::string> synopsis;
    std::vector<std::string> options;
};

ManualPage ReadManualPage(const std::string& text) {
    ManualPage page;
    std::string section;
    std::string form;
    bool tagNext = false;
    for (const std::string& line : SplitLines(text)) {
        if (line.rfind(".TH ", 0) == 0) {
            const std::vector<std::string> words = MacroArguments(line.substr(4));
            page.version = words.size() > 3 ? words[3] : "";
        } else if (line.rfind(".SH ", 0) == 0) {
            section = PlainText(line);
        } else if (section == "SYNOPSIS") {
            if (line == ".br") {
                page.synopsis.push_back(form);
                form.clear();
            } else {
                form += (form.empty() ? "" : " ") + PlainText(line);
            }
        } else if (section == "OPTIONS") {
            if (tagNext) {
                page.options.push_back(PlainText(line));
            }
            tagNext = line == ".TP" || line.rfind(".TP ", 0) == 0;
        }
        if (section != "SYNOPSIS" && !form.empty()) {
            page.synopsis.push_back(form);
            form.clear();
        }
    }
    return page;
}

std::vector<std::string> Missing(const std::vector<std::string>& wanted,
                                 const std::vector<std::string>& present) {
    std::vector<std::string> missing;
    for (const std::string& w : wanted) {
        if (std::find(present.begin(), present.end(), w) == present.end()) {
            missing.push_back(w);
        }
    }
    return missing;
}

TEST(ManualPage, HasTheOptionsAndUsageOfHelp) {
    const HelpText help = ReadHelp(ProgramOutput("--help"));
    const std::string source = test::TempDir::ReadFile(QUENTAL_MANUAL_PAGE);
    ASSERT_FALSE(source.empty()) << QUENTAL_MANUAL_PAGE;
    const ManualPage page = ReadManualPage(source);

    // Both readers find what they look for, so the comparison below has something to compare.
    EXPECT_GE(help.options.size(), 4u);
    EXPECT_NE(std::find(help.options.begin(), help.options.end(), "--check [FILE]"),
              help.options.end());
    EXPECT_FALSE(help.usage.empty());

    EXPECT_EQ(Missing(help.options, page.options), std::vector<std::string>{})
        << "options of quental --help without an entry under OPTIONS in the manual page";
    EXPECT_EQ(Missing(page.options, help.options), std::vector<std::string>{})
        << "entries under OPTIONS in the manual page that quental --help does not list";
    EXPECT_EQ(Missing(help.usage, page.synopsis), std::vector<std::string>{})
        << "usage forms of quental --help missing from the manual page's SYNOPSIS";
    // The synopsis names no option that --help lacks.
    for (const std::string& form : page.synopsis) {
        for (const std::string& word : MacroArguments(form)) {
            if (word.rfind("-", 0) == 0) {
                EXPECT_TRUE(std::any_of(help.options.begin(), help.options.end(),
                                        [&](const std::string& o) {
                                            return (o + " ").find(word + " ") != std::string::npos;
                                        }))
                    << word << " in the synopsis form '" << form << "'";
            }
        }
    }
    // The page names the version the program's first line gives (its licence lines follow).
    const std::string version = ProgramOutput("--version");
    EXPECT_EQ(page.version, version.substr(0, version.find('\n')));
}

} // namespace
} // namespace quental
