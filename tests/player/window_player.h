// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window player: an automatic learner that works the real exercise window, offscreen, with
// real key presses (sent to the control that holds the keys) or real mouse presses, moves and
// releases (sent to the control under the pointer), as a learner does. It knows the model
// answers (course_knowledge.h); all else it takes from what the window shows: the prompt, the
// text in the boxes, the word panels' captions and places, the dashed frame where a held word
// will land, which control holds the keys, "NO !", the record lines and the grade.
//
// By keys it works every type as the keyboard section of the README says: the answer typed
// where the keys are, Tab to the further fields, Enter to answer, Ctrl+Enter to check a memo;
// a word found by typing its first letters (Tab when they lead elsewhere), picked up by Space,
// the frame moved by the arrow keys to the place the learner wants, put down by Space, Alt+C
// to check; Enter on BACK at the end. By mouse it clicks into the boxes and on the buttons, and
// drags each word to the place it wants. Whatever keeps it from mark 5 is a fault.
#include "course_knowledge.h"

#include "app/main_window.h"
#include "app/program_state.h"
#include "exercise/exercise_state.h"
#include "layout/geometry.h"
#include "layout/keyboard_places.h"
#include "layout/word_panel_layout.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "platform/qt_text.h"
#include "test_support.h"
#include "users/marking.h"
#include "window/exercise_controls.h"
#include "window/exercise_window.h"
#include "window_driver.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quental::wplayer {

enum class Hands { Keys, Mouse };

inline const char* HandsName(Hands h) {
    return h == Hands::Keys ? "keys" : "mouse";
}

// What kept the learner from an exercise finished with mark 5 by its model answers.
enum class FaultKind {
    NotOnScreen,      // the exercise never came on screen
    ErrorBox,         // the program reported an error
    Focus,            // the keys were not where the keyboard section says
    UnknownItem,      // the screen shows no item the course has
    AlikeItems,       // items that look the same want answers none of which fits all
    JudgedWrong,      // "NO !" for the model answer
    Grade,            // the grade is not mark 5
    RecordLine,       // the record line does not show the answer given
    PanelWords,       // the word panels are not the words of the course
    StartAcrossNest,  // a word's starting place lies across the nest's top edge
    StartCovering,    // words start on top of each other
    PartnerOffCentre, // type 8: a partner put beside its word stays away from the centre line
    KeysFrameStart,   // the frame does not start where the next word goes
    KeysNoPlace,      // the frame offers no place where the next word goes
    KeysPartnerStart, // type 8: the frame does not start beside the partner
    WordNotFound,     // a word could not be reached by keys
    Landing,          // a word did not land where it was put down
    MouseNoRoom,      // a drop could not place the word where it goes
    NotReachable,     // a control or place could not be seen or pointed at
    Overlap,          // word panels on top of each other at check time
    Stuck,            // the window did not move on
};

inline const char* FaultName(FaultKind k) {
    switch (k) {
    case FaultKind::NotOnScreen: return "not on screen";
    case FaultKind::ErrorBox: return "error box";
    case FaultKind::Focus: return "focus";
    case FaultKind::UnknownItem: return "unknown item";
    case FaultKind::AlikeItems: return "alike items";
    case FaultKind::JudgedWrong: return "judged wrong";
    case FaultKind::Grade: return "grade";
    case FaultKind::RecordLine: return "record line";
    case FaultKind::PanelWords: return "panel words";
    case FaultKind::StartAcrossNest: return "start across the nest's edge";
    case FaultKind::StartCovering: return "words start covered";
    case FaultKind::PartnerOffCentre: return "partner off the centre line";
    case FaultKind::KeysFrameStart: return "keys: frame start";
    case FaultKind::KeysNoPlace: return "keys: no place";
    case FaultKind::KeysPartnerStart: return "keys: frame not beside the partner";
    case FaultKind::WordNotFound: return "word not found";
    case FaultKind::Landing: return "landing";
    case FaultKind::MouseNoRoom: return "mouse: no room";
    case FaultKind::NotReachable: return "not reachable";
    case FaultKind::Overlap: return "overlap";
    case FaultKind::Stuck: return "stuck";
    }
    return "?";
}

struct Fault {
    FaultKind kind;
    std::string detail;
};

struct Outcome {
    bool finished = false; // the grade was shown
    std::string grade;     // its caption
    std::vector<Fault> faults;
    int keyPresses = 0;
    int drags = 0;
    int typeAheadMisses = 0; // words the first letters did not reach (Tab did)
};

namespace detail {

inline Rect PlaceOf(const QWidget* w) {
    return {w->x(), w->y(), w->width(), w->height()};
}

inline std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.width) + "x" + std::to_string(r.height) + ")";
}

inline bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

} // namespace detail

class WindowPlayer {
  public:
    WindowPlayer(QSize size, Hands hands) : size_(size), hands_(hands) {
        program_.DataDir = dir_.Path();
        program_.BaseFontSize = BaseFontSizeForWidth(size.width());
        form_ = std::make_unique<ExerciseWindow>(program_);
        form_->resize(size);
    }
    ~WindowPlayer() {
        if (form_->isVisible()) {
            form_->close();
        }
    }
    WindowPlayer(const WindowPlayer&) = delete;
    WindowPlayer& operator=(const WindowPlayer&) = delete;

    // The course the next exercises are read from.
    void UseCourse(const std::string& bytes) { dir_.WriteRaw("quental.txt", bytes); }

    Outcome Play(const ExerciseKnowledge& k) {
        out_ = Outcome{};
        stop_ = false;
        know_ = &k;
        test::RecordedErrors().clear();
        form_->Session().Choose({k.block, k.exercise, dir_.Path() + "quental.txt"});
        form_->resize(size_);
        form_->show();
        form_->activateWindow();
        if (!test::WaitFor([this] { return form_->ExerciseOnScreen(); })) {
            Fail(FaultKind::NotOnScreen, "the exercise was never laid out");
        } else if (form_->St().ExerciseType != k.type) {
            // A check of the harness, not something the learner looks at: the window and the
            // player read the course alike.
            Fail(FaultKind::NotOnScreen, "the screen is laid out for type " +
                                             std::to_string(form_->St().ExerciseType));
        } else if (!test::WaitFor([] { return QApplication::focusWidget() != nullptr; })) {
            Fail(FaultKind::Focus, "no control holds the keys once the exercise is shown");
        } else {
            Work();
        }
        Errors();
        if (!stop_) {
            Finish();
        }
        if (form_->isVisible()) {
            form_->close();
        }
        if (!test::WaitFor([this] { return !form_->isVisible() && form_->ReadingsEnded(); })) {
            Fail(FaultKind::Stuck, "the window does not close");
        }
        Errors();
        know_ = nullptr;
        return out_;
    }

    ExerciseWindow& Form() { return *form_; }

  private:
    // ---- Faults ---------------------------------------------------------------------------

    void Fail(FaultKind kind, const std::string& detail, bool stops = true) {
        out_.faults.push_back({kind, detail});
        stop_ = stop_ || stops;
    }

    void Errors() {
        for (const std::string& e : test::RecordedErrors()) {
            Fail(FaultKind::ErrorBox, e);
        }
        test::RecordedErrors().clear();
    }

    // ---- What the window shows -------------------------------------------------------------

    QWidget* Client() { return form_->Client(); }

    // The controls of that class on the client area (the controls have no meta-object of
    // their own, so they are told apart by their C++ class).
    template <class C> std::vector<C*> Children() {
        std::vector<C*> found;
        for (QWidget* w : Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* c = dynamic_cast<C*>(w)) {
                found.push_back(c);
            }
        }
        return found;
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }

    // The word panels on the window: the panels shown but the nest.
    std::vector<Panel*> WordPanels() {
        std::vector<Panel*> panels;
        for (auto* p : Children<Panel>()) {
            if (p != form_->nest && p->isVisible()) {
                panels.push_back(p);
            }
        }
        std::sort(panels.begin(), panels.end(), [](const Panel* a, const Panel* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return panels;
    }

    bool Shown(QWidget* w) { return w != nullptr && w->isVisible(); }
    bool Wrong() { return Shown(form_->wrongLabel); }
    bool Over() { return Shown(form_->resultLabel) && !form_->resultLabel->Caption().empty(); }

    // The widget under a point of the client area, as the window system finds it: null outside
    // the window's view.
    QWidget* HitAt(QPoint clientPoint) {
        const QPoint global = Client()->mapToGlobal(clientPoint);
        const QPoint inWindow = form_->mapFromGlobal(global);
        if (!form_->rect().contains(inWindow)) {
            return nullptr;
        }
        return form_->childAt(inWindow);
    }

    static bool Is(QWidget* hit, QWidget* w) {
        return hit != nullptr && (hit == w || w->isAncestorOf(hit));
    }

    QScrollArea* Area() { return form_->findChild<QScrollArea*>(); }

    // What the pointer finds at a point of the client area, in words.
    std::string WhatIsAt(QPoint clientPoint) {
        QWidget* hit = HitAt(clientPoint);
        if (hit == nullptr) {
            return "nothing (out of view)";
        }
        std::string what = hit->objectName().isEmpty() ? std::string(hit->metaObject()->className())
                                                       : hit->objectName().toStdString();
        if (auto* label = dynamic_cast<Label*>(hit)) {
            what = "the label \"" + label->Caption() + "\"";
        } else if (auto* panel = dynamic_cast<Panel*>(hit)) {
            what = "the panel \"" + panel->Caption() + "\"";
        }
        const QPoint at = hit->mapTo(form_.get(), QPoint(0, 0));
        return what + " " + detail::Describe({at.x(), at.y(), hit->width(), hit->height()});
    }

    // The part of the client area in view.
    Rect View() {
        QScrollArea* area = Area();
        if (area == nullptr) {
            return {0, 0, form_->width(), form_->height()};
        }
        const QPoint at = Client()->mapFrom(area->viewport(), QPoint(0, 0));
        return {at.x(), at.y(), area->viewport()->width(), area->viewport()->height()};
    }

    static bool Inside(const Rect& outer, const Rect& inner) {
        return inner.left >= outer.left && inner.top >= outer.top &&
               inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
    }

    // Turns the mouse wheel over the view until Want (client coordinates) is in view, as far as
    // the view goes. False when it cannot be brought wholly into view.
    bool ScrollIntoView(const Rect& want) {
        QScrollArea* area = Area();
        for (int turn = 0; turn < 200 && !Inside(View(), want); ++turn) {
            if (area == nullptr) {
                return false;
            }
            const Rect view = View();
            int delta = 0;
            if (want.top < view.top) {
                delta = 120;
            } else if (want.Bottom() > view.Bottom()) {
                delta = -120;
            }
            if (delta == 0) {
                return false;
            }
            QWidget* viewport = area->viewport();
            const QPoint at = viewport->rect().center();
            const int before = area->verticalScrollBar()->value();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            if (area->verticalScrollBar()->value() == before) {
                return false;
            }
        }
        return Inside(View(), want);
    }

    // A point of W (its own coordinates) the pointer reaches: W is the control under it.
    std::optional<QPoint> PointOn(QWidget* w) {
        const int cw = w->width();
        const int ch = w->height();
        const std::vector<QPoint> tries{{cw / 2, ch / 2}, {3, 3},          {cw - 4, 3},
                                        {3, ch - 4},      {cw - 4, ch - 4}, {cw / 4, ch / 2},
                                        {3 * cw / 4, ch / 2}};
        for (const QPoint& p : tries) {
            if (Is(HitAt(w->mapTo(Client(), p)), w)) {
                return p;
            }
        }
        for (int y = 1; y < ch; y += 3) {
            for (int x = 1; x < cw; x += 5) {
                if (Is(HitAt(w->mapTo(Client(), QPoint(x, y))), w)) {
                    return QPoint(x, y);
                }
            }
        }
        return std::nullopt;
    }

    // A click of the left button on W, where the pointer finds it.
    bool Click(QWidget* w, const std::string& what) {
        std::optional<QPoint> at = PointOn(w);
        if (!at) {
            ScrollIntoView(detail::PlaceOf(w));
            at = PointOn(w);
        }
        if (!at) {
            Fail(FaultKind::NotReachable, what + " " + detail::Describe(detail::PlaceOf(w)) +
                                              " cannot be pointed at: the pointer finds " +
                                              WhatIsAt(w->mapTo(Client(), w->rect().center())));
            return false;
        }
        QWidget* hit = HitAt(w->mapTo(Client(), *at));
        const QPoint local = hit->mapFrom(w, *at);
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, local);
        return true;
    }

    // Presses on the panel, moves the mouse to the client point To and lets go there: the panel's
    // top-left corner lands at the pointer. The moves and the release go to the panel, which
    // holds the mouse while the button is down.
    bool Drag(Panel* panel, QPoint to, const std::string& what) {
        ++out_.drags;
        const Rect from = detail::PlaceOf(panel);
        const int top = std::min(from.top, to.y());
        const int bottom = std::max(from.Bottom(), to.y() + 4);
        ScrollIntoView({std::min(from.left, to.x()), top, 1, bottom - top});
        const std::optional<QPoint> grip = PointOn(panel);
        if (!grip) {
            Fail(FaultKind::NotReachable,
                 "the word \"" + panel->Caption() + "\" " + detail::Describe(from) +
                     " cannot be pointed at: the pointer finds " +
                     WhatIsAt(panel->mapTo(Client(), panel->rect().center())));
            return false;
        }
        if (HitAt(to) == nullptr) {
            Fail(FaultKind::NotReachable, what + ": the place " + std::to_string(to.x()) + "," +
                                              std::to_string(to.y()) +
                                              " is not in view with the word " +
                                              detail::Describe(from));
            return false;
        }
        const QPoint global = Client()->mapToGlobal(to);
        QTest::mousePress(panel, Qt::LeftButton, {}, *grip);
        QTest::mouseMove(panel, panel->mapFromGlobal(global - QPoint(20, 10)));
        QTest::mouseMove(panel, panel->mapFromGlobal(global));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromGlobal(global));
        return true;
    }

    // ---- Keys -------------------------------------------------------------------------------

    bool Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* w = Focused();
        if (w == nullptr) {
            Fail(FaultKind::Focus, "no control holds the keys");
            return false;
        }
        ++out_.keyPresses;
        QTest::keyClick(w, key, modifiers);
        return true;
    }

    // Types Text (code page 1251) one key at a time into whatever holds the keys.
    bool Type(const std::string& text) {
        for (const QChar ch : ToUnicode(text)) {
            QWidget* w = Focused();
            if (w == nullptr) {
                Fail(FaultKind::Focus, "no control holds the keys");
                return false;
            }
            ++out_.keyPresses;
            const char16_t u = ch.unicode();
            if (u >= 0x20 && u < 0x7F) {
                QTest::keyClick(w, static_cast<char>(u));
            } else {
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
        return true;
    }

    // Replaces the text of the box that holds the keys: all of it selected, deleted, then typed.
    bool Retype(const std::string& text) {
        return Key(Qt::Key_A, Qt::ControlModifier) && Key(Qt::Key_Backspace) && Type(text);
    }

    // ---- The record line --------------------------------------------------------------------

    // Marks the record labels on the window as seen: those made later are the new record line.
    void SeeRecord() {
        for (auto* l : Children<Label>()) {
            l->setProperty("playerSeen", true);
        }
    }

    // The captions of the record labels shown since SeeRecord, in reading order.
    std::string NewRecord() {
        std::vector<Label*> labels;
        for (auto* l : Children<Label>()) {
            if (l->objectName().isEmpty() && l->isVisible() &&
                !l->property("playerSeen").toBool()) {
                labels.push_back(l);
            }
        }
        std::sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        std::string text;
        for (const Label* l : labels) {
            text += l->Caption();
        }
        return text;
    }

    void CheckRecord(const std::vector<std::string>& expected) {
        const std::string record = NewRecord();
        for (const std::string& e : expected) {
            if (!Contains(record, CutShort(e))) {
                Fail(FaultKind::RecordLine,
                     "the record line reads \"" + record + "\", not \"" + e + "\"", false);
                return;
            }
        }
    }

    // ---- The exercise ------------------------------------------------------------------------

    void Work() {
        switch (know_->type) {
        case 5:
            WorkWordOrder();
            break;
        case 6:
            WorkSections();
            break;
        case 8:
            WorkSynonyms();
            break;
        default:
            WorkTyped();
            break;
        }
    }

    // The grade, and the window left by the button to press next.
    void Finish() {
        if (!Over()) {
            Fail(FaultKind::Stuck, "no grade after the last item");
            return;
        }
        out_.finished = true;
        out_.grade = form_->resultLabel->Caption();
        if (MarkFromCaption(out_.grade) != '5' || !Contains(out_.grade, "VERY WELL") ||
            Shown(form_->redoButton)) {
            Fail(FaultKind::Grade, "graded \"" + out_.grade + "\"");
            return;
        }
        if (hands_ == Hands::Keys) {
            if (Focused() != form_->backButton) {
                Fail(FaultKind::Focus, "after the grade the keys are not on BACK");
                return;
            }
            Key(Qt::Key_Return);
        } else if (!Click(form_->backButton, "BACK")) {
            return;
        }
        if (!test::WaitFor([this] { return !form_->isVisible(); })) {
            Fail(FaultKind::Stuck, "BACK does not close the window");
        }
    }

    // The items still to come whose look is Shown.
    std::vector<std::size_t> Candidates(const std::string& shown) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < know_->items.size(); ++i) {
            if (!done_[i] && know_->items[i].shown == shown) {
                found.push_back(i);
            }
        }
        return found;
    }

    // Of items that look alike, the one whose answers every one of them accepts; -1 when none.
    int AnswerForAll(const std::vector<std::size_t>& alike) {
        for (std::size_t c : alike) {
            const ItemKnowledge& a = know_->items[c];
            bool all = true;
            for (std::size_t o : alike) {
                const ItemKnowledge& b = know_->items[o];
                all = all && IsRightAnswer(b.list, a.model, b.extra);
                for (std::size_t f = 0; all && f < a.fieldModels.size(); ++f) {
                    all = f < b.fieldLists.size() &&
                          IsRightAnswer(b.fieldLists[f], a.fieldModels[f], b.extra);
                }
            }
            if (all) {
                return static_cast<int>(c);
            }
        }
        return -1;
    }

    // The item on screen, found by what the window shows of it.
    std::optional<std::size_t> ItemOnScreen(const std::string& shown) {
        const std::vector<std::size_t> alike = Candidates(shown);
        if (alike.empty()) {
            Fail(FaultKind::UnknownItem, "no item of the course shows \"" + shown + "\"");
            return std::nullopt;
        }
        if (alike.size() == 1) {
            return alike.front();
        }
        const int any = AnswerForAll(alike);
        if (any < 0) {
            Fail(FaultKind::AlikeItems, std::to_string(alike.size()) + " items show \"" + shown +
                                            "\" and want different answers");
            return std::nullopt;
        }
        return static_cast<std::size_t>(any);
    }

    void MarkDone(std::size_t item) { done_[item] = true; }

    // Moves the keys into Box as the learner does: they are there already (keys), or a click.
    bool Into(QWidget* box, const std::string& what) {
        if (hands_ == Hands::Mouse) {
            if (!Click(box, what)) {
                return false;
            }
        }
        if (Focused() != box && !box->isAncestorOf(Focused())) {
            Fail(FaultKind::Focus, "the keys are not in " + what);
            return false;
        }
        return true;
    }

    // ---- Types 1, 2, 3, 4, 7 ----------------------------------------------------------------

    void WorkTyped() {
        const int type = know_->type;
        done_.assign(know_->items.size(), false);
        for (std::size_t guard = 0; guard <= know_->items.size() && !stop_ && !Over(); ++guard) {
            const bool edit = type == 3 || type == 7;
            const std::string shown =
                edit ? form_->answerBox->Text() : form_->promptBox->Text();
            const std::optional<std::size_t> found = ItemOnScreen(shown);
            if (!found) {
                return;
            }
            const ItemKnowledge& item = know_->items[*found];
            SeeRecord();
            if (!Into(form_->answerBox, "the answer box") || !Retype(item.model)) {
                return;
            }
            if (type == 4) {
                for (std::size_t f = 0; f < item.fieldModels.size(); ++f) {
                    LineEdit* field = form_->Controls().fieldBox[static_cast<int>(f) + MinSubField];
                    if (field == nullptr || !field->isVisible()) {
                        Fail(FaultKind::NotReachable, "field " + std::to_string(f + 2) +
                                                          " is not shown");
                        return;
                    }
                    if (hands_ == Hands::Keys && !Key(Qt::Key_Tab)) {
                        return;
                    }
                    if (!Into(field, "field " + std::to_string(f + 2)) ||
                        !Retype(item.fieldModels[f])) {
                        return;
                    }
                }
            }
            Key(Qt::Key_Return);
            if (Wrong()) {
                Fail(FaultKind::JudgedWrong, "\"" + item.model + "\" for \"" + shown + "\"");
                return;
            }
            std::string recorded = item.model;
            for (const std::string& f : item.fieldModels) {
                recorded += " / " + f;
            }
            CheckRecord({type == 1 || type == 2 || type == 4 ? recorded : item.model});
            MarkDone(*found);
        }
        if (!stop_ && !Over()) {
            Fail(FaultKind::Stuck, "the items do not end");
        }
    }

    // ---- Type 6 --------------------------------------------------------------------------------

    void WorkSections() {
        std::vector<bool> doneSections(know_->sections.size(), false);
        for (std::size_t guard = 0; guard <= know_->sections.size() && !stop_ && !Over();
             ++guard) {
            const std::string shown = form_->memo->Text();
            const SectionKnowledge* section = nullptr;
            for (std::size_t s = 0; s < know_->sections.size(); ++s) {
                if (!doneSections[s] && know_->sections[s].shown == shown) {
                    section = &know_->sections[s];
                    doneSections[s] = true;
                    break;
                }
            }
            if (section == nullptr) {
                Fail(FaultKind::UnknownItem, "no section of the course shows \"" + shown + "\"");
                return;
            }
            SeeRecord();
            if (!Into(form_->memo, "the memo") || !Key(Qt::Key_A, Qt::ControlModifier) ||
                !Key(Qt::Key_Backspace)) {
                return;
            }
            for (std::size_t l = 0; l < section->lines.size(); ++l) {
                if ((l > 0 && !Key(Qt::Key_Return)) || !Type(section->lines[l])) {
                    return;
                }
            }
            if (hands_ == Hands::Keys) {
                Key(Qt::Key_Return, Qt::ControlModifier);
            } else if (!Click(form_->checkButton, "check")) {
                return;
            }
            if (Wrong()) {
                Fail(FaultKind::JudgedWrong, "the model text of the section \"" + shown + "\"");
                return;
            }
            CheckRecord(section->models);
        }
        if (!stop_ && !Over()) {
            Fail(FaultKind::Stuck, "the sections do not end");
        }
    }

    // ---- Word panels ---------------------------------------------------------------------------

    // Where the dashed frame shows the held word will land.
    std::optional<Rect> Marked() {
        auto* m = Client()->findChild<QWidget*>(QStringLiteral("WordPlaceMarker"));
        if (m == nullptr || m->isHidden()) {
            return std::nullopt;
        }
        const Rect r = detail::PlaceOf(m);
        return Rect{r.left + 3, r.top + 3, r.width - 6, r.height - 6};
    }

    struct Offered {
        std::vector<Rect> places; // in the order the arrow keys go
        int start = -1;           // where the frame started
        int at = 0;               // where it is now
    };

    // Every place the frame goes to by the arrow keys, from the first to the last.
    Offered Explore(const Rect& start) {
        Offered o;
        for (int i = 0; i < 100; ++i) {
            const std::optional<Rect> before = Marked();
            Key(Qt::Key_Up);
            const std::optional<Rect> now = Marked();
            if (!now || !before || detail::SameRect(*now, *before)) {
                break;
            }
        }
        if (const std::optional<Rect> first = Marked()) {
            o.places.push_back(*first);
        }
        for (int i = 0; i < 100 && !o.places.empty(); ++i) {
            Key(Qt::Key_Down);
            const std::optional<Rect> now = Marked();
            if (!now || detail::SameRect(*now, o.places.back())) {
                break;
            }
            o.places.push_back(*now);
        }
        o.at = static_cast<int>(o.places.size()) - 1;
        for (std::size_t i = 0; i < o.places.size(); ++i) {
            if (detail::SameRect(o.places[i], start)) {
                o.start = static_cast<int>(i);
            }
        }
        return o;
    }

    void MoveFrameTo(Offered& o, int index) {
        while (o.at > index) {
            Key(Qt::Key_Up);
            --o.at;
        }
        while (o.at < index) {
            Key(Qt::Key_Down);
            ++o.at;
        }
    }

    static std::string Places(const Offered& o) {
        std::string s;
        for (const Rect& r : o.places) {
            s += detail::Describe(r) + " ";
        }
        return s;
    }

    // Finds the word by typing its first letters, as the keyboard section says; when they lead
    // to another word, Tab goes on over the words until this one. Wanted says which panels may
    // be the one.
    Panel* FindByKeys(const std::string& caption, const std::function<bool(Panel*)>& wanted) {
        auto here = [&]() -> Panel* {
            auto* p = dynamic_cast<Panel*>(Focused());
            return p != nullptr && p->Caption() == caption && wanted(p) ? p : nullptr;
        };
        std::string letters;
        for (const QChar ch : ToUnicode(caption)) {
            if (!ch.isLetter() && ch != QLatin1Char('\'')) {
                break;
            }
            letters += FromUnicode(QString(ch));
        }
        Type(letters);
        if (Panel* p = here()) {
            return p;
        }
        ++out_.typeAheadMisses;
        for (int i = 0; i < 2 * MaxWordPanels + 10; ++i) {
            if (!Key(Qt::Key_Tab)) {
                return nullptr;
            }
            if (Panel* p = here()) {
                return p;
            }
        }
        std::string seen;
        for (Panel* p : WordPanels()) {
            if (p->Caption() == caption) {
                seen += detail::Describe(detail::PlaceOf(p)) + (wanted(p) ? " wanted " : " not wanted ");
            }
        }
        Fail(FaultKind::WordNotFound, "the word \"" + caption + "\" is not reached by keys; panels " + seen);
        return nullptr;
    }

    // Panels on top of each other.
    void CheckNoOverlap(const std::string& when) {
        const std::vector<Panel*> panels = WordPanels();
        for (std::size_t i = 0; i < panels.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (Covers(detail::PlaceOf(panels[i]), detail::PlaceOf(panels[j]))) {
                    Fail(FaultKind::Overlap, when + ": \"" + panels[i]->Caption() + "\" " +
                                                 detail::Describe(detail::PlaceOf(panels[i])) +
                                                 " lies on \"" + panels[j]->Caption() + "\" " +
                                                 detail::Describe(detail::PlaceOf(panels[j])),
                         false);
                    return;
                }
            }
        }
    }

    // Presses check: Alt+C, or a click on it. The key presses the button a moment later, as a
    // shortcut does; the learner waits for the window to answer: "NO !", the grade, or the
    // record line of the item.
    void Check() {
        if (hands_ == Hands::Keys) {
            Key(Qt::Key_C, Qt::AltModifier);
        } else if (!Click(form_->checkButton, "check")) {
            return;
        }
        if (!test::WaitFor([this] { return Wrong() || Over() || !NewRecord().empty(); })) {
            Fail(FaultKind::Stuck, "check does not answer");
        }
    }

    // ---- Type 5 --------------------------------------------------------------------------------

    Rect Nest() { return detail::PlaceOf(form_->nest); }

    bool InNestBox(const Panel* p) {
        const Rect n = Nest();
        return p->y() >= n.top && p->y() < n.Bottom() && p->x() >= n.left && p->x() < n.Right();
    }

    void WorkWordOrder() {
        done_.assign(know_->items.size(), false);
        for (std::size_t guard = 0; guard <= know_->items.size() && !stop_ && !Over(); ++guard) {
            std::vector<std::string> captions;
            const std::vector<Panel*> panels = WordPanels();
            for (const Panel* p : panels) {
                captions.push_back(p->Caption());
            }
            const std::string shown = SortedJoined(captions);
            const std::optional<std::size_t> found = ItemOnScreen(shown);
            if (!found) {
                return;
            }
            const ItemKnowledge& item = know_->items[*found];
            CheckStartingPlaces(panels, item.words.size());
            if (hands_ == Hands::Keys && dynamic_cast<Panel*>(Focused()) == nullptr) {
                Fail(FaultKind::Focus, "the keys are not on a word");
                return;
            }
            SeeRecord();
            std::vector<Rect> placed;
            for (const std::string& word : item.words) {
                const bool ok = hands_ == Hands::Keys ? PlaceByKeys(word, placed)
                                                      : PlaceByMouse(word, placed);
                if (!ok || stop_) {
                    return;
                }
            }
            CheckNoOverlap("at check time");
            Check();
            if (stop_) {
                return;
            }
            if (Wrong()) {
                std::string shownOrder;
                for (Panel* p : WordPanels()) {
                    shownOrder += p->Caption() + detail::Describe(detail::PlaceOf(p)) + " ";
                }
                std::vector<std::string> sorted = item.words;
                std::sort(sorted.begin(), sorted.end());
                const bool repeats =
                    std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
                Fail(FaultKind::JudgedWrong,
                     "the sentence \"" + item.model + "\"" +
                         (repeats ? " (with words that repeat)" : "") + " placed as " +
                         shownOrder + "in the nest " + detail::Describe(Nest()));
                return;
            }
            CheckRecord({ReplaceAll("_", " ", item.model)});
            MarkDone(*found);
        }
        if (!stop_ && !Over()) {
            Fail(FaultKind::Stuck, "the sentences do not end");
        }
    }

    // The scattered words lie above the nest and, for a sentence of the documented length (12
    // words), on none of the others. A longer one may fill the band, where words then start
    // covered.
    void CheckStartingPlaces(const std::vector<Panel*>& panels, std::size_t words) {
        const Rect nest = Nest();
        for (const Panel* p : panels) {
            const Rect r = detail::PlaceOf(p);
            if (r.top < nest.top && r.Bottom() > nest.top) {
                Fail(FaultKind::StartAcrossNest,
                     "\"" + p->Caption() + "\" starts at " + detail::Describe(r) +
                         " across the top edge of the nest " + detail::Describe(nest),
                     false);
                break;
            }
        }
        if (words > MaxSentenceWords) {
            return;
        }
        CheckNoOverlap("at the start");
        if (!out_.faults.empty() && out_.faults.back().kind == FaultKind::Overlap &&
            Contains(out_.faults.back().detail, "at the start")) {
            out_.faults.back().kind = FaultKind::StartCovering;
        }
    }

    static constexpr std::size_t MaxSentenceWords = 12;

    // Words lying on Panel are moved aside to a free spot of the window, as a learner clears
    // the way to a word that lies under others.
    bool Uncover(Panel* panel) {
        for (int round = 0; round < 8 && !PointOn(panel); ++round) {
            QWidget* hit = HitAt(panel->mapTo(Client(), panel->rect().center()));
            auto* above = dynamic_cast<Panel*>(hit);
            if (above == nullptr || above == panel || above == form_->nest || !Unplaced(above)) {
                break;
            }
            const std::optional<QPoint> spot = FreeSpotFor(above);
            if (!spot || !Drag(above, *spot, "\"" + above->Caption() + "\" moved aside")) {
                break;
            }
        }
        if (!PointOn(panel)) {
            Fail(FaultKind::NotReachable, "the word \"" + panel->Caption() +
                                              "\" lies under others " +
                                              detail::Describe(detail::PlaceOf(panel)));
            return false;
        }
        return true;
    }

    // A free spot in view, away from the nest, where Panel covers nothing.
    std::optional<QPoint> FreeSpotFor(Panel* panel) {
        const Rect view = View();
        const Rect nest = Nest();
        for (int y = view.top + 2; y + panel->height() < view.Bottom(); y += 4) {
            for (int x = view.left + 2; x + panel->width() < view.Right(); x += 8) {
                const Rect r{x, y, panel->width(), panel->height()};
                if ((!form_->nest->isVisible() || !Covers(r, nest)) && Clear(r, {panel}) &&
                    FreeOfControls(r) &&
                    HitAt(QPoint(x, y)) == Client()) {
                    return QPoint(x, y);
                }
            }
        }
        return std::nullopt;
    }

    // Where the next word of the sentence goes: after the last one placed on its row when it
    // fits there, else at the start of the next row; the first word at the start of the top row.
    bool Continues(const Rect& place, const std::vector<Rect>& placed) {
        const Rect nest = Nest();
        if (place.Right() > nest.Right() || place.Bottom() > nest.Bottom() ||
            place.top < nest.top) {
            return false;
        }
        for (const Rect& r : placed) {
            if (Covers(r, place)) {
                return false;
            }
        }
        if (placed.empty()) {
            return place.top < nest.top + place.height / 2;
        }
        const Rect& last = placed.back();
        const bool fitsAfter = last.Right() + KeyPlaceGap + place.width <= nest.Right();
        if (fitsAfter) {
            return place.top == last.top && place.left >= last.Right();
        }
        // The next row down, with nothing on it yet.
        return place.top >= last.Bottom() && place.top < last.Bottom() + place.height;
    }

    bool PlaceByKeys(const std::string& word, std::vector<Rect>& placed) {
        Panel* panel = FindByKeys(word, [this](Panel* p) { return !InNestBox(p); });
        if (panel == nullptr) {
            return false;
        }
        Key(Qt::Key_Space);
        const std::optional<Rect> start = Marked();
        if (!start) {
            Fail(FaultKind::KeysNoPlace, "no frame for \"" + word + "\"");
            return false;
        }
        Rect chosen = *start;
        if (!Continues(*start, placed)) {
            Offered o = Explore(*start);
            int want = -1;
            for (std::size_t i = 0; i < o.places.size() && want < 0; ++i) {
                if (Continues(o.places[i], placed)) {
                    want = static_cast<int>(i);
                }
            }
            const std::string after =
                placed.empty() ? std::string("as the first word")
                               : "after the word at " + detail::Describe(placed.back());
            if (want < 0) {
                Fail(FaultKind::KeysNoPlace, "\"" + word + "\" " + after +
                                                 ": the frame offers only " + Places(o) +
                                                 "in the nest " + detail::Describe(Nest()));
                Key(Qt::Key_Escape);
                return false;
            }
            Fail(FaultKind::KeysFrameStart,
                 "\"" + word + "\" " + after + ": the frame starts at " +
                     detail::Describe(*start) + ", the place is " +
                     detail::Describe(o.places[static_cast<std::size_t>(want)]) + " (nest " +
                     detail::Describe(Nest()) + ")",
                 false);
            MoveFrameTo(o, want);
            chosen = o.places[static_cast<std::size_t>(want)];
        }
        Key(Qt::Key_Space);
        const Rect landed = detail::PlaceOf(panel);
        if (!detail::SameRect(landed, chosen)) {
            Fail(FaultKind::Landing, "\"" + word + "\" landed at " + detail::Describe(landed) +
                                         ", the frame showed " + detail::Describe(chosen));
            return false;
        }
        placed.push_back(landed);
        return true;
    }

    bool PlaceByMouse(const std::string& word, std::vector<Rect>& placed) {
        Panel* panel = nullptr;
        for (Panel* p : WordPanels()) {
            if (p->Caption() == word && !InNestBox(p)) {
                panel = p;
                break;
            }
        }
        if (panel == nullptr) {
            Fail(FaultKind::WordNotFound, "no word \"" + word + "\" waits to be placed");
            return false;
        }
        if (!Uncover(panel)) {
            return false;
        }
        const Rect nest = Nest();
        const int w = panel->width();
        const int h = panel->height();
        // The learner puts the word right after the one before it on its row (as close as the
        // hint puts them), or at the start of the row below when the row has no room left.
        QPoint to(nest.left + 5, nest.top + 5);
        bool sameRow = false;
        if (!placed.empty()) {
            const Rect& last = placed.back();
            // A word fits on the row as the nest's rows are counted: its right edge less than
            // two pixels beyond the nest's.
            if (last.Right() + w < nest.Right() + 2) {
                to = QPoint(last.Right(), last.top);
                sameRow = true;
            } else {
                to = QPoint(nest.left + 5, last.Bottom() + 3);
            }
        }
        // The pointer lets go over the nest: a little lower when a control covers the spot.
        // Words still lying on the spot are moved aside first.
        QPoint drop = to;
        for (int round = 0; round < 4; ++round) {
            std::optional<QPoint> free;
            for (int dy = 0; dy <= h / 3 && !free; ++dy) {
                if (HitAt(QPoint(to.x(), to.y() + dy)) == form_->nest) {
                    free = QPoint(to.x(), to.y() + dy);
                }
            }
            if (free) {
                drop = *free;
                break;
            }
            // A word lying across the nest's edge may cover its own place: a drop there lands
            // on the word itself and moves nothing, so it is moved aside first too.
            auto* lying = dynamic_cast<Panel*>(HitAt(to));
            if (lying == nullptr || InNestBox(lying)) {
                break;
            }
            const std::optional<QPoint> spot = FreeSpotFor(lying);
            if (!spot || !Drag(lying, *spot, "\"" + lying->Caption() + "\" moved aside")) {
                break;
            }
        }
        if (!Drag(panel, drop, "\"" + word + "\"")) {
            return false;
        }
        const Rect landed = detail::PlaceOf(panel);
        bool good = landed.left == to.x() && landed.Bottom() <= nest.Bottom() &&
                    landed.top >= nest.top;
        if (placed.empty()) {
            good = good && landed.top < nest.top + h / 2;
        } else if (sameRow) {
            good = good && landed.top == placed.back().top;
        } else {
            good = good && landed.top >= placed.back().Bottom();
        }
        for (const Rect& r : placed) {
            good = good && !Covers(r, landed);
        }
        if (!good) {
            Fail(FaultKind::MouseNoRoom,
                 "\"" + word + "\" dropped at " + std::to_string(drop.x()) + "," +
                     std::to_string(drop.y()) + " landed at " + detail::Describe(landed) +
                     (placed.empty() ? std::string()
                                     : " after the word at " + detail::Describe(placed.back())) +
                     " in the nest " + detail::Describe(nest));
            return false;
        }
        placed.push_back(landed);
        return true;
    }

    // ---- Type 8 --------------------------------------------------------------------------------

    int Centre() { return Round(form_->W() / 2.0); }

    void WorkSynonyms() {
        const std::vector<std::string>& first = know_->firstLine;
        const std::vector<std::string>& second = know_->secondLine;
        std::vector<std::string> expected;
        for (const std::string& w : first) {
            if (static_cast<int>(expected.size()) < MaxWordPanels) {
                expected.push_back(w);
            }
        }
        for (const std::string& w : second) {
            if (static_cast<int>(expected.size()) < MaxWordPanels) {
                expected.push_back(w);
            }
        }
        std::vector<std::string> captions;
        for (const Panel* p : WordPanels()) {
            captions.push_back(p->Caption());
        }
        if (SortedJoined(captions) != SortedJoined(expected)) {
            Fail(FaultKind::PanelWords, "the panels show \"" + Joined(captions) +
                                            "\", the lines' words are \"" + Joined(expected) +
                                            "\"");
            return;
        }
        CheckNoOverlap("at the start");
        if (!out_.faults.empty() && out_.faults.back().kind == FaultKind::Overlap) {
            out_.faults.back().kind = FaultKind::StartCovering;
        }
        if (hands_ == Hands::Keys && dynamic_cast<Panel*>(Focused()) == nullptr) {
            Fail(FaultKind::Focus, "the keys are not on a word");
            return;
        }
        placed_.clear();
        lineOf_.clear();
        partnerOffCentreSaid_ = false;
        const std::size_t pairs = std::min(first.size(), second.size());
        for (std::size_t i = 0; i < pairs && !stop_; ++i) {
            if (hands_ == Hands::Keys) {
                PairByKeys(first[i], second[i]);
            } else {
                PairByMouse(first[i], second[i]);
            }
        }
        if (stop_) {
            return;
        }
        CheckNoOverlap("at check time");
        Check();
        if (!stop_ && Wrong()) {
            std::string shownPairs;
            for (Panel* p : WordPanels()) {
                shownPairs += p->Caption() + detail::Describe(detail::PlaceOf(p)) + " ";
            }
            std::vector<std::string> firstSorted(first.begin(), first.end());
            std::vector<std::string> secondSorted(second.begin(), second.end());
            std::sort(firstSorted.begin(), firstSorted.end());
            std::sort(secondSorted.begin(), secondSorted.end());
            const bool repeats =
                std::adjacent_find(firstSorted.begin(), firstSorted.end()) != firstSorted.end() ||
                std::adjacent_find(secondSorted.begin(), secondSorted.end()) != secondSorted.end();
            Fail(FaultKind::JudgedWrong, std::string("the pairs") +
                                             (repeats ? " (with words that repeat)" : "") +
                                             " placed as " + shownPairs);
        }
    }

    static std::string Joined(const std::vector<std::string>& words) {
        std::string s;
        for (const std::string& w : words) {
            s += (s.empty() ? "" : " ") + w;
        }
        return s;
    }

    bool Unplaced(Panel* p) {
        return std::find(placed_.begin(), placed_.end(), p) == placed_.end();
    }

    // A place overlaps no panel but Except.
    bool Clear(const Rect& place, const std::vector<Panel*>& except) {
        for (Panel* p : WordPanels()) {
            if (std::find(except.begin(), except.end(), p) == except.end() &&
                Covers(place, detail::PlaceOf(p))) {
                return false;
            }
        }
        return true;
    }

    // A word of the first line against the centre line, as the learner sees a pair begun.
    bool AtCentre(const Rect& r) { return std::abs(r.left - Centre()) <= 4; }

    // Nothing lies on the row of the place, across the whole window.
    bool RowEmpty(const Rect& place, const std::vector<Panel*>& except) {
        for (Panel* p : WordPanels()) {
            const Rect r = detail::PlaceOf(p);
            if (std::find(except.begin(), except.end(), p) == except.end() &&
                r.top < place.Bottom() && place.top < r.Bottom()) {
                return false;
            }
        }
        return true;
    }

    // The partner's place beside the word: on its row, its right edge at the centre line.
    static bool Beside(const Rect& partner, const Rect& word) {
        return partner.top == word.top && partner.Right() <= word.left &&
               word.left - partner.Right() <= 6;
    }

    // The words whose top is Top, with their places.
    std::string RowWords(int top) {
        std::string s;
        for (Panel* p : WordPanels()) {
            if (p->y() == top) {
                s += " \"" + p->Caption() + "\" " + detail::Describe(detail::PlaceOf(p));
            }
        }
        return s;
    }

    // A partner that cannot join its word on the row the word was put on: the learner tries
    // another row. Said once per exercise.
    void PartnerOffCentre(const std::string& a, const std::string& b, const Rect& word,
                          const Rect& partner) {
        if (!partnerOffCentreSaid_) {
            partnerOffCentreSaid_ = true;
            Fail(FaultKind::PartnerOffCentre,
                 "\"" + b + "\" put beside \"" + a + "\" at " + detail::Describe(word) +
                     " stays at " + detail::Describe(partner) +
                     ", away from the centre line (another word lies on that row:" +
                     RowWords(word.top) + ")",
                 false);
        }
    }

    // Finds a word of the first line (or of the second) by keys and picks it up. Both lines may
    // show the same word: the frame tells which line the held one belongs to (a word of the
    // first line goes right of the centre line, its partner left of it); one of the other line
    // is put back with Escape, and the next one of that caption is tried.
    Panel* PickUpByKeys(const std::string& caption, bool firstLine, Panel* besides) {
        for (int tries = 0; tries < 8; ++tries) {
            Panel* p = FindByKeys(caption, [this, besides, firstLine](Panel* q) {
                return q != besides && Unplaced(q) && !OfOtherLine(q, firstLine);
            });
            if (p == nullptr) {
                return nullptr;
            }
            Key(Qt::Key_Space);
            const std::optional<Rect> frame = Marked();
            if (!frame) {
                Fail(FaultKind::KeysNoPlace, "no frame for \"" + caption + "\"");
                return nullptr;
            }
            const bool right = frame->left >= Centre() - 2;
            if (right == firstLine) {
                return p;
            }
            lineOf_.emplace_back(p, !firstLine);
            Key(Qt::Key_Escape);
        }
        Fail(FaultKind::WordNotFound, "no \"" + caption + "\" of the " +
                                          (firstLine ? "first" : "second") + " line");
        return nullptr;
    }

    // The first word of a pair: on a row against the centre line where it covers nothing,
    // preferably a row with nothing on it, never one of the rows tried before.
    void PairByKeys(const std::string& a, const std::string& b) {
        Panel* word = PickUpByKeys(a, true, nullptr);
        if (word == nullptr) {
            return;
        }
        std::vector<int> triedTops;
        for (int attempt = 0; attempt < 4 && !stop_; ++attempt) {
            if (attempt > 0) {
                Key(Qt::Key_Space);
            }
            const std::optional<Rect> start = Marked();
            if (!start) {
                Fail(FaultKind::KeysNoPlace, "no frame for \"" + a + "\"");
                return;
            }
            // The learner's wishes, from the strongest: a row with nothing on it, a place that
            // covers nothing, any free row against the centre line.
            auto good = [&](const Rect& r, int wish) {
                return AtCentre(r) && (wish > 1 || Clear(r, {word})) &&
                       (wish > 0 || RowEmpty(r, {word})) &&
                       std::find(triedTops.begin(), triedTops.end(), r.top) == triedTops.end();
            };
            Rect chosen = *start;
            if (!good(*start, 0)) {
                Offered o = Explore(*start);
                int want = -1;
                const int n = static_cast<int>(o.places.size());
                for (const int wish : {0, 1, 2}) {
                    for (int k = 0; k < n && want < 0; ++k) {
                        const int i = (std::max(o.start, 0) + k) % n;
                        if (good(o.places[static_cast<std::size_t>(i)], wish)) {
                            want = i;
                        }
                    }
                }
                if (want < 0) {
                    Fail(FaultKind::KeysNoPlace,
                         "\"" + a + "\" (pair " + std::to_string(placed_.size() / 2 + 1) +
                             "): no free row against the centre line; the frame offers " +
                             Places(o));
                    Key(Qt::Key_Escape);
                    return;
                }
                MoveFrameTo(o, want);
                chosen = o.places[static_cast<std::size_t>(want)];
            }
            Key(Qt::Key_Space);
            if (!detail::SameRect(detail::PlaceOf(word), chosen)) {
                Fail(FaultKind::Landing, "\"" + a + "\" landed at " +
                                             detail::Describe(detail::PlaceOf(word)) +
                                             ", the frame showed " + detail::Describe(chosen));
                return;
            }
            if (PartnerByKeys(a, b, word)) {
                return;
            }
            if (stop_) {
                return;
            }
            // Back to the word, by Tab (its first letters skip a word already paired).
            triedTops.push_back(chosen.top);
            if (FindByKeys(a, [word](Panel* p) { return p == word; }) == nullptr) {
                return;
            }
        }
        Fail(FaultKind::KeysNoPlace, "\"" + a + "\" and \"" + b + "\" found no row to pair on");
    }

    // The partner beside the word: true when it is there; false (the partner put back) when
    // the frame offers no place beside it.
    bool PartnerByKeys(const std::string& a, const std::string& b, Panel* word) {
        Panel* partner = PickUpByKeys(b, false, word);
        if (partner == nullptr) {
            return false;
        }
        const std::optional<Rect> frame = Marked();
        if (!frame) {
            Fail(FaultKind::KeysNoPlace, "no frame for \"" + b + "\"");
            return false;
        }
        const Rect w = detail::PlaceOf(word);
        Rect chosen = *frame;
        if (!Beside(*frame, w)) {
            Offered o = Explore(*frame);
            int want = -1;
            for (std::size_t i = 0; i < o.places.size() && want < 0; ++i) {
                if (Beside(o.places[i], w)) {
                    want = static_cast<int>(i);
                }
            }
            if (want < 0) {
                for (const Rect& r : o.places) {
                    if (r.top == w.top && r.Right() <= Centre()) {
                        PartnerOffCentre(a, b, w, r);
                    }
                }
                Key(Qt::Key_Escape);
                return false;
            }
            Fail(FaultKind::KeysPartnerStart,
                 "\"" + b + "\": the frame starts at " + detail::Describe(*frame) +
                     ", not beside \"" + a + "\" at " + detail::Describe(w) +
                     " (on the frame's row:" + RowWords(frame->top) + ")",
                 false);
            MoveFrameTo(o, want);
            chosen = o.places[static_cast<std::size_t>(want)];
        }
        Key(Qt::Key_Space);
        if (!detail::SameRect(detail::PlaceOf(partner), chosen)) {
            Fail(FaultKind::Landing, "\"" + b + "\" landed at " +
                                         detail::Describe(detail::PlaceOf(partner)) +
                                         ", the frame showed " + detail::Describe(chosen));
            return false;
        }
        placed_.push_back(word);
        placed_.push_back(partner);
        return true;
    }

    // Whether the learner has seen the panel go with the other line than FirstLine says.
    bool OfOtherLine(Panel* p, bool firstLine) {
        for (const auto& [panel, first] : lineOf_) {
            if (panel == p && first != firstLine) {
                return true;
            }
        }
        return false;
    }

    Panel* UnplacedCaptioned(const std::string& caption, bool firstLine,
                             Panel* besides = nullptr) {
        for (Panel* p : WordPanels()) {
            if (p != besides && p->Caption() == caption && Unplaced(p) &&
                !OfOtherLine(p, firstLine)) {
                return p;
            }
        }
        return nullptr;
    }

    // A point near Want where the pointer finds the window's free area: Want itself, or a few
    // pixels lower or further from the centre line.
    std::optional<QPoint> FreeSpotNear(QPoint want, int down, int away) {
        for (int dx = 0; std::abs(dx) <= std::abs(away); dx += away >= 0 ? 4 : -4) {
            for (int dy = 0; dy <= down; ++dy) {
                const QPoint p(want.x() + dx, want.y() + dy);
                if (HitAt(p) == Client()) {
                    return p;
                }
            }
            if (away == 0) {
                break;
            }
        }
        return std::nullopt;
    }

    void PairByMouse(const std::string& a, const std::string& b) {
        Panel* word = UnplacedCaptioned(a, true);
        Panel* partner = UnplacedCaptioned(b, false, word);
        if (word == nullptr || partner == nullptr) {
            Fail(FaultKind::WordNotFound, "no words \"" + a + "\" and \"" + b + "\" to pair");
            return;
        }
        PairWordsByMouse(a, b, word, partner);
    }

    // Drops the word, then its partner; a word that goes to the other side of the centre line
    // belongs to the other line (both lines may show the same word): the next one of that
    // caption is taken.
    void PairWordsByMouse(const std::string& a, const std::string& b, Panel* word,
                          Panel* partner) {
        if (word == nullptr || partner == nullptr) {
            Fail(FaultKind::WordNotFound, "no words \"" + a + "\" and \"" + b + "\" to pair");
            return;
        }
        if (!Uncover(word) || !Uncover(partner)) {
            return;
        }
        const int centre = Centre();
        const int h = word->height();
        // The learner drops the word right of the centre line on a free stretch of the window,
        // from the top of the view down, and drops it again lower when it lands on another
        // word or its partner cannot join it there.
        // When no stretch is free, it takes one where words still to be paired lie (they will
        // be moved away), as the frame of the keys offers such rows.
        const Rect view = View();
        std::vector<int> triedTops;
        std::vector<Panel*> mayCover{word, partner};
        for (int pass = 0; pass < 2 && !stop_; ++pass) {
        if (pass == 1) {
            for (Panel* p : WordPanels()) {
                if (Unplaced(p)) {
                    mayCover.push_back(p);
                }
            }
        }
        int headingBottom = view.top;
        for (Label* l : {form_->titleLabel, form_->exampleLabel, form_->exampleCaption}) {
            if (l->isVisible()) {
                headingBottom = std::max(headingBottom, l->y() + l->height());
            }
        }
        for (int y = headingBottom + 2; y + h <= view.Bottom() && !stop_; y += 3) {
            const Rect pair{centre - partner->width() - 8, y,
                            word->width() + partner->width() + 16, h};
            if (!Clear(pair, mayCover) || !FreeOfControls(pair) || !LeavesInSight(pair, {word, partner}) ||
                (pass == 0 && !RowEmpty(pair, mayCover))) {
                continue;
            }
            const std::optional<QPoint> drop =
                FreeSpotNear(QPoint(centre + 12, y), 0, pass == 0 ? 40 : 400);
            if (!drop) {
                continue;
            }
            if (!Drag(word, *drop, "\"" + a + "\"")) {
                return;
            }
            const Rect w = detail::PlaceOf(word);
            if (w.Right() <= Centre() + 2) {
                lineOf_.emplace_back(word, false);
                PairWordsByMouse(a, b, UnplacedCaptioned(a, true, partner), partner);
                return;
            }
            const Rect wholePair{centre - partner->width() - 8, w.top,
                                 word->width() + partner->width() + 16, h};
            if (!AtCentre(w) || !Clear(w, mayCover) || !FreeOfControls(w) ||
                !LeavesInSight(wholePair, {word, partner}) || (pass == 0 && !RowEmpty(w, mayCover)) ||
                std::find(triedTops.begin(), triedTops.end(), w.top) != triedTops.end()) {
                y = std::max(y, w.top);
                continue;
            }
            const std::optional<QPoint> to = FreeSpotNear(
                QPoint(centre - partner->width() - 12, w.top), h / 3, pass == 0 ? -40 : -400);
            if (!to) {
                triedTops.push_back(w.top);
                y = std::max(y, w.top);
                continue;
            }
            if (!Drag(partner, *to, "\"" + b + "\"")) {
                return;
            }
            const Rect p = detail::PlaceOf(partner);
            if (Beside(p, w) && !AllInReach({word, partner})) {
                // The pair lies on a word still to be paired: another row.
                triedTops.push_back(w.top);
                y = std::max(y, w.top);
                continue;
            }
            if (p.left >= Centre() - 2) {
                lineOf_.emplace_back(partner, true);
                PairWordsByMouse(a, b, word, UnplacedCaptioned(b, false, word));
                return;
            }
            if (Beside(p, w)) {
                placed_.push_back(word);
                placed_.push_back(partner);
                return;
            }
            // A word of the first line dropped on a row its kind has taken stays where it was
            // dropped: when another word shows the same caption, that one is tried.
            Panel* other = nullptr;
            for (Panel* q : WordPanels()) {
                if (q != partner && q != word && q->Caption() == b && Unplaced(q) &&
                    !OfOtherLine(q, false)) {
                    other = q;
                }
            }
            if (other != nullptr) {
                lineOf_.emplace_back(partner, true);
                PairWordsByMouse(a, b, word, other);
                return;
            }
            if (p.top == w.top) {
                PartnerOffCentre(a, b, w, p);
            }
            triedTops.push_back(w.top);
            y = std::max(y, w.top);
        }
        }
        if (!stop_) {
            Fail(FaultKind::MouseNoRoom, "no free row in view to pair \"" + a + "\" and \"" + b +
                                             "\"");
        }
    }

    // Every word still to be paired can be taken hold of by the pointer.
    bool AllInReach(const std::vector<Panel*>& except) {
        for (Panel* p : WordPanels()) {
            if (Unplaced(p) && std::find(except.begin(), except.end(), p) == except.end() &&
                !PointOn(p)) {
                return false;
            }
        }
        return true;
    }

    // No word still to be paired would lie under the place but for a sliver: each keeps a
    // strip of some pixels in sight, to be taken hold of.
    bool LeavesInSight(const Rect& place, const std::vector<Panel*>& except) {
        constexpr int Strip = 6;
        const Rect grown{place.left - Strip, place.top - Strip, place.width + 2 * Strip,
                         place.height + 2 * Strip};
        for (Panel* p : WordPanels()) {
            const Rect r = detail::PlaceOf(p);
            if (Unplaced(p) && std::find(except.begin(), except.end(), p) == except.end() &&
                Covers(place, r) && Inside(grown, r)) {
                return false;
            }
        }
        return true;
    }

    // No label or button lies on the place.
    bool FreeOfControls(const Rect& place) {
        for (QWidget* c : Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!c->isVisible() || dynamic_cast<Panel*>(c) != nullptr ||
                c->objectName() == QStringLiteral("WordPlaceMarker")) {
                continue;
            }
            if (Covers(place, detail::PlaceOf(c))) {
                return false;
            }
        }
        return true;
    }

    QSize size_;
    Hands hands_;
    test::TempDir dir_;
    ProgramState program_;
    std::unique_ptr<ExerciseWindow> form_;
    const ExerciseKnowledge* know_ = nullptr;
    Outcome out_;
    bool stop_ = false;
    std::vector<bool> done_;
    std::vector<Panel*> placed_;
    bool partnerOffCentreSaid_ = false;
    // Words whose line the learner has seen (true: the first line).
    std::vector<std::pair<Panel*, bool>> lineOf_;
};

} // namespace quental::wplayer
