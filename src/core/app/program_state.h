// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program-wide values that more than one window shares, outside the exercise state. `main`
// makes the one of the run and the main window lends it to the windows it makes.
#include "platform/file_lock.h"
#include "platform/text.h"
#include "users/users_file.h"

#include <chrono>

#include <string>

namespace quental {

struct ProgramState {
    int BaseFontSize = 9;     // base font size in points: 9, 12, 16 or 20
    std::string DataDir;      // data directory, always ending with "/"
    std::string DataDirArgument; // the data folder given on the command line ("" when none)
    ShortString UserName;     // current learner; empty means nobody chose a name
    // The header line of the current learner in the users file, as chosen in the users dialog
    // (or written for a new name): marks are recorded in the section it heads. Empty when
    // nobody chose a name.
    std::string UserHeader;
    // Makes the learner headed by Header the current one (its name is the header's name).
    void ChooseLearner(const std::string& header) {
        UserHeader = header;
        UserName = HeaderName(header);
    }
    ShortString LastMark;     // last mark found in the chosen user's section
    // Hearing the sentence: whether the exercise window may look for a voice at all (the
    // program turns it on; a test chooses), the one engine to use ("" every installed one, in
    // EngineOrder) and the voice named by --voice ("" none; the settings file may name one).
    bool SpeechOn = false;
    std::string SpeechEngine;
    std::string VoiceArgument;
    // How long a change of the users file waits for another copy of the program to finish.
    std::chrono::milliseconds UsersLockWait = DefaultLockWait;

    std::string UsersFile() const { return DataDir + "qu_users.txt"; }
    std::string TempFile() const { return DataDir + "bytheway.txt"; }
    // Locked by every change of the users file; it holds nothing.
    std::string LockFile() const { return DataDir + "qu_users.lock"; }
    std::string ExerciseFile() const { return DataDir + "quental.txt"; }
    UsersFilePlace UsersPlace() const { return UsersFileIn(DataDir, UsersLockWait); }
};

} // namespace quental
