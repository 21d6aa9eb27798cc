/*
 * Holds the three window pointers in one function-local static and fills them, Form1 first, when
 * CreateForms runs.
 */
#include "app/forms.h"

#include "app/main_window.h"
#include "users/users_dialog.h"
#include "window/exercise_window.h"

namespace quental {

Forms& AppForms() {
    static Forms forms;
    return forms;
}

void CreateForms() {
    Forms& f = AppForms();
    f.Form1 = new TForm1();
    f.Form2 = new TForm2();
    f.Form3 = new TForm3();
}

} // namespace quental
