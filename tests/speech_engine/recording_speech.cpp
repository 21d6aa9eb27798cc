// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_speech.h"

#include <QLocale>
#include <QTextToSpeechEngine>
#include <QVoice>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace quental::test {

namespace {

// The state every RecordingEngine and the RecordingSpeech statics share. Each field is read and
// written only under mutex, because both the test's thread and the speech thread reach it.
struct Shared {
    std::mutex mutex;
    // Woken by HoldStart and Clear, so that a constructor waiting on startHeld checks the flag
    // again.
    std::condition_variable started;
    bool startHeld = false;
    std::vector<RecordingSpeech::Voice> voices = RecordingSpeech::DefaultVoices();
    bool held = false;
    std::vector<SaidText> said;
    int enginesMade = 0;
    // Release walks this list. Because the destructor removes its own entry under the lock,
    // Release only reaches engines not yet destroyed.
    std::vector<QObject*> engines; // the engines made; each takes itself out as it goes
    int alive = 0; // counted from the engine's first line, so a held start counts as alive
};

// Never destroyed: an engine's thread may still be coming up while the program ends.
Shared& TheShared() {
    static Shared* shared = new Shared;
    return *shared;
}

class RecordingEngine : public QTextToSpeechEngine {
public:
    // The engine counts itself alive before it waits, so EnginesAlive includes one held in its
    // start. The wait gives up the mutex while blocked, which lets HoldStart or Clear take it.
    // Voices are copied after the wait, so an Offer made during a held start still applies.
    explicit RecordingEngine(QObject* parent) : QTextToSpeechEngine(parent) {
        Shared& s = TheShared();
        std::unique_lock lock(s.mutex);
        ++s.enginesMade;
        ++s.alive;
        s.started.wait(lock, [&s] { return !s.startHeld; });
        s.engines.push_back(this);
        for (const RecordingSpeech::Voice& v : s.voices) {
            voices_.push_back(createVoice(QString::fromStdString(v.name),
                                          QLocale(QString::fromStdString(v.locale)),
                                          QVoice::Unknown, QVoice::Other, {}));
        }
        // An empty offer leaves voice_ empty and locale_ the default QLocale.
        if (!voices_.isEmpty()) {
            voice_ = voices_.front();
            locale_ = voice_.locale();
        }
    }

    ~RecordingEngine() override {
        Shared& s = TheShared();
        const std::lock_guard lock(s.mutex);
        s.engines.erase(std::remove(s.engines.begin(), s.engines.end(), this), s.engines.end());
        --s.alive;
    }

    // Each locale appears once, in the order its first voice was offered; for example, the
    // defaults give de_DE, en_US, en_GB.
    QList<QLocale> availableLocales() const override {
        QList<QLocale> locales;
        for (const QVoice& v : voices_) {
            if (!locales.contains(v.locale())) {
                locales.push_back(v.locale());
            }
        }
        return locales;
    }
    // Only the voices of the current locale are listed, so with the defaults just "Aufnahme"
    // appears until setLocale or setVoice moves it.
    QList<QVoice> availableVoices() const override {
        QList<QVoice> voices;
        for (const QVoice& v : voices_) {
            if (v.locale() == locale_) {
                voices.push_back(v);
            }
        }
        return voices;
    }

    // The text is recorded with the current voice's name before the engine reports Speaking.
    // Unless held, Ready is queued to this engine's event loop, so it arrives in a later turn
    // rather than within say.
    void say(const QString& text) override {
        bool held = false;
        {
            Shared& s = TheShared();
            const std::lock_guard lock(s.mutex);
            s.said.push_back({text.toStdString(), voice_.name().toStdString()});
            held = s.held;
        }
        SetState(QTextToSpeech::Speaking);
        if (!held) {
            QMetaObject::invokeMethod(this, [this] { SetState(QTextToSpeech::Ready); },
                                      Qt::QueuedConnection);
        }
    }
    // Reports Ready at once, which also ends a held text.
    void stop(QTextToSpeech::BoundaryHint) override { SetState(QTextToSpeech::Ready); }
    void pause(QTextToSpeech::BoundaryHint) override {}
    void resume() override {}

    // Rate, pitch and volume are fixed, and their setters always return false.
    double rate() const override { return 0; }
    bool setRate(double) override { return false; }
    double pitch() const override { return 0; }
    bool setPitch(double) override { return false; }
    QLocale locale() const override { return locale_; }
    // Switches to the first offered voice of that locale; a locale with no offered voice changes
    // nothing and returns false.
    bool setLocale(const QLocale& locale) override {
        for (const QVoice& v : voices_) {
            if (v.locale() == locale) {
                locale_ = locale;
                voice_ = v;
                return true;
            }
        }
        return false;
    }
    double volume() const override { return 1; }
    bool setVolume(double) override { return false; }
    QVoice voice() const override { return voice_; }
    // Accepts only an offered voice, and moves locale_ to that voice's locale.
    bool setVoice(const QVoice& voice) override {
        if (!voices_.contains(voice)) {
            return false;
        }
        voice_ = voice;
        locale_ = voice.locale();
        return true;
    }
    QTextToSpeech::State state() const override { return state_; }
    QTextToSpeech::ErrorReason errorReason() const override {
        return QTextToSpeech::ErrorReason::NoError;
    }
    QString errorString() const override { return {}; }

    // Emits stateChanged only on a real change, so a second Ready from stop or Release after the
    // first is silent.
    void SetState(QTextToSpeech::State state) {
        if (state_ != state) {
            state_ = state;
            emit stateChanged(state_);
        }
    }

private:
    QList<QVoice> voices_;
    QVoice voice_;
    QLocale locale_;
    QTextToSpeech::State state_ = QTextToSpeech::Ready;
};

} // namespace

// Applies to engines constructed afterwards; an engine already built keeps its own copy of the
// voices.
void RecordingSpeech::Offer(std::vector<Voice> voices) {
    Shared& s = TheShared();
    const std::lock_guard lock(s.mutex);
    s.voices = std::move(voices);
}

std::vector<RecordingSpeech::Voice> RecordingSpeech::DefaultVoices() {
    return {{"Aufnahme", "de_DE"}, {"Recorder US", "en_US"}, {"Recorder GB", "en_GB"}};
}

void RecordingSpeech::Hold(bool held) {
    Shared& s = TheShared();
    const std::lock_guard lock(s.mutex);
    s.held = held;
}

// Sets the flag under the lock, then wakes waiting constructors outside it. Letting go allows each
// waiting engine to finish constructing.
void RecordingSpeech::HoldStart(bool held) {
    Shared& s = TheShared();
    {
        const std::lock_guard lock(s.mutex);
        s.startHeld = held;
    }
    s.started.notify_all();
}

int RecordingSpeech::EnginesAlive() {
    Shared& s = TheShared();
    const std::lock_guard lock(s.mutex);
    return s.alive;
}

// Queues Ready to each live engine on its own thread instead of calling SetState from the test's
// thread. It leaves held set, so texts said later stay speaking too.
void RecordingSpeech::Release() {
    Shared& s = TheShared();
    const std::lock_guard lock(s.mutex);
    for (QObject* engine : s.engines) {
        auto* e = static_cast<RecordingEngine*>(engine);
        QMetaObject::invokeMethod(e, [e] { e->SetState(QTextToSpeech::Ready); },
                                  Qt::QueuedConnection);
    }
}

std::vector<SaidText> RecordingSpeech::Said() {
    Shared& s = TheShared();
    const std::lock_guard lock(s.mutex);
    return s.said;
}

int RecordingSpeech::EnginesMade() {
    Shared& s = TheShared();
    const std::lock_guard lock(s.mutex);
    return s.enginesMade;
}

// Leaves alive and engines alone, since those follow the engines' actual lifetimes. The notify
// wakes constructors that are waiting on a held start.
void RecordingSpeech::Clear() {
    Shared& s = TheShared();
    {
        const std::lock_guard lock(s.mutex);
        s.voices = DefaultVoices();
        s.held = false;
        s.startHeld = false;
        s.said.clear();
        s.enginesMade = 0;
    }
    s.started.notify_all();
}

} // namespace quental::test

QTextToSpeechEngine* RecordingSpeechPlugin::createTextToSpeechEngine(const QVariantMap&,
                                                                     QObject* parent,
                                                                     QString*) const {
    // Qt's speech module passes the parent, which owns the engine. This call can block inside the
    // constructor while the start is held.
    return new quental::test::RecordingEngine(parent);
}
