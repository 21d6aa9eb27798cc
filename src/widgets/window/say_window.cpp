// SPDX-License-Identifier: GPL-3.0-or-later
// The say control of the exercise window: after a right answer or a hint the learner hears the
// model sentence. The session gives the text (TextToSay), the core the control's place
// (SayButtonPlace); the speaker (platform/speech.h) reads it on a thread of its own.
#include "app/program_state.h"
#include "app/voice_choice.h"
#include "exercise/exercise_state.h"
#include "exercise/say_place.h"
#include "platform/scrolled_client.h"
#include "platform/speech.h"
#include "session/exercise_session.h"
#include "window/exercise_window.h"

#include <QSize>
#include <QTimer>

#include <algorithm>

namespace quental {

namespace {

// A control's place on the client area.
Rect PlaceOnClient(const QWidget* w) {
    return {w->x(), w->y(), w->width(), w->height()};
}

} // namespace

void ExerciseWindow::StartSpeech() {
    if (speaker_ != nullptr || !program_.SpeechOn) {
        return;
    }
    speaker_ = new Speaker(this);
    speaker_->OnChange = [this] { UpdateSayButton(); };
    SpeechOptions options;
    if (!program_.SpeechEngine.empty()) {
        options.engines = {program_.SpeechEngine};
    }
    options.voice = program_.VoiceArgument;
    if (!program_.DataDir.empty()) {
        options.settingsFile = program_.DataDir + SettingsFileName;
    }
    // The engine is looked for once the window stands on the screen.
    QTimer::singleShot(0, speaker_, [speaker = speaker_, options] { speaker->Start(options); });
}

bool ExerciseWindow::SpeechSettled() const {
    return speaker_ == nullptr ? !program_.SpeechOn : speaker_->Settled();
}

void ExerciseWindow::UpdateSayButton() {
    const bool shown = onScreen_ && speaker_ != nullptr && speaker_->Available() &&
                       !session_->TextToSay().empty();
    if (!shown) {
        sayButton->SetVisible(false);
        return;
    }
    if (!sayButton->Visible() || sayPlacedFor_ != session_->TextToSayChanges()) {
        PlaceSayButton();
        sayPlacedFor_ = session_->TextToSayChanges();
    }
    sayButton->setChecked(speaker_->Speaking());
    if (!sayButton->Visible()) {
        sayButton->SetVisible(true);
        static_cast<ScrolledClient*>(Client())->Fit();
    }
}

void ExerciseWindow::PlaceSayButton() {
    SayPlaceInput in;
    in.windowWidth = W();
    in.exerciseType = St().ExerciseType;
    in.over = resultLabel->Visible();
    in.side = hintButton->Height();
    in.hintButton = PlaceOnClient(hintButton);
    in.checkButton = PlaceOnClient(checkButton);
    in.nest = PlaceOnClient(nest);
    in.resultLabel = PlaceOnClient(resultLabel);
    in.nextButton = PlaceOnClient(NextButton());
    // Every control shown stays uncovered, and so does "NO !" where it would show.
    in.taken.push_back(PlaceOnClient(wrongLabel));
    for (const QObject* child : Client()->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w != nullptr && w != sayButton && !w->isHidden()) {
            in.taken.push_back(PlaceOnClient(w));
        }
    }
    const Rect place = SayButtonPlace(in);
    sayButton->setGeometry(place.left, place.top, place.width, place.height);
    const int icon = std::max(place.height - 8, 8);
    sayButton->setIconSize(QSize(icon, icon));
}

void ExerciseWindow::OnSay() {
    if (speaker_ == nullptr) {
        return;
    }
    // A press while the voice speaks stops it. The control is checked only by what the engine
    // reports (SayButton).
    if (speaker_->Speaking()) {
        speaker_->Stop();
    } else {
        speaker_->Say(session_->TextToSay());
    }
}

} // namespace quental
