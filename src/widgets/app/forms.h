#pragma once
// The program's windows. The main window Form1 is created at start; the exercise window Form2
// when it is first needed. The main window makes the users dialog (Form3) for its one showing
// at start-up, so the learner still meets them in the order main window, users dialog,
// exercise window.
namespace quental {

class TForm1;
class TForm2;

struct Forms {
    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr; // null until first needed; then lives until the program ends
};

Forms& AppForms();

// Creates the main window.
void CreateForms();

// The exercise window, created on first use.
TForm2& ExerciseForm();

} // namespace quental
