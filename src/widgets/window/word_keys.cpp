// SPDX-License-Identifier: GPL-3.0-or-later
// Working the word panels with the keyboard alone.
//
// Tab and Shift+Tab go over the word panels in reading order, then the check, HINT and BACK
// buttons. Space or Enter on a word picks it up as a mouse press on it does (the same
// DragSource as the first press of a click-then-click placing); while it is held the arrow
// keys move a marker over the places it can go, and Space or Enter puts it down there through
// the same handlers as the second press of a click-then-click placing, or, when DragSource
// names another word (left over from a mouse drag), as a mouse drop of the held word. Escape
// puts it back. Letters typed while nothing is held move the focus to the next free word that
// begins with them.
//
// The focus frame of the word panels is shown only while the learner works with the keys: a
// mouse press in the window hides it again, so a learner who uses the mouse sees nothing new.
#include "window/word_keys.h"

#include "exercise/exercise_state.h"
#include "platform/application.h"
#include "platform/qt_text.h"
#include "window/exercise_window.h"
#include "layout/keyboard_places.h"
#include "window/word_panels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace quental {

namespace {

Rect PlaceOf(const QWidget* w) {
    return {w->x(), w->y(), w->width(), w->height()};
}

bool WordExercise(ExerciseWindow* form) {
    const int type = form->St().ExerciseType;
    return type == 5 || type == 8;
}

bool IsPartner(ExerciseWindow* form, const Panel* panel) {
    return IsSecondLinePanel(form->Controls(), panel);
}

// The DragSource value that names the panel: its slot in the panel table.
int DragCode(ExerciseWindow* form, const Panel* panel) {
    return WordPanelSlot(form->Controls(), panel);
}

std::vector<Panel*> InReadingOrder(const std::vector<Panel*>& panels) {
    std::vector<Rect> places;
    for (const Panel* p : panels) {
        places.push_back(PlaceOf(p));
    }
    std::vector<Panel*> ordered;
    for (int i : ReadingOrder(places)) {
        ordered.push_back(panels[static_cast<std::size_t>(i)]);
    }
    return ordered;
}

// The outline of the place where the held word will land: a black dashed frame with a white
// one inside it, drawn over whatever lies there.
class PlaceMarker : public QWidget {
  public:
    explicit PlaceMarker(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("WordPlaceMarker"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    static constexpr int Margin = 3;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 4));
        p.drawRect(rect().adjusted(2, 2, -2, -2));
        p.setPen(QPen(Qt::black, 2, Qt::DashLine));
        p.drawRect(rect().adjusted(2, 2, -2, -2));
    }
};

class WordKeys : public QObject {
  public:
    explicit WordKeys(ExerciseWindow* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("WordKeys"));
        form->Client()->installEventFilter(this);
        for (QWidget* b : Buttons()) {
            b->installEventFilter(this);
        }
        // A mouse press on a free spot gives the focus to the scrolled area: Tab and letters
        // typed there go on from the first word.
        if (QScrollArea* area = ScrollArea()) {
            area->installEventFilter(this);
        }
    }

    static WordKeys* Of(ExerciseWindow* form) {
        auto* keys = dynamic_cast<WordKeys*>(
            form->findChild<QObject*>(QStringLiteral("WordKeys"), Qt::FindDirectChildrenOnly));
        return keys != nullptr ? keys : new WordKeys(form);
    }

    void Watch(Panel* panel) {
        // Panels are known by their plain object pointers: one being destroyed is never
        // looked at as a panel again.
        std::erase_if(panels_, [](const QPointer<QObject>& p) { return p.isNull(); });
        // A spare panel given a new word is known already, and stays once in the list.
        if (!Known(panel)) {
            panels_.emplace_back(panel);
        }
        panel->setFocusPolicy(Qt::TabFocus);
        panel->SetPressable(true);
        panel->SetFocusFrame(keyboard_);
        panel->installEventFilter(this);
        Name(panel);
    }

    void FocusFirst() {
        const std::vector<Panel*> panels = InReadingOrder(LivePanels());
        if (!panels.empty()) {
            panels.front()->setFocus(Qt::OtherFocusReason);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A panel being destroyed is no Panel any more, and is left alone.
        auto* wordPanel = Known(watched) ? dynamic_cast<Panel*>(watched) : nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The mouse takes over: a word held by the keys is put back first.
            PutBack();
            SetKeyboard(false);
            return false;
        case QEvent::Move:
        case QEvent::Show:
            if (wordPanel != nullptr) {
                Name(wordPanel);
            }
            return false;
        case QEvent::FocusOut:
            if (wordPanel != nullptr && wordPanel == Held()) {
                PutBack();
            }
            return false;
        case QEvent::KeyPress:
            if (!WordExercise(form_) || watched == form_->Client()) {
                return false;
            }
            return Key(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

  private:
    bool Known(const QObject* o) const {
        return std::any_of(panels_.begin(), panels_.end(),
                           [o](const QPointer<QObject>& p) { return p.data() == o; });
    }

    // The word panels alive and shown, in the order they were made.
    std::vector<Panel*> LivePanels() const {
        std::vector<Panel*> live;
        for (const QPointer<QObject>& p : panels_) {
            auto* panel = dynamic_cast<Panel*>(p.data());
            if (panel != nullptr && panel->Visible()) {
                live.push_back(panel);
            }
        }
        return live;
    }

    Panel* Held() const { return dynamic_cast<Panel*>(held_.data()); }

    // The buttons the learner can press, in reading order (type 8 has HINT above check).
    std::vector<QWidget*> Buttons() const {
        std::vector<QWidget*> shown;
        std::vector<Rect> places;
        for (QWidget* b :
             std::initializer_list<QWidget*>{form_->checkButton, form_->hintButton,
                                             form_->sayButton, form_->backButton,
                                             form_->redoButton}) {
            if (!b->isHidden() && b->isEnabled()) {
                shown.push_back(b);
                places.push_back({b->x(), b->y(), b->width(), b->height()});
            }
        }
        std::vector<QWidget*> ordered;
        for (const int i : ReadingOrder(places)) {
            ordered.push_back(shown[static_cast<std::size_t>(i)]);
        }
        return ordered;
    }

    // The words in reading order, then the buttons the learner can press.
    std::vector<QWidget*> Chain() const {
        std::vector<QWidget*> chain;
        for (Panel* p : InReadingOrder(LivePanels())) {
            chain.push_back(p);
        }
        for (QWidget* b : Buttons()) {
            chain.push_back(b);
        }
        return chain;
    }

    void SetKeyboard(bool on) {
        if (keyboard_ == on) {
            return;
        }
        keyboard_ = on;
        for (const QPointer<QObject>& p : panels_) {
            if (auto* panel = dynamic_cast<Panel*>(p.data())) {
                panel->SetFocusFrame(on);
            }
        }
    }

    QScrollArea* ScrollArea() const {
        QWidget* viewport = form_->Client()->parentWidget();
        return viewport != nullptr ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    }

    void Reveal(QWidget* w) {
        QScrollArea* area = ScrollArea();
        if (area != nullptr && w != nullptr) {
            area->ensureWidgetVisible(w, 10, 10);
        }
    }

    bool Key(QWidget* target, QKeyEvent* e) {
        SetKeyboard(true);
        const int key = e->key();
        const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        if (Held() != nullptr) {
            if (key == Qt::Key_Up || key == Qt::Key_Left) {
                Mark(mark_ - 1);
            } else if (key == Qt::Key_Down || key == Qt::Key_Right) {
                Mark(mark_ + 1);
            } else if (activate) {
                RunHandler([this] { Drop(); });
            } else if (key == Qt::Key_Escape) {
                PutBack();
            }
            // Nothing else moves the focus or types while a word is held.
            return true;
        }
        if ((key == Qt::Key_Tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) ||
            key == Qt::Key_Backtab) {
            const bool back = key == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
            MoveFocus(target, back ? -1 : 1);
            return true;
        }
        if (auto* panel = dynamic_cast<Panel*>(target); panel != nullptr && activate) {
            RunHandler([this, panel] { PickUp(panel); });
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(target);
            button != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
        const QString text = e->text();
        if (!text.isEmpty() && (text.front().isLetter() || text.front() == QLatin1Char('\''))) {
            TypeAhead(target, text);
            return true;
        }
        return false;
    }

    void MoveFocus(QWidget* from, int step) {
        const std::vector<QWidget*> chain = Chain();
        if (chain.empty()) {
            return;
        }
        const auto it = std::find(chain.begin(), chain.end(), from);
        const int n = static_cast<int>(chain.size());
        int i = it == chain.end() ? (step > 0 ? -1 : n) : static_cast<int>(it - chain.begin());
        i = ((i + step) % n + n) % n;
        QWidget* next = chain[static_cast<std::size_t>(i)];
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        Reveal(next);
    }

    // True when the word still waits to be placed: outside the nest (word order), away from
    // the centre line (synonyms).
    bool Free(const Panel* p) const {
        if (form_->St().ExerciseType == 5) {
            return !InNest(PlaceOf(p), PlaceOf(form_->nest));
        }
        const int centreLeft = IsPartner(form_, p) ? PartnerPairLeft(form_->W(), p->Width())
                                                   : WordPairLeft(form_->W());
        return p->Left() != centreLeft;
    }

    void TypeAhead(QWidget* from, const QString& text) {
        if (typedAt_.isValid() && typedAt_.elapsed() > QApplication::keyboardInputInterval()) {
            typed_.clear();
        }
        const bool again = !typed_.isEmpty();
        typed_ += text;
        typedAt_.start();
        const std::vector<Panel*> panels = InReadingOrder(LivePanels());
        std::vector<std::string> captions;
        std::vector<bool> free;
        int current = -1;
        for (std::size_t i = 0; i < panels.size(); ++i) {
            captions.push_back(panels[i]->Caption());
            free.push_back(Free(panels[i]));
            if (panels[i] == from) {
                current = static_cast<int>(i);
            }
        }
        int found = NextTypedMatch(captions, free, current, FromUnicode(typed_), again);
        if (found < 0 && again) {
            // No word goes on with these letters: the key starts a new search.
            typed_ = text;
            found = NextTypedMatch(captions, free, current, FromUnicode(typed_), false);
        }
        if (found >= 0) {
            panels[static_cast<std::size_t>(found)]->setFocus(Qt::OtherFocusReason);
            Reveal(panels[static_cast<std::size_t>(found)]);
        }
    }

    void PickUp(Panel* panel) {
        typed_.clear();
        if (!AutomaticDrag(panel) || !panel->isEnabled()) {
            return;
        }
        ExerciseState& st = form_->St();
        const int before = st.DragSource;
        form_->OnWordPickUp(panel);
        ownsDragSource_ = before == 0 && st.DragSource == DragCode(form_, panel);
        held_ = panel;
        FindPlaces();
        Mark(first_);
        Name(panel);
    }

    void FindPlaces() {
        places_.clear();
        first_ = 0;
        Panel* held = Held();
        if (held == nullptr) {
            return;
        }
        const ExerciseState& st = form_->St();
        std::vector<Rect> others;
        std::vector<Rect> otherLine;
        for (Panel* p : LivePanels()) {
            if (p != held && IsPartner(form_, p) == IsPartner(form_, held)) {
                others.push_back(PlaceOf(p));
            } else if (p != held) {
                otherLine.push_back(PlaceOf(p));
            }
        }
        if (st.ExerciseType == 5 && !IsPartner(form_, held) && form_->nest->Visible()) {
            const NestPlaces inNest =
                NestSlots(PlaceOf(held), others, PlaceOf(form_->nest), form_->nestRows);
            places_ = inNest.places;
            first_ = inNest.first;
        } else if (st.ExerciseType == 8) {
            const PairRows rows = PairRowSlots(
                IsPartner(form_, held) ? PanelKind::Partner : PanelKind::Word, PlaceOf(held),
                others, otherLine, form_->W(), form_->H(), PairRowsTop(held));
            places_ = rows.places;
            first_ = rows.first;
        }
    }

    // Where the pair rows begin for the keys: below the words still lying where they were
    // scattered, when the window has room for all pairs there.
    int PairRowsTop(const Panel* panel) const {
        const ExerciseState& st = form_->St();
        return PairRowsStart(st.LayoutY, form_->nest->Height(), st.WordPanelCount,
                             panel->Height(), form_->H());
    }

    void Mark(int index) {
        if (places_.empty()) {
            delete marker_.data();
            return;
        }
        mark_ = std::clamp(index, 0, static_cast<int>(places_.size()) - 1);
        if (marker_ == nullptr) {
            marker_ = new PlaceMarker(form_->Client());
        }
        const Rect& r = places_[static_cast<std::size_t>(mark_)].landing;
        const int m = PlaceMarker::Margin;
        marker_->setGeometry(r.left - m, r.top - m, r.width + 2 * m, r.height + 2 * m);
        marker_->show();
        marker_->raise();
        Reveal(marker_);
    }

    void EndHold() {
        held_ = nullptr;
        ownsDragSource_ = false;
        places_.clear();
        delete marker_.data();
    }

    void PutBack() {
        Panel* panel = Held();
        if (panel == nullptr) {
            EndHold();
            return;
        }
        ExerciseState& st = form_->St();
        if (ownsDragSource_ && st.DragSource == DragCode(form_, panel)) {
            st.DragSource = 0;
        }
        EndHold();
        Name(panel);
    }

    void Drop() {
        Panel* panel = Held();
        if (panel == nullptr || places_.empty()) {
            return;
        }
        const QPointer<QObject> alive = held_;
        const KeyPlace place = places_[static_cast<std::size_t>(mark_)];
        const bool picked = form_->St().DragSource == DragCode(form_, panel);
        EndHold();
        const Rect nest = PlaceOf(form_->nest);
        if (form_->St().ExerciseType == 5) {
            const int x = place.dropLeft - nest.left;
            const int y = place.dropTop - nest.top;
            if (picked) {
                form_->OnNestPress(x, y);
            } else {
                form_->OnNestDrop(panel, x, y);
            }
        } else if (picked) {
            form_->OnClientPress(place.dropLeft, place.dropTop);
        } else {
            form_->OnClientDrop(panel, place.dropLeft, place.dropTop);
        }
        if (alive != nullptr) {
            Name(panel);
            Reveal(panel);
        }
    }

    // The name a screen reader announces: the word, and where it stands.
    void Name(Panel* panel) {
        QString name = ToUnicode(panel->Caption());
        const ExerciseState& st = form_->St();
        if (panel == Held()) {
            name += QStringLiteral(", held");
        } else if (st.ExerciseType == 5 && InNest(PlaceOf(panel), PlaceOf(form_->nest))) {
            const std::vector<NestRow> rows =
                NestRows(panel->Height(), PlaceOf(form_->nest), form_->nestRows);
            int row = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].top == panel->Top()) {
                    row = static_cast<int>(i) + 1;
                }
            }
            name += row > 0 ? QStringLiteral(", in the nest, row %1").arg(row)
                            : QStringLiteral(", in the nest");
        } else if (st.ExerciseType == 8) {
            const int row =
                PairRowOf(IsPartner(form_, panel) ? PanelKind::Partner : PanelKind::Word,
                          PlaceOf(panel), form_->W(), form_->H(), PairRowsTop(panel));
            const int pairRow = row > 0 ? row : form_->HintedPairRow(panel);
            if (pairRow > 0) {
                name += QStringLiteral(", in pair row %1").arg(pairRow);
            }
        }
        panel->setAccessibleName(name);
    }

    ExerciseWindow* form_;
    // Whether the focus frames show: from the start, so that the first word shows it holds the
    // keys; a mouse press hides them, a key shows them again.
    bool keyboard_ = true;
    std::vector<QPointer<QObject>> panels_;
    QPointer<QObject> held_;
    bool ownsDragSource_ = false;
    std::vector<KeyPlace> places_;
    int first_ = 0;
    int mark_ = 0;
    QPointer<PlaceMarker> marker_;
    QString typed_;
    QElapsedTimer typedAt_;
};

} // namespace

void WatchWordPanelKeys(ExerciseWindow* form, Panel* panel) {
    if (form != nullptr && panel != nullptr) {
        WordKeys::Of(form)->Watch(panel);
    }
}

void FocusFirstWordPanel(ExerciseWindow* form) {
    if (form != nullptr) {
        WordKeys::Of(form)->FocusFirst();
    }
}

} // namespace quental
