#pragma once
// The program's three windows, created at start in this order: Form1, Form2, Form3.
namespace quental {

class TForm1;
class TForm2;
class TForm3;

struct Forms {
    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr; // destroyed after its one showing at start-up
};

Forms& AppForms();

// Creates the three windows in order (the users dialog is created for its one showing).
void CreateForms();

} // namespace quental
