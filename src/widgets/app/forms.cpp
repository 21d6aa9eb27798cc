/*
 * Keeps the window pointers in one lazily built static Forms; the exercise window is made on its
 * first request and then reused.
 */
#include "app/forms.h"

#include "app/main_window.h"
#include "window/exercise_window.h"

namespace quental {

Forms& AppForms() {
    static Forms forms;
    return forms;
}

void CreateForms() { AppForms().Form1 = new TForm1(); }

TForm2& ExerciseForm() {
    Forms& f = AppForms();
    if (f.Form2 == nullptr) {
        f.Form2 = new TForm2();
    }
    return *f.Form2;
}

} // namespace quental
