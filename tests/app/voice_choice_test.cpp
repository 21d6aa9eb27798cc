// SPDX-License-Identifier: GPL-3.0-or-later
// The voice that reads the sentences: the settings file, the order of the engines and the
// choice among their voices.
#include "app/voice_choice.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace quental {
namespace {

// ChooseVoice is expected to return an index into the whole list, counted across engines, or
// nothing. In these lists the last field is true for one entry per engine.
TEST(VoiceChoice, AnEnglishVoiceUnlessOneIsNamed) {
    // Engine by engine, as the speaker lists them.
    const std::vector<VoiceEntry> german = {
        {"speechd", "German", "de_DE", true},
        {"speechd", "English (Caribbean)", "en_US", false},
        {"speechd", "English (America)+Linda", "en_US", false},
        {"speechd", "English (America)", "en-US", false},
        {"speechd", "English (Great Britain)+Max", "en_GB", false},
        {"speechd", "English (Scotland)", "en_GB", false},
        {"flite", "slt", "en_GB", true},
    };
    // The flagged entry is English, so it is expected to win over the plain en_GB voice listed
    // before it: index 1, not 0.
    const std::vector<VoiceEntry> ownEnglish = {
        {"speechd", "English (Great Britain)", "en_GB", false},
        {"speechd", "English (America)+Linda", "en_US", true},
    };
    // The first engine has no English locale, so the expected choice is the second engine's
    // flagged voice, awb at index 3, and not kal at index 2, which comes first.
    const std::vector<VoiceEntry> firstWithoutEnglish = {
        {"speechd", "German", "de_DE", true},
        {"speechd", "French", "fr_FR", false},
        {"flite", "kal", "en_US", false},
        {"flite", "awb", "en", true},
    };
    // "eng_PG" does not count as English, so without a name this list yields no voice.
    const std::vector<VoiceEntry> noEnglish = {
        {"speechd", "German", "de_DE", true},
        {"speechd", "Enga", "eng_PG", false},
    };
    struct Case {
        const char* what;
        const std::vector<VoiceEntry>* voices;
        const char* wanted;
        std::optional<std::size_t> chosen;
    };
    // Tracing the default on german: speechd's flagged voice is German, so the choice falls to
    // en_GB. Index 4 carries a "+" variant, so the plain index 5 is expected. A name is matched
    // case-insensitively in any engine and wins even where no English voice exists; a name that
    // nobody has keeps the default.
    const Case cases[] = {
        {"plain en_GB first, whatever the desktop's language", &german, "", 5},
        {"named exactly", &german, "English (America)+Linda", 2},
        {"named in another letter case", &german, "english (caribbean)", 1},
        {"named in a later engine", &german, "slt", 6},
        {"a name nobody has leaves the default", &german, "Klingon", 5},
        {"the engine's own voice when it is English", &ownEnglish, "", 1},
        {"the first engine with an English voice", &firstWithoutEnglish, "", 3},
        {"no English voice", &noEnglish, "", std::nullopt},
        {"no English voice, but one named", &noEnglish, "german", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseVoice(*c.voices, c.wanted), c.chosen);
    }
    EXPECT_EQ(ChooseVoice({}, ""), std::nullopt);
    EXPECT_EQ(ChooseVoice({}, "slt"), std::nullopt);
}

TEST(VoiceChoice, EnglishLocales) {
    // Accepted means "en" alone or "en" followed by "_" or "-"; "eng" and "fr-en" are rejected.
    for (const char* english : {"en", "en_GB", "en-US", "en_IN"}) {
        EXPECT_TRUE(IsEnglishLocale(english)) << english;
    }
    for (const char* other : {"", "e", "de_DE", "eng", "eng_PG", "C", "fr-en"}) {
        EXPECT_FALSE(IsEnglishLocale(other)) << other;
    }
}

TEST(VoiceChoice, SpeechdThenFliteThenTheOthers) {
    // speechd and then flite come first; the other engines keep their given order, and an engine
    // absent from the input is not added.
    EXPECT_EQ(EngineOrder({"recording", "flite", "mock", "speechd"}),
              (std::vector<std::string>{"speechd", "flite", "recording", "mock"}));
    EXPECT_EQ(EngineOrder({"flite"}), (std::vector<std::string>{"flite"}));
    EXPECT_EQ(EngineOrder({}), (std::vector<std::string>{}));
}

TEST(Settings, TheVoiceLineOfTheSettingsFile) {
    struct Case {
        std::vector<std::string> lines;
        std::string voice;
    };
    // Key and value lose surrounding blanks and the trailing "\r", and the key is compared
    // regardless of case. The last voice line wins, and every other kind of line is ignored,
    // including "voices".
    const Case cases[] = {
        {{"voice=English (America)"}, "English (America)"},
        {{"  Voice =  English (America)+Linda  \r"}, "English (America)+Linda"},
        {{"# voice=commented", "", "rate=3", "voice=kal", "something without equals"}, "kal"},
        {{"voice=first", "voice=second"}, "second"},
        {{"voices=nothing", "=empty key"}, ""},
        {{"voice="}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        EXPECT_EQ(ParseSettings(c.lines).voice, c.voice);
    }
    // A voice given directly takes precedence; an empty one falls back to the voice in the
    // settings.
    EXPECT_EQ(WantedVoice("awb", Settings{"kal"}), "awb");
    EXPECT_EQ(WantedVoice("", Settings{"kal"}), "kal");
}

// A settings file that cannot be read, or is no settings file, names no voice; nothing blocks.
TEST(Settings, AFileThatIsNoSettingsFileNamesNothing) {
    const test::TempDir dir;
    const std::string file = dir.Path() + SettingsFileName;
    EXPECT_EQ(ReadSettings(file).voice, "") << "missing";
    dir.WriteRaw(SettingsFileName, "voice=awb\r\n");
    EXPECT_EQ(ReadSettings(file).voice, "awb");
    // 70 KiB of padding pushes the file past the size limit, so even its valid first line is
    // ignored.
    dir.WriteRaw(SettingsFileName, "voice=awb\n" + std::string(70 * 1024, '#') + "\n");
    EXPECT_EQ(ReadSettings(file).voice, "") << "larger than 64 KiB";
    const std::string fifo = dir.Path() + "fifo.conf";
    // Opening a FIFO for reading would wait for a writer, so ReadSettings must refuse it for the
    // test to finish.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadSettings(fifo).voice, "") << "a FIFO is not opened";
    EXPECT_EQ(ReadSettings(dir.Path()).voice, "") << "a folder";
}

} // namespace
} // namespace quental
