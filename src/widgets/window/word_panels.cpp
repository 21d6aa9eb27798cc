// SPDX-License-Identifier: GPL-3.0-or-later
// The word panels of the word-order and synonym exercises: making them from a line of text,
// picking one up with the mouse, dropping it on the window or in the nest, placing it with a
// second press, and the word-order hint.
//
// Dragging is done with plain mouse events: a press on a word panel picks the panel up at
// once (that press is the drag-over of the panel itself), moving the mouse with the button
// held moves a picture of the panel, and the release drops the panel on whatever lies under
// the release point: the nest, a free spot of the window, or anything else (which moves
// nothing).
#include "window/word_panels.h"
#include "app/program_state.h"
#include "platform/text_helpers.h"
#include "exercise/exercise_state.h"
#include "exercise/words.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/qt_text.h"
#include "window/exercise_controls.h"
#include "platform/announcer.h"
#include "window/exercise_window.h"
#include "session/exercise_session.h"
#include "window/word_keys.h"
#include "layout/word_panel_layout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace quental {

namespace {

const std::string WordPrefix = "wordPanel";
const std::string PartnerPrefix = "partnerPanel";

// The colours of the panels: pink for word order, light grey for synonyms.
constexpr Rgb WordOrderColour{255, 121, 188};
constexpr Rgb SynonymColour{246, 246, 246};

// The dragged object as a live panel of the table, or null for anything else.
Panel* TablePanel(const ExerciseControls& c, QObject* source) {
    const int slot = WordPanelSlot(c, source);
    return slot > 0 ? c.wordPanel[slot].data() : nullptr;
}

// The tops of the other panels of the same kind (first line or second line) as Panel.
std::vector<int> OtherSameKindTops(const ExerciseState& st, const ExerciseControls& c,
                                   const Panel* panel) {
    const bool partner = IsSecondLinePanel(c, panel);
    std::vector<int> tops;
    for (int i = 1; i <= st.WordPanelCount; ++i) {
        const Panel* other = c.wordPanel[partner ? st.WordPanelCount + i : i];
        if (other != nullptr && other != panel) {
            tops.push_back(other->Top());
        }
    }
    return tops;
}

void MovePanel(Panel* panel, int left, int top) {
    panel->move(left, top);
    panel->raise();
}

// The mouse side of dragging. One per exercise window, made when its first word panel is.
// It watches the word panels (a press picks one up), the window's client area (a press on a
// free spot places the panel picked up) and, while a button is held after picking up, every
// mouse event of the application (the release may be delivered to any widget).
class WordDrag : public QObject {
  public:
    explicit WordDrag(ExerciseWindow* form) : QObject(form), form_(form) {
        setObjectName(QStringLiteral("WordDrag"));
        form->Client()->installEventFilter(this);
    }
    ~WordDrag() override { delete image_.data(); }

    static WordDrag* Of(ExerciseWindow* form) {
        auto* drag = dynamic_cast<WordDrag*>(
            form->findChild<QObject*>(QStringLiteral("WordDrag"), Qt::FindDirectChildrenOnly));
        return drag != nullptr ? drag : new WordDrag(form);
    }

    void Watch(Panel* panel) { panel->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (dragging_) {
            return WhileDragging(event);
        }
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) {
            return false;
        }
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched == form_->Client()) {
            const QPoint p = me->position().toPoint();
            if (form_->Client()->childAt(p) == nullptr) {
                form_->OnClientPress(p.x(), p.y());
            }
            return false;
        }
        auto* panel = dynamic_cast<Panel*>(watched);
        if (panel == nullptr || !panel->isEnabled()) {
            return false;
        }
        // A press on a word panel never reaches the window below it.
        if (me->button() == Qt::LeftButton && AutomaticDrag(panel)) {
            PickUp(panel);
            form_->OnWordPickUp(panel);
        }
        return true;
    }

  private:
    void PickUp(Panel* panel) {
        dragged_ = panel;
        dragging_ = true;
        qApp->installEventFilter(this);
    }

    bool WhileDragging(QEvent* event) {
        switch (event->type()) {
        case QEvent::MouseMove:
            ShowImage(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) {
                return true;
            }
            Drop(me->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press while a word is held means its release was lost (the window lost the
            // mouse): the word is put down where it was and the press goes on as usual.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Cancel();
                return false;
            }
            return true;
        default:
            return false;
        }
    }

    // The picture of the dragged panel follows the mouse, its top-left corner at the
    // pointer, where the panel will land.
    void ShowImage(QPoint global) {
        if (dragged_ == nullptr) {
            return;
        }
        QWidget* client = form_->Client();
        if (image_ == nullptr) {
            image_ = new QLabel(client);
            image_->setObjectName(QStringLiteral("WordDragImage"));
            image_->setAttribute(Qt::WA_TransparentForMouseEvents);
            image_->setPixmap(dragged_->grab());
            image_->adjustSize();
        }
        image_->move(client->mapFromGlobal(global));
        image_->show();
        image_->raise();
    }

    void Cancel() {
        qApp->removeEventFilter(this);
        dragging_ = false;
        dragged_ = nullptr;
        delete image_.data();
    }

    void Drop(QPoint global) {
        const QPointer<Panel> panel = dragged_;
        Cancel();
        if (panel == nullptr) {
            return;
        }
        QWidget* client = form_->Client();
        QWidget* viewport = client->parentWidget();
        if (viewport == nullptr || !viewport->rect().contains(viewport->mapFromGlobal(global))) {
            return;
        }
        const QPoint p = client->mapFromGlobal(global);
        QWidget* target = client->childAt(p);
        if (target == nullptr) {
            if (client->rect().contains(p)) {
                form_->OnClientDrop(panel, p.x(), p.y());
            }
        } else if (target == form_->nest) {
            const QPoint n = form_->nest->mapFromGlobal(global);
            form_->OnNestDrop(panel, n.x(), n.y());
        }
    }

    ExerciseWindow* form_;
    QPointer<Panel> dragged_;
    bool dragging_ = false;
    QPointer<QLabel> image_;
};

} // namespace

void SetAutomaticDrag(Panel* panel, bool on) {
    if (panel != nullptr) {
        panel->setProperty("AutomaticDrag", on);
    }
}

bool AutomaticDrag(const Panel* panel) {
    return panel != nullptr && panel->property("AutomaticDrag").toBool();
}

int WordPanelSlot(const ExerciseControls& c, const QObject* panel) {
    if (panel == nullptr) {
        return 0;
    }
    for (int i = 1; i <= MaxWordPanels; ++i) {
        if (c.wordPanel[i] && c.wordPanel[i].data() == panel) {
            return i;
        }
    }
    return 0;
}

bool IsSecondLinePanel(const ExerciseControls& c, const QObject* panel) {
    const int slot = WordPanelSlot(c, panel);
    return slot > 0 && c.secondLine[slot];
}

void SparePanel(ExerciseControls& c, QPointer<Panel>& slot, bool keepShown) {
    if (Panel* panel = slot) {
        // A hidden control takes no more keys; one kept shown gives them up as well.
        if (keepShown) {
            if (panel->hasFocus()) {
                panel->clearFocus();
            }
        } else {
            panel->SetVisible(false);
        }
        // Nameless, so that no search by name meets it beside the panel now in its slot.
        panel->SetName("");
        c.sparePanels.emplace_back(panel);
    }
    slot = nullptr;
}

void ExerciseWindow::CreateWordPanels(const std::string& text, bool secondLine) {
    std::vector<ShortString> words = SplitWords(text + " ");
    CreateWordPanels(words, WordPanelWidths(words), secondLine);
}

int ExerciseWindow::WordPanelHeightOf(int exerciseType) const {
    // Tall enough for the caption's descenders inside the bevels and the focus frame; every
    // word panel has the window's font, and its bevels are narrower than the focus frame.
    return WordPanelHeight(program_.BaseFontSize, exerciseType,
                           Panel::HeightForText(font(), FocusFrameWidth));
}

void ExerciseWindow::CreateWordPanels(const std::vector<ShortString>& words,
                                      const std::vector<int>& widths, bool secondLine) {
    ExerciseState& st = St();
    const int first = secondLine ? st.WordPanelCount : 0;
    // The panels made before these (of the first line, when these are the second) stay
    // uncovered, and so does each panel of the line made before the next.
    std::vector<Rect> taken;
    for (int i = 1; i <= first && i <= MaxWordPanels; ++i) {
        if (const Panel* other = Controls().wordPanel[i]) {
            taken.push_back({other->Left(), other->Top(), other->Width(), other->Height()});
        }
    }
    // The table holds 40 panels; further words get none.
    const std::size_t count = std::min({words.size(), widths.size(),
                                        static_cast<std::size_t>(MaxWordPanels - first)});
    const std::vector<int> lineWidths(widths.begin(), widths.begin() + static_cast<long>(count));
    // The places of one line are drawn from one seeding, in the band between LayoutY and the
    // nest (type 5) or in the band of the nest's design height where the synonyms lie (type 8).
    Randomize();
    const int band = st.ExerciseType == 5 ? nest->Top() - st.LayoutY : nest->Height();
    const std::vector<Rect> places = ScatterPanels(W(), st.LayoutY, band, lineWidths,
                                                   WordPanelHeightOf(st.ExerciseType), taken);
    // Where the panels stand now (those kept shown) and where they go is drawn again as one
    // area: the window then draws its background there once, not in pieces between panels.
    QRect changed;
    for (const QPointer<Panel>& spare : Controls().sparePanels) {
        if (spare && spare->Visible()) {
            changed |= spare->geometry();
        }
    }
    for (std::size_t k = 0; k < count && k < places.size(); ++k) {
        changed |= QRect(places[k].left, places[k].top, places[k].width, places[k].height);
    }
    Client()->update(changed);
    for (std::size_t k = 0; k < count && k < places.size(); ++k) {
        Panel* panel = CreateWordPanel(first + static_cast<int>(k) + 1, words[k], secondLine);
        const Rect& place = places[k];
        panel->setGeometry(place.left, place.top, place.width, place.height);
        panel->show();
        panel->raise();
        WatchWordPanelKeys(this, panel);
    }
    // The spare panels kept shown for these words and not given one leave the window.
    for (const QPointer<Panel>& spare : Controls().sparePanels) {
        if (spare && spare->Visible()) {
            spare->SetVisible(false);
        }
    }
    if (!secondLine) {
        st.WordPanelCount = static_cast<int>(count);
    }
    // The learner who works with the keys starts on the first word.
    FocusFirstWordPanel(this);
}

Panel* ExerciseWindow::CreateWordPanel(int index, const std::string& word, bool secondLine) {
    ExerciseControls& c = Controls();
    // A panel still standing in the slot would be left on the window with nothing to reach it:
    // it goes among the spare panels, which give the slot its panel when they have one.
    SparePanel(c, c.wordPanel[index]);
    Panel* panel = nullptr;
    while (panel == nullptr && !c.sparePanels.empty()) {
        panel = c.sparePanels.back();
        c.sparePanels.pop_back();
    }
    const bool made = panel == nullptr;
    if (made) {
        panel = new Panel(Client());
        panel->SetBevels(Panel::Bevel::Raised, Panel::Bevel::Lowered);
        WordDrag::Of(this)->Watch(panel);
    }
    c.wordPanel[index] = panel;
    c.secondLine[index] = secondLine;
    panel->SetCaption(ReplaceAll("_", " ", word));
    // What to do with the words: a screen reader hears the heading with each of them.
    Describe(panel, ToUnicode(titleLabel->Caption()));
    panel->SetName((secondLine ? PartnerPrefix : WordPrefix) + IntToStr(index));
    const Rgb colour = St().ExerciseType == 8 ? SynonymColour : WordOrderColour;
    if (made || panel->Colour() != colour) {
        panel->SetColour(colour);
    }
    SetAutomaticDrag(panel, true);
    panel->setFont(font());
    return panel;
}

std::vector<int> ExerciseWindow::WordPanelWidths(const std::vector<ShortString>& words) {
    // One measure of each caption, all in the window's font, as the hidden label measures.
    const QFontMetrics metrics(font());
    std::vector<int> widths;
    widths.reserve(std::min<std::size_t>(words.size(), MaxWordPanels));
    for (const ShortString& word : words) {
        if (static_cast<int>(widths.size()) == MaxWordPanels) {
            break;
        }
        const QString caption = ToUnicode(ReplaceAll("_", " ", word));
        widths.push_back(PanelWidth(program_.BaseFontSize, metrics.horizontalAdvance(caption)));
    }
    return widths;
}

void ExerciseWindow::SnapToNest(Panel* panel) {
    if (panel == nullptr) {
        return;
    }
    panel->SetTop(quental::SnapToNest(panel->Top(), panel->Height(), nest->Top(),
                                      nest->Height(), nestRows));
}

void ExerciseWindow::SnapToPairRow(Panel* panel) {
    if (panel == nullptr) {
        return;
    }
    const PanelKind kind =
        IsSecondLinePanel(Controls(), panel) ? PanelKind::Partner : PanelKind::Word;
    const PairSnap snap =
        quental::SnapToPairRow(kind, panel->Left(), panel->Top(), panel->Width(), W(), H(),
                               OtherSameKindTops(St(), Controls(), panel));
    panel->move(snap.left, snap.top);
}

bool ExerciseWindow::RowTaken(Panel* panel) {
    return panel != nullptr &&
           quental::RowTaken(panel->Top(), OtherSameKindTops(St(), Controls(), panel));
}

void ExerciseWindow::OnWordPickUp(Panel* panel) {
    ExerciseState& st = St();
    if (panel == nullptr || st.DragSource != 0) {
        return;
    }
    st.DragSource = WordPanelSlot(Controls(), panel);
}

void ExerciseWindow::OnClientDrop(QObject* source, int x, int y) {
    Panel* panel = TablePanel(Controls(), source);
    if (panel == nullptr) {
        return;
    }
    MovePanel(panel, x, y);
    if (St().ExerciseType == 8) {
        SnapToPairRow(panel);
    }
}

void ExerciseWindow::OnNestDrop(QObject* source, int x, int y) {
    Panel* panel = TablePanel(Controls(), source);
    if (panel == nullptr || IsSecondLinePanel(Controls(), panel)) {
        return;
    }
    MovePanel(panel, nest->Left() + x, nest->Top() + y);
    SnapToNest(panel);
}

void ExerciseWindow::OnClientPress(int x, int y) {
    ExerciseState& st = St();
    const int source = st.DragSource;
    st.DragSource = 0;
    // A panel whose dragging was switched off (the pairs of a right synonym check) stays.
    Panel* panel = Controls().wordPanel[source];
    if (panel != nullptr && AutomaticDrag(panel)) {
        MovePanel(panel, x, y);
        if (st.ExerciseType == 8 || Controls().secondLine[source]) {
            SnapToPairRow(panel);
        }
    }
}

void ExerciseWindow::OnNestPress(int x, int y) {
    ExerciseState& st = St();
    const int source = st.DragSource;
    st.DragSource = 0;
    // Only a first-line panel goes into the nest.
    Panel* panel = Controls().wordPanel[source];
    if (panel != nullptr && !Controls().secondLine[source] && AutomaticDrag(panel)) {
        MovePanel(panel, nest->Left() + x, nest->Top() + y);
        SnapToNest(panel);
    }
}

void ExerciseWindow::OnWordOrderHint() {
    ExerciseState& st = St();
    ExerciseControls& c = Controls();
    std::vector<Panel*> panels;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i <= st.WordPanelCount && i <= MaxWordPanels; ++i) {
        if (Panel* p = c.wordPanel[i]) {
            panels.push_back(p);
            sizes.emplace_back(p->Width(), p->Height());
        }
    }
    // With no panels on the window there is no sentence to show.
    if (panels.empty()) {
        return;
    }
    const Rect nestPlace{nest->Left(), nest->Top(), nest->Width(), nest->Height()};
    const std::vector<Rect> places = HintWordLayout(sizes, nestPlace, nestRows);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        MovePanel(panels[i], places[i].left, places[i].top);
    }
    session_->HintWordOrder();
}

} // namespace quental
