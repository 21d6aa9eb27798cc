// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A speech engine for the tests, compiled into the test program as a static plugin of Qt's
// speech module ("recording"): it speaks nothing, records every text it is asked to say with
// the voice it was to say it in, and reports speaking, then ready, as a real engine does. The
// window tests import it (Q_IMPORT_PLUGIN(RecordingSpeechPlugin)) and set the program state's
// SpeechEngine to "recording".
#include <QObject>
#include <QTextToSpeechPlugin>

#include <string>
#include <vector>

namespace quental::test {

// What the recording engine offers and what it was asked; shared between the test's thread and
// the speech thread the engine lives on.
struct SaidText {
    std::string text;  // UTF-8
    std::string voice; // the voice's name
    bool operator==(const SaidText&) const = default;
};

class RecordingSpeech {
public:
    struct Voice {
        std::string name;
        std::string locale; // "en_GB"
    };
    // The voices the next engine offers, its own (current) voice first. By default:
    // "Aufnahme" (de_DE, its own), "Recorder US" (en_US), "Recorder GB" (en_GB).
    static void Offer(std::vector<Voice> voices);
    static std::vector<Voice> DefaultVoices();
    // While held, a text stays "speaking" until Stop or Release; otherwise the engine reports
    // ready in the next turn of its thread's event loop.
    static void Hold(bool held);
    // Ends the speaking of a held text: the engine reports ready.
    static void Release();
    // While the start is held, a new engine waits in its constructor (as one whose speech
    // service is slow to come up) until the start is let go.
    static void HoldStart(bool held);
    // How many engines live now, one held in its start among them.
    static int EnginesAlive();
    // Every text said since the last Clear, oldest first.
    static std::vector<SaidText> Said();
    // How many engines were made since the last Clear.
    static int EnginesMade();
    // Forgets what was said, the engines made, and gives back the default voices, unheld
    // (the start too).
    static void Clear();
};

} // namespace quental::test

class RecordingSpeechPlugin : public QObject, public QTextToSpeechPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "recording_speech.json")
    Q_INTERFACES(QTextToSpeechPlugin)

public:
    QTextToSpeechEngine* createTextToSpeechEngine(const QVariantMap& parameters, QObject* parent,
                                                  QString* errorString) const override;
};
