// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/voice_choice.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/text_helpers.h"

#include <algorithm>

namespace quental {

namespace {

// A settings file is a few lines; anything larger is not one and is not read.
constexpr long long MaxSettingsBytes = 64 * 1024;

// The text without blanks, tabs or carriage returns at either end.
std::string_view TrimBlanks(std::string_view s) {
    // The first character that is not a blank, tab or carriage return; npos means the text holds
    // only those characters, so it trims to empty.
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    // The length runs from the first to the last kept character inclusive: for "  ab " first is 2
    // and the last is 3, giving substr(2, 2) = "ab".
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

Settings ParseSettings(const std::vector<std::string>& lines) {
    Settings settings;
    for (const std::string& line : lines) {
        const std::string_view trimmed = TrimBlanks(line);
        const std::size_t equals = trimmed.find('=');
        // Only the first "=" splits key from value, so "voice=a=b" gives the value "a=b".
        if (trimmed.empty() || trimmed[0] == '#' || equals == std::string_view::npos) {
            continue;
        }
        // The key is compared in lower case, so "Voice" also matches; a later "voice" line
        // overwrites an earlier one.
        const ShortString key = LowerAscii(TrimBlanks(trimmed.substr(0, equals)));
        if (key == "voice") {
            settings.voice = TrimBlanks(trimmed.substr(equals + 1));
        }
    }
    return settings;
}

Settings ReadSettings(const std::string& path) {
    try {
        // A file over MaxSettingsBytes gives empty settings without its lines being read.
        if (!FileExists(path) || StampOf(path).size > MaxSettingsBytes) {
            return {};
        }
        return ParseSettings(ReadAllLines(path));
    } catch (const IoError&) {
        return {};
    }
}

std::string WantedVoice(std::string_view commandLineVoice, const Settings& settings) {
    // An empty command-line voice counts as none given.
    return commandLineVoice.empty() ? settings.voice : std::string(commandLineVoice);
}

std::vector<std::string> EngineOrder(const std::vector<std::string>& installed) {
    std::vector<std::string> order;
    // Each preferred engine is placed only when installed; the second loop then adds the rest in
    // their given order, skipping any already placed, so no engine appears twice.
    for (const char* preferred : {"speechd", "flite"}) {
        if (std::find(installed.begin(), installed.end(), preferred) != installed.end()) {
            order.emplace_back(preferred);
        }
    }
    for (const std::string& engine : installed) {
        if (std::find(order.begin(), order.end(), engine) == order.end()) {
            order.push_back(engine);
        }
    }
    return order;
}

bool IsEnglishLocale(std::string_view locale) {
    // "eng" or "english" fail, since their third character is neither "_" nor "-".
    return locale == "en" || (locale.size() > 2 && locale.substr(0, 2) == "en" &&
                              (locale[2] == '_' || locale[2] == '-'));
}

std::optional<std::size_t> ChooseVoice(const std::vector<VoiceEntry>& voices,
                                       std::string_view wanted) {
    if (!wanted.empty()) {
        // The exact pass runs over all voices first, so an exact match later in the list wins over
        // an earlier case-only match.
        for (const bool anyCase : {false, true}) {
            for (std::size_t i = 0; i < voices.size(); ++i) {
                const std::string& name = voices[i].name;
                if (anyCase ? LowerAscii(name) == LowerAscii(wanted) : name == wanted) {
                    return i;
                }
            }
        }
    }
    // The first engine that has an English voice gives it: its own voice when that is
    // English, else its best by rank (0 best: en_GB, en_US, other English; a variant "+"
    // after a plain voice).
    auto rank = [](const VoiceEntry& v) {
        const std::string locale = ReplaceAll("-", "_", v.locale);
        const int country = locale == "en_GB" ? 0 : locale == "en_US" ? 1 : 2;
        // Examples: en_GB plain is 0, en_GB with "+" is 1, en_US plain is 2, another English
        // variant is 5.
        return country * 2 + (v.name.find('+') == std::string::npos ? 0 : 1);
    };
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        // Before any English voice is found, voices of any engine are scanned; after that, the
        // first voice of another engine ends the search.
        if (best && voices[i].engine != voices[*best].engine) {
            break;
        }
        if (!IsEnglishLocale(voices[i].locale)) {
            continue;
        }
        // A current voice beats one that is not; between equals, the lower rank wins, and a tie
        // keeps the earlier index.
        if (!best || (voices[i].current && !voices[*best].current) ||
            (voices[i].current == voices[*best].current && rank(voices[i]) < rank(voices[*best]))) {
            best = i;
        }
    }
    return best;
}

} // namespace quental
