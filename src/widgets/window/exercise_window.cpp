// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/exercise_window.h"

#include "exercise/exercise_state.h"
#include "platform/announcer.h"
#include "platform/qt_text.h"
#include "platform/scrolled_client.h"
#include "session/exercise_session.h"
#include "window/exercise_controls.h"
#include "window/say_button.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace quental {

ExerciseWindow::~ExerciseWindow() = default;

ExerciseState& ExerciseWindow::St() {
    return session_->State();
}

ExerciseWindow::ExerciseWindow(const ProgramState& program)
    : program_(program), session_(std::make_unique<ExerciseSession>()) {
    setObjectName(QStringLiteral("ExerciseWindow"));
    setWindowTitle(QStringLiteral("QUENTAL"));
    setFont(ProgramFontPixels(DesignFontPixels, true));
    setModal(true);

    // A control placed beyond the right or bottom edge stays reachable by scrolling.
    auto* client = ScrolledClient::Create(this);
    client_ = client;
    scroll_ = client->Area();
    // The scroll area is no stop of its own: the keys go only to controls the learner sees.
    scroll_->setFocusPolicy(Qt::NoFocus);
    client_->setAcceptDrops(true);

    auto label = [this](const std::string& name, const std::string& caption, bool visible) {
        auto* l = new Label(client_, name);
        l->SetCaption(caption);
        l->SetVisible(visible);
        return l;
    };
    titleLabel = label("titleLabel", "titleLabel", true);
    titleLabel->SetCentred(true);
    exampleLabel = label("exampleLabel", "exampleLabel", true);
    exampleLabel->SetColour({0, 255, 255});
    exampleCaption = label("exampleCaption", "example:", false);
    exampleCaption->SetColour({0, 255, 255});
    arrowLabel = label("arrowLabel", "--->", false);
    wrongLabel = label("wrongLabel", "NO !", false);
    resultLabel = label("resultLabel", "", true);
    noteLabel = label("noteLabel", "noteLabel", false);

    backButton = new Button(client_, "backButton", "BACK");
    backButton->SetMnemonic('B');

    nest = new Panel(client_, "nest");
    nest->SetBevels(Panel::Bevel::Lowered, Panel::Bevel::Lowered, 1);
    nest->setFrameStyle(QFrame::Box | QFrame::Plain);
    nest->setFont(ProgramFontPixels(12, true));
    nest->setAcceptDrops(true);
    nest->resize(NestDesignWidth, NestDesignHeight);
    nest->SetVisible(false);
    // Named as the word panels name it when a word lies in it.
    nest->setAccessibleName(QStringLiteral("nest"));

    promptBox = new LineEdit(client_, "promptBox");
    promptBox->setReadOnly(true);
    promptBox->setFocusPolicy(Qt::NoFocus);
    promptBox->SetVisible(false);
    answerBox = new LineEdit(client_, "answerBox");
    answerBox->SetVisible(false);
    // What assistive technology announces for the fields, which have no caption of their own.
    promptBox->setAccessibleName(QStringLiteral("prompt"));
    answerBox->setAccessibleName(QStringLiteral("answer"));

    // HINT is pressed by Alt+H. It is no Tab stop of its own (the word exercises put it on
    // their chain of words and buttons): in the typed exercises Enter answers, and a Tab too
    // many followed by Enter would give the answer away.
    hintButton = new Button(client_, "hintButton", "HINT");
    hintButton->SetMnemonic('H');
    hintButton->setFocusPolicy(Qt::NoFocus);
    hintButton->SetVisible(false);
    redoButton = new Button(client_, "redoButton", "YOU MUST REDO THIS EXERCISE");
    redoButton->SetMnemonic('R');
    redoButton->SetVisible(false);
    checkButton = new Button(client_, "checkButton", "check");
    checkButton->SetMnemonic('c');
    checkButton->SetVisible(false);
    // The say control reads the sentence aloud (say_window.cpp): Alt+S, or a Tab stop after
    // the answer. A click leaves the keys where they are. Alt+S belongs to the window, so that
    // it never types an "s" into the answer while the control is hidden.
    sayButton = new SayButton(client_, "sayButton", "");
    sayButton->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    auto* sayKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
    connect(sayKey, &QShortcut::activated, this, [this] {
        if (sayButton->Visible()) {
            sayButton->click();
        }
    });
    sayButton->setCheckable(true);
    sayButton->setFocusPolicy(Qt::TabFocus);
    sayButton->setAccessibleName(QStringLiteral("say the sentence"));
    sayButton->setToolTip(QStringLiteral("say the sentence (Alt+S)"));
    sayButton->SetVisible(false);

    memo = new Memo(client_, "memo");
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->SetVisible(false);
    memo->setAccessibleName(QStringLiteral("answer"));
    // Tab goes as the controls are read: the answer, its list or memo, the say control, check,
    // BACK, the redo button (the type-4 fields come after the answer box when they are made).
    setTabOrder(answerBox, memo);
    setTabOrder(memo, sayButton);
    setTabOrder(sayButton, checkButton);
    setTabOrder(checkButton, backButton);
    setTabOrder(backButton, redoButton);
    // No button is the window's default: a dialog would show its outline on the first one,
    // check, which then looks as if it held the keys while a word or a box has them. Enter
    // presses the button that has the keys (keyPressEvent).
    for (Button* b : {backButton, hintButton, redoButton, checkButton, sayButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // "NO !" is told to a screen reader through the control with the keys each time it is
    // given, and taken back as it goes or the learner types.
    announcer_ = new Announcer(this);
    announcer_->Watch(wrongLabel);
    BindHandlers();
}

void ExerciseWindow::ShowWrong() {
    wrongLabel->SetVisible(true);
    announcer_->Announce(ToUnicode(wrongLabel->Caption()));
}

void ExerciseWindow::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        e->modifiers() == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && button->isVisible() && button->isEnabled()) {
            button->click();
            e->accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

QWidget* ExerciseWindow::NextButton() const {
    return redoButton->Visible() ? static_cast<QWidget*>(redoButton)
                                 : static_cast<QWidget*>(backButton);
}

// What the learner's presses, clicks and keys do is bound here only. The controls made with
// the window keep their handlers; HINT, check and the answer fields take those of the type of
// the exercise being set up.
void ExerciseWindow::BindHandlers() {
    backButton->OnClick = [this] { OnBack(); };
    redoButton->OnClick = [this] { OnRedo(); };
    memo->OnKeyDown = [this](int key) { OnMemoKey(key); };
    sayButton->OnClick = [this] { OnSay(); };
    // A press on the nest places the word panel picked up there.
    nest->OnMouseDown = [this](int x, int y) { OnNestPress(x, y); };
}

void ExerciseWindow::BindExerciseHandlers(int exerciseType) {
    // After each answer and hint the say control follows the session's text to say.
    auto thenSay = [this](std::function<void()> handler) {
        return [this, handler = std::move(handler)] {
            handler();
            UpdateSayButton();
        };
    };
    hintButton->OnClick = thenSay([this] { OnAnswerHint(); });
    checkButton->OnClick = nullptr;
    memo->OnCtrlEnter = nullptr;
    // Type 7 shows its phrase list in the memo, to be read; type 6 takes its answer there.
    memo->SetReadOnlyList(exerciseType == 7);
    memo->setAccessibleName(exerciseType == 7 ? QStringLiteral("phrase list")
                                               : QStringLiteral("answer"));
    answerBox->OnKeyDown = [this](int key) {
        OnAnswerKey(key);
        UpdateSayButton();
    };
    switch (exerciseType) {
    case 4:
        answerBox->OnKeyDown = [this](int key) {
            OnFieldKey(answerBox, key);
            UpdateSayButton();
        };
        for (int k = MinSubField; k <= MaxSubField; ++k) {
            if (LineEdit* e = Controls().fieldBox[k]) {
                e->OnKeyDown = [this, e](int key) {
                    OnFieldKey(e, key);
                    UpdateSayButton();
                };
            }
        }
        break;
    case 5:
        hintButton->OnClick = thenSay([this] { OnWordOrderHint(); });
        checkButton->OnClick = thenSay([this] { OnWordOrderCheck(); });
        break;
    case 6:
        hintButton->OnClick = thenSay([this] { OnMemoHint(); });
        checkButton->OnClick = thenSay([this] { OnMemoCheck(); });
        // Ctrl+Enter checks, as in any multi-line answer box; Enter starts a new line.
        memo->OnCtrlEnter = thenSay([this] {
            if (checkButton->Visible()) {
                OnMemoCheck();
            }
        });
        break;
    case 8:
        hintButton->OnClick = thenSay([this] { OnSynonymsHint(); });
        checkButton->OnClick = thenSay([this] { OnSynonymsCheck(); });
        break;
    default:
        break;
    }
}

void ExerciseWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    scroll_->setGeometry(rect());
    static_cast<ScrolledClient*>(client_)->Fit();
}

void ExerciseWindow::ScrollTo(int y) {
    static_cast<ScrolledClient*>(client_)->Fit();
    QScrollBar* bar = scroll_->verticalScrollBar();
    if (scrollBatch_) {
        batchTop_ = std::clamp(y, bar->minimum(), bar->maximum());
        return;
    }
    bar->setValue(y);
}

void ExerciseWindow::ScrollHome() {
    ScrollTo(0);
    if (scrollBatch_) {
        batchLeft_ = 0;
        return;
    }
    scroll_->horizontalScrollBar()->setValue(0);
}

void ExerciseWindow::BeginScrollBatch() {
    scrollBatch_ = true;
    batchTop_.reset();
    batchLeft_.reset();
}

void ExerciseWindow::EndScrollBatch() {
    scrollBatch_ = false;
    if (batchLeft_) {
        scroll_->horizontalScrollBar()->setValue(*batchLeft_);
    }
    if (batchTop_) {
        scroll_->verticalScrollBar()->setValue(*batchTop_);
    }
    batchTop_.reset();
    batchLeft_.reset();
}

void ExerciseWindow::ScrollAheadTo(const RecordLabels& line, const WordItemPlan& next) {
    // The client area as ShowWordItem will fit it: the word panels of the finished item gone,
    // the record line shown, and the nest, its buttons, the note and BACK in their new places
    // ("NO !" hidden). The new panels come after the fit, in the band above the nest.
    const WordItemLayout& out = next.layout;
    auto rect = [](const Rect& r) { return QRect(r.left, r.top, r.width, r.height); };
    std::vector<QRect> shown;
    for (Label* label : line.shown) {
        shown.push_back(label->geometry());
    }
    shown.push_back(rect(out.nest));
    shown.push_back(QRect(QPoint(out.hintButton.left, out.hintButton.top), hintButton->size()));
    shown.push_back(QRect(QPoint(out.checkButton.left, out.checkButton.top), checkButton->size()));
    if (out.noteLabel && next.note) {
        const TextSize size = CaptionSize(noteLabel->font(), *next.note);
        shown.push_back(QRect(out.noteLabel->left, out.noteLabel->top, size.width, size.height));
    }
    const int backTop = backDesignTop_ + EndRowShift(backDesignTop_, out.bottom);
    shown.push_back(QRect(QPoint(backButton->x(), backTop), backButton->size()));
    std::vector<const QWidget*> moved{nest, hintButton, checkButton, noteLabel, wrongLabel,
                                      backButton};
    for (int k = 1; k <= MaxWordPanels; ++k) {
        if (controls_.wordPanel[k]) {
            moved.push_back(controls_.wordPanel[k]);
        }
    }
    auto* client = static_cast<ScrolledClient*>(client_);
    const auto stays = [&moved](const QWidget* w) {
        return std::find(moved.begin(), moved.end(), w) == moved.end();
    };
    client->resize(client->FitSize(stays, shown));
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(St().LayoutY);
}

int ExerciseWindow::ScrollPosition() const { return scroll_->verticalScrollBar()->value(); }

int ExerciseWindow::HorizontalScrollPosition() const {
    return scroll_->horizontalScrollBar()->value();
}

int ExerciseWindow::ViewHeight() const {
    return scroll_->viewport()->height();
}

TextSize ExerciseWindow::CaptionSize(const QFont& font, const std::string& caption) {
    // What an auto-sized label without word wrap takes in that font: its widest line, and a
    // line height per line.
    const QFontMetrics metrics(font);
    const QString text = ToUnicode(caption);
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return {width, metrics.height() * static_cast<int>(text.count(QLatin1Char('\n')) + 1)};
}

} // namespace quental
