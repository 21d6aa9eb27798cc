// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech.h"

#include "platform/qt_text.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>

namespace quental {

namespace {

// The engines that started (their state is not Error), each with every voice it offers.
struct StartedSpeechEngines {
    std::vector<QTextToSpeech*> engines;
    std::vector<VoiceEntry> voices;
    std::vector<QVoice> voiceObjects;   // beside Voices
    std::vector<std::size_t> engineOf; // beside Voices: the index into Engines
};

std::vector<std::string> SpeechEnginesToTry(const SpeechOptions& options) {
    if (!options.engines.empty()) {
        return options.engines;
    }
    std::vector<std::string> installed;
    for (const QString& name : QTextToSpeech::availableEngines()) {
        installed.push_back(name.toStdString());
    }
    return EngineOrder(installed);
}

// True when a voice of that name is among the voices chosen from.
bool NamedVoiceChosen(const std::vector<VoiceEntry>& voices, std::optional<std::size_t> chosen,
                      const std::string& wanted) {
    return chosen && LowerAscii(voices[*chosen].name) == LowerAscii(wanted);
}

// Starts the engines named, in order, on the calling thread, as children of Parent, until
// Enough says that those started so far will do (all of them when Enough is empty). An engine
// that does not start (its plugin missing, its service unreachable) is let go.
StartedSpeechEngines StartSpeechEngines(
    const std::vector<std::string>& names, QObject* parent,
    const std::function<bool(const StartedSpeechEngines&)>& enough = {}) {
    StartedSpeechEngines started;
    for (const std::string& name : names) {
        if (enough && enough(started)) {
            break;
        }
        auto* engine = new QTextToSpeech(QString::fromStdString(name), parent);
        if (engine->state() == QTextToSpeech::Error || engine->engine().isEmpty()) {
            delete engine;
            continue;
        }
        const QVoice own = engine->voice();
        QList<QLocale> locales = engine->availableLocales();
        std::sort(locales.begin(), locales.end(),
                  [](const QLocale& a, const QLocale& b) { return a.name() < b.name(); });
        const std::size_t index = started.engines.size();
        std::set<QString> listed;
        started.engines.push_back(engine);
        for (const QLocale& locale : locales) {
            // The "C" locale is no language: an engine gives every voice for it.
            if (locale.language() == QLocale::C) {
                continue;
            }
            engine->setLocale(locale);
            for (const QVoice& voice : engine->availableVoices()) {
                // A voice an engine gives for several locales is listed once.
                if (!listed.insert(voice.name() + QLatin1Char('\n') + voice.locale().name())
                         .second) {
                    continue;
                }
                VoiceEntry entry;
                entry.engine = name;
                entry.name = voice.name().toStdString();
                entry.locale = voice.locale().name().toStdString();
                entry.current = voice.name() == own.name() && voice.locale() == own.locale();
                started.voices.push_back(std::move(entry));
                started.voiceObjects.push_back(voice);
                started.engineOf.push_back(index);
            }
        }
    }
    return started;
}

// The application object the speech engines need, for the time of a command run without one.
class SpeechApplication {
public:
    SpeechApplication() {
        if (QCoreApplication::instance() == nullptr) {
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        }
    }

private:
    int argc_ = 1;
    char name_[8] = "quental";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

} // namespace

// What the speaker and its thread share. The engine and its context are touched on the thread
// only; Speaker, under the mutex, says where reports go (none once the speaker is gone).
struct Speaker::Link {
    std::mutex mutex;
    Speaker* speaker = nullptr;
    std::atomic<bool> starting{true}; // the engine is being looked for
    QObject* context = nullptr;       // lives on the thread; the engine is its child
    QTextToSpeech* engine = nullptr;

    // Runs Report on the window's thread, while the speaker is there.
    void Tell(std::function<void(Speaker&)> report) {
        const std::lock_guard lock(mutex);
        if (speaker != nullptr) {
            QMetaObject::invokeMethod(speaker, [s = speaker, report = std::move(report)] {
                report(*s);
            });
        }
    }
};

Speaker::Speaker(QObject* parent) : QObject(parent), link_(std::make_shared<Link>()) {
    link_->speaker = this;
}

Speaker::~Speaker() {
    {
        const std::lock_guard lock(link_->mutex);
        link_->speaker = nullptr;
    }
    if (thread_ == nullptr) {
        return;
    }
    // The thread ends once it is idle; the engine goes with its context then (see Start).
    thread_->quit();
    if (link_->starting) {
        // An engine still starting (the speech service may take seconds to come up, or never
        // answer) is not waited for: its thread ends by itself and is let go.
        thread_->setParent(nullptr);
        connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        return;
    }
    thread_->wait();
}

void Speaker::Start(const SpeechOptions& options) {
    if (thread_ != nullptr) {
        return;
    }
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("speech"));
    link_->context = new QObject;
    link_->context->moveToThread(thread_);
    connect(thread_, &QThread::finished, link_->context, &QObject::deleteLater);
    thread_->start();
    QMetaObject::invokeMethod(link_->context, [link = link_, options] {
        const std::string wanted = WantedVoice(
            options.voice,
            options.settingsFile.empty() ? Settings{} : ReadSettings(options.settingsFile));
        // The engines are started one after the other until one gives the voice: the named
        // one, or an English one when none is named.
        StartedSpeechEngines started = StartSpeechEngines(
            SpeechEnginesToTry(options), link->context, [&wanted](const StartedSpeechEngines& s) {
                const std::optional<std::size_t> chosen = ChooseVoice(s.voices, wanted);
                return wanted.empty() ? chosen.has_value()
                                      : NamedVoiceChosen(s.voices, chosen, wanted);
            });
        const std::optional<std::size_t> chosen = ChooseVoice(started.voices, wanted);
        for (std::size_t k = 0; k < started.engines.size(); ++k) {
            if (!chosen || started.engineOf[*chosen] != k) {
                delete started.engines[k];
            }
        }
        std::string engineName;
        std::string voiceName;
        if (chosen) {
            link->engine = started.engines[started.engineOf[*chosen]];
            link->engine->setVoice(started.voiceObjects[*chosen]);
            QObject::connect(link->engine, &QTextToSpeech::stateChanged, link->context,
                             [link](QTextToSpeech::State state) {
                                 const bool speaking = state == QTextToSpeech::Speaking;
                                 link->Tell([speaking](Speaker& s) { s.ReportSpeaking(speaking); });
                             });
            engineName = started.voices[*chosen].engine;
            voiceName = started.voices[*chosen].name;
        }
        link->starting = false;
        link->Tell([available = chosen.has_value(), engineName, voiceName](Speaker& s) {
            s.Report(available, engineName, voiceName);
        });
    });
}

void Speaker::Report(bool available, const std::string& engine, const std::string& voice) {
    settled_ = true;
    available_ = available;
    engineName_ = engine;
    voiceName_ = voice;
    if (OnChange) {
        OnChange();
    }
}

void Speaker::ReportSpeaking(bool speaking) {
    speaking_ = speaking;
    if (OnChange) {
        OnChange();
    }
}

void Speaker::Say(const std::string& text) {
    if (!available_) {
        return;
    }
    QMetaObject::invokeMethod(link_->context, [link = link_, unicode = ToUnicode(text)] {
        if (link->engine != nullptr) {
            if (link->engine->state() == QTextToSpeech::Speaking) {
                link->engine->stop();
            }
            link->engine->say(unicode);
        }
    });
}

void Speaker::Stop() {
    if (!available_) {
        return;
    }
    QMetaObject::invokeMethod(link_->context, [link = link_] {
        if (link->engine != nullptr) {
            link->engine->stop();
        }
    });
}

VoiceListing ListVoices(const SpeechOptions& options) {
    const SpeechApplication application;
    QObject owner;
    const StartedSpeechEngines started = StartSpeechEngines(SpeechEnginesToTry(options), &owner);
    VoiceListing listing;
    listing.voices = started.voices;
    listing.wanted = WantedVoice(
        options.voice, options.settingsFile.empty() ? Settings{} : ReadSettings(options.settingsFile));
    listing.chosen = ChooseVoice(listing.voices, listing.wanted);
    if (!listing.wanted.empty()) {
        listing.wantedFound = NamedVoiceChosen(listing.voices, listing.chosen, listing.wanted);
    }
    return listing;
}

int RunVoices(const std::string& dataDir, const std::string& voice, std::ostream& out,
              std::ostream& err) {
    SpeechOptions options;
    options.voice = voice;
    options.settingsFile = dataDir.empty() ? std::string() : dataDir + SettingsFileName;
    const VoiceListing listing = ListVoices(options);
    if (listing.voices.empty()) {
        err << "quental: no speech engine with a voice starts here; the packages "
               "qt6-speech-speechd-plugin, speech-dispatcher and speech-dispatcher-espeak-ng "
               "give the voices\n";
        return 1;
    }
    std::size_t engineWidth = 0;
    std::size_t localeWidth = 0;
    for (const VoiceEntry& v : listing.voices) {
        engineWidth = std::max(engineWidth, v.engine.size());
        localeWidth = std::max(localeWidth, v.locale.size());
    }
    for (std::size_t i = 0; i < listing.voices.size(); ++i) {
        const VoiceEntry& v = listing.voices[i];
        out << (listing.chosen == i ? "* " : "  ") << v.engine
            << std::string(engineWidth - v.engine.size() + 2, ' ') << v.locale
            << std::string(localeWidth - v.locale.size() + 2, ' ') << v.name << "\n";
    }
    if (!listing.wantedFound) {
        err << "quental: no voice is named \"" << listing.wanted << "\"\n";
    }
    if (listing.chosen) {
        const VoiceEntry& v = listing.voices[*listing.chosen];
        out << "The sentences are read by " << v.engine << " " << v.name << " (marked *).\n";
    } else {
        out << "No English voice: name one with --voice NAME or a line voice=NAME in "
            << (options.settingsFile.empty() ? std::string(SettingsFileName) : options.settingsFile)
            << ".\n";
    }
    return 0;
}

} // namespace quental
