// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice that reads sentences aloud, over Qt's speech engines (QTextToSpeech, whose engines
// are plugins: "speechd" over the desktop's speech service, "flite" on its own). What to say,
// which engine and which voice are the core's decisions (session/spoken_text.h,
// app/voice_choice.h); this layer only starts the engine and hands it the text.
//
// Starting an engine may take seconds (the speech service is started on first use), so the
// engine lives on a thread of its own and every call to it is sent there: the window never
// waits for speech, and a missing engine or voice only leaves the speaker unavailable.
#include "app/voice_choice.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QThread;

namespace quental {

struct SpeechOptions {
    // The engines to try, in this order; empty: every installed one, in EngineOrder.
    std::vector<std::string> engines;
    std::string voice;        // the voice named on the command line ("" none)
    std::string settingsFile; // the settings file that may name the voice ("" none)
};

class Speaker : public QObject {
public:
    explicit Speaker(QObject* parent = nullptr);
    // Ends the engine's thread; an engine still starting is not waited for (its thread ends
    // by itself once the engine has started, and tells nobody).
    ~Speaker() override;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Starts the engine on its own thread and returns at once; once only.
    void Start(const SpeechOptions& options);
    // Whether the engine has been looked for, found or not.
    bool Settled() const { return settled_; }
    // Whether a voice is ready: an engine started and a voice was chosen.
    bool Available() const { return available_; }
    // Whether the engine reports that it is speaking.
    bool Speaking() const { return speaking_; }
    // The engine and the voice in use ("" while none).
    const std::string& EngineName() const { return engineName_; }
    const std::string& VoiceName() const { return voiceName_; }

    // Reads Text (code page 1251) aloud, stopping what is being read first. Nothing happens
    // while no voice is available.
    void Say(const std::string& text);
    void Stop();

    // Told on the window's thread when Settled, Available or Speaking changes.
    std::function<void()> OnChange;

private:
    struct Link;
    // Reports from the engine's thread, run on the window's thread.
    void Report(bool available, const std::string& engine, const std::string& voice);
    void ReportSpeaking(bool speaking);

    std::shared_ptr<Link> link_; // shared with the engine's thread
    QThread* thread_ = nullptr;
    bool settled_ = false;
    bool available_ = false;
    bool speaking_ = false;
    std::string engineName_;
    std::string voiceName_;
};

// Every voice of every engine that starts, engine by engine (in the order tried) and locale by
// locale, and the one the program would take. Starts the engines and waits for them: for the
// command line, with an application object made.
struct VoiceListing {
    std::vector<VoiceEntry> voices;
    std::optional<std::size_t> chosen;
    std::string wanted;      // the voice named on the command line or in the settings
    bool wantedFound = true; // false when a voice was named and none has that name
};
VoiceListing ListVoices(const SpeechOptions& options);

// "quental --voices": the voices as ListVoices finds them, the chosen one marked, with the
// settings file of DataDir and the voice named on the command line. 0 when a voice is found,
// 1 when none is.
int RunVoices(const std::string& dataDir, const std::string& voice, std::ostream& out,
              std::ostream& err);

} // namespace quental
