// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice that reads the sentences aloud: the learner's settings file, the order in which
// the speech engines are tried and the choice among their voices. An English voice is taken
// unless the learner names another, whatever the desktop's language.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quental {

// The settings file in the data folder.
inline constexpr const char* SettingsFileName = "quental.conf";

// What the settings file holds. Its lines are "key=value", blanks around either dropped; an
// empty line or one starting with "#" says nothing; a key the program does not know is passed
// over. Known keys: "voice", the voice's name as "quental --voices" lists it.
struct Settings {
    std::string voice;
};

Settings ParseSettings(const std::vector<std::string>& lines);

// The settings file at Path read, only while it is a regular file of at most 64 KiB; a missing,
// unreadable or larger file gives no setting (a start never fails for it).
Settings ReadSettings(const std::string& path);

// The voice asked for: the one named on the command line, otherwise the settings file's.
std::string WantedVoice(std::string_view commandLineVoice, const Settings& settings);

// The engines in the order they are tried: "speechd" (the desktop's speech service, with the
// voices of every language), then "flite", then the others in the order given.
std::vector<std::string> EngineOrder(const std::vector<std::string>& installed);

// A voice an engine offers.
struct VoiceEntry {
    std::string engine;
    std::string name;
    std::string locale;  // "en_GB", "de_DE", ...
    bool current = false; // the engine's own voice when it started
};

// True for a locale of the English language ("en", "en_GB", "en-US", ...).
bool IsEnglishLocale(std::string_view locale);

// The voice to use among Voices (listed engine by engine, in the order the engines are tried):
// - the one named Wanted, written exactly so, else in any letter case of A to Z;
// - otherwise (or when no voice has that name) a voice of the first engine listed that has an
//   English voice: its own voice when that is English, else its first voice of locale en_GB,
//   then en_US, then any other English one, one whose name holds no "+" (a variant of a
//   voice) before one that does;
// - nothing when no voice is English and none is named.
std::optional<std::size_t> ChooseVoice(const std::vector<VoiceEntry>& voices,
                                       std::string_view wanted);

} // namespace quental
