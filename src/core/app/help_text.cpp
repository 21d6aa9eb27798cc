// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_text.h"

namespace quental {

namespace {

// Every help text opens with these steps, whichever window asks for help.
constexpr const char* FirstSteps =
    "WHAT TO DO FIRST\n"
    "1. In \"Introduce yourself please\", type your name and press Enter, or press "
    "\"That's me!\" beside it when you have been here before. Then START EXERCISING.\n"
    "2. Choose the BLOCK and the EXERCISE (the arrows, or Up and Down), then press CHOSEN "
    "(or Enter).\n"
    "3. Answer each item. HINT shows the answer, which then counts as a mistake. Every "
    "finished exercise gets a mark from 1 to 5; a finished block gets its average mark and "
    "a riddle in BLOCK RESULTS.\n";

// There is one paragraph per topic, each a heading line followed by its text. The switch covers
// all four topics, so the final empty return is reached only for a value outside them.
std::string KeysOf(HelpTopic topic) {
    switch (topic) {
    case HelpTopic::Users:
        return "KEYS IN \"MY USERS\"\n"
               "Type your name and press Enter; Enter again starts. Tab goes to \"That's me!\" "
               "and \"Erase this user\" of each learner; Space or Enter presses the button "
               "with the keys.\n";
    case HelpTopic::Chooser:
        return "KEYS IN THE CHOOSER\n"
               "Enter opens the chosen exercise (CHOSEN). Tab and Shift+Tab go over BLOCK, "
               "EXERCISE, CHOSEN and EXIT. In a box, Up and Down (or Page Up and Page Down) "
               "step the number, Home and End go to the first and the last.\n";
    case HelpTopic::Exercise:
        return "KEYS IN AN EXERCISE\n"
               "Typed answers: Enter gives the answer; Tab goes to the next field. Alt+H is "
               "HINT, Alt+C is check, Alt+B is BACK, Alt+R the redo button. Escape closes the "
               "exercise.\n"
               "After a right answer or HINT, Alt+S (the speaker button) says the sentence; "
               "pressed again while it speaks, it stops. It shows only where a voice is "
               "installed (quental --voices lists them).\n"
               "A text in sections: Enter starts a new line, Ctrl+Enter checks the section.\n"
               "Words to put in order or to pair: Tab goes over the words, typing the first "
               "letters of a word goes to it; Space or Enter picks it up, the arrow keys move "
               "the dashed frame where it will land, Space or Enter puts it down, Escape puts "
               "it back.\n";
    case HelpTopic::Results:
        return "KEYS IN BLOCK RESULTS\n"
               "The arrow keys scroll the text; Escape closes the window and keeps its text "
               "for the next riddle.\n";
    }
    return {};
}

} // namespace

// QUENTAL_VERSION must be a string macro supplied by the build; it is pasted between "quental "
// and the first line break.
std::string AboutText() {
    return std::string("quental ") + QUENTAL_VERSION +
           "\n"
           "Copyright (C) 2024-2026 The QUENTAL authors\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later "
           "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Starting from std::string(FirstSteps) makes every later + a string concatenation rather than
// arithmetic on literals. The parts come in a fixed order: first steps, the topic's keys, the F1
// line, then FILES with the three paths from facts exactly as given (an empty one leaves its label
// bare), and ABOUT last.
std::string HelpText(HelpTopic topic, const HelpFacts& facts) {
    return std::string(FirstSteps) + "\n" + KeysOf(topic) + "\nF1 shows this help in every " +
           "window.\n\nFILES\n" + "The course: " + facts.courseFile + "\n" +
           "The learners and their marks: " + facts.usersFile + "\n" +
           "The data folder in use: " + facts.dataDir + "\n\nABOUT\n" + AboutText();
}

} // namespace quental
