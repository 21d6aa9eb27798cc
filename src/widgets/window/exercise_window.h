// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exercise window, in which the learner works one exercise. Its handlers are bound in
// exercise_window.cpp and defined in this folder, one file per part: the window's life, the
// loader, the presentation, the word panels, the checkers and the marking. It knows no other window: whoever opens it says what
// happens when an exercise opens and when the window closes.
#include "exercise/presentation_layout.h"
#include "layout/geometry.h"
#include "platform/background_job.h"
#include "platform/controls.h"
#include "platform/text.h"
#include "window/exercise_controls.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QScrollArea;

namespace quental {

class Announcer;
class Speaker;

class ExerciseSession;
struct ExerciseState;
struct OpenOutcome;
struct ProgramState;

class ExerciseWindow : public QDialog {
public:
    // Program: the run's program state (font size, data directory, learner), which outlives
    // the window.
    explicit ExerciseWindow(const ProgramState& program);
    ~ExerciseWindow() override;

    int W() const { return width(); }
    int H() const { return height(); }
    // The area the controls stand on; it grows with them and scrolls vertically.
    QWidget* Client() const { return client_; }
    void ScrollTo(int y);
    // Both scroll bars to their start.
    void ScrollHome();
    // While a scroll batch is open, ScrollTo and ScrollHome fit the client area and note where
    // the view goes; the view is moved once, when the batch ends (the places on the way are
    // never drawn).
    void BeginScrollBatch();
    void EndScrollBatch();
    int ScrollPosition() const;
    int HorizontalScrollPosition() const;
    // The height of the part of the client area in view.
    int ViewHeight() const;

    // Told when an exercise is being opened (before it is laid out) and when the window has
    // closed; the main window steps aside and comes back.
    std::function<void()> OnOpening;
    std::function<void()> OnClosed;
    // Told each line the window writes for the block results (the riddle of a finished block).
    std::function<void(const std::string&)> OnResultsLine;
    // The height BACK takes, the main window's button height; 0 keeps BACK's own.
    int backHeight = 0;
    // The button the learner presses next once an exercise has ended: the redo button when
    // it is shown, else BACK. A window written over this one keeps it clear.
    QWidget* NextButton() const;

    // The exercise being worked: the window asks it and draws what it returns.
    ExerciseSession& Session() { return *session_; }
    // The session's exercise state.
    ExerciseState& St();
    // The controls made at run time for the exercise on screen.
    ExerciseControls& Controls() { return controls_; }

    // Binds the handlers of the controls made with the window, and those of HINT, check and
    // the answer fields for an exercise of the given type (its fields made already).
    void BindHandlers();
    void BindExerciseHandlers(int exerciseType);

    // Life of the window.
    void OnActivate();
    void OnClose();
    void OnBack();
    void OnRedo();
    void CreateAnswerFields();
    void ShowInvalidExercise();

    // Loader.
    // Reads the exercise (and when Check, checks it: a type-7 list goes into the memo) away
    // from the window's thread, with a busy cursor over the window meanwhile; the window keeps
    // drawing itself and BACK works. Then, unless the window was closed or opened again since,
    // the session takes it and Then runs.
    void OpenExercise(bool check, std::function<void(const OpenOutcome&)> then);
    // Whether an exercise is being read.
    bool Opening() const { return openJob_.Running(); }
    // Whether no reading, dropped ones included, is still under way.
    bool ReadingsEnded() const { return openJob_.Idle(); }
    // Whether the exercise last asked for is on screen and waits for the learner: read and laid
    // out, or its message for an invalid choice shown. False from the request until then, and
    // once the window has closed.
    bool ExerciseOnScreen() const { return onScreen_; }
    void SetUpExerciseScreen();
    void LoadItems();
    void LoadSubExercises();
    void SetUpSynonymExercise();

    // Presentation.
    void PresentItem();
    void PresentPairItem();
    void PresentEditItem();
    void PresentWordItem();
    // The next word-order item laid out and its words measured, nothing on the window changed
    // yet; ShowWordItem then shows it (PresentWordItem does both).
    struct WordItemPlan {
        std::vector<ShortString> words;
        std::vector<int> widths;
        std::optional<std::string> note;
        WordItemLayout layout;
    };
    WordItemPlan PlanWordItem();
    void ShowWordItem(const WordItemPlan& plan);
    void PresentSubExercise();

    // Word panels.
    // A panel for each word of the text (40 at most in the table), at free random places in
    // the band above the nest; a second line's panels are numbered on after the first line's.
    void CreateWordPanels(const std::string& text, bool secondLine);
    // The same for the words of a text already split, with the widths WordPanelWidths gave.
    void CreateWordPanels(const std::vector<ShortString>& words, const std::vector<int>& widths,
                          bool secondLine);
    // Panels for the words of a line at the given places (a second line's numbered on after
    // the first line's), shown; the table holds 40.
    void PlaceWordPanels(const std::vector<ShortString>& words, const std::vector<Rect>& places,
                         bool secondLine);
    // The panel of slot Index, showing Word: a spare panel when there is one, else a new one.
    // Its place is the caller's; it is not shown yet.
    Panel* CreateWordPanel(int index, const std::string& word, bool secondLine);
    // The font of the word panels: the window's, or for type 8 the size planned for its words.
    QFont WordPanelFont();
    // The widths the panels of the words take (BaseFontSize + the caption in the window's
    // font), for the first 40 words; and the same in another font of the given size.
    std::vector<int> WordPanelWidths(const std::vector<ShortString>& words);
    std::vector<int> WordPanelWidths(const std::vector<ShortString>& words, const QFont& font,
                                     int fontSize);
    // The height of a word panel of that exercise type in the window's font.
    int WordPanelHeightOf(int exerciseType) const;
    void SnapToNest(Panel* panel);
    void SnapToPairRow(Panel* panel);
    void OnWordPickUp(Panel* panel);
    void OnClientDrop(QObject* source, int x, int y);
    void OnNestDrop(QObject* source, int x, int y);
    void OnClientPress(int x, int y);
    void OnNestPress(int x, int y);
    void OnWordOrderHint();

    // Checking.
    void OnAnswerKey(int key);
    void OnFieldKey(LineEdit* sender, int key);
    void OnAnswerHint();
    void OnWordOrderCheck();
    void RecordFinishedItem();
    // The record line of the finished item made and placed but not shown yet (its labels in
    // the order they are shown), and the showing of it; RecordFinishedItem does both.
    struct RecordLabels {
        std::vector<Label*> shown;
    };
    RecordLabels MakeRecordLine();
    void ShowRecordLine(const RecordLabels& line);
    void StrikeUsedWords();
    void OnMemoHint();
    void OnMemoCheck();
    void OnMemoKey(int key);
    void OnSynonymsHint();
    void OnSynonymsCheck();

    // BACK below the record lines and the item when they reach down to it (EndRowShift): the
    // place it was set up at, or lower. ContentBottom is the lowest edge of what the exercise
    // shows.
    void PlaceEndRow(int contentBottom);

    // Marking.
    void ShowResult();
    void RecordMark(char mark);

    // Hearing the sentence (say_window.cpp). The voice is looked for once, after the window
    // is first shown, when the program state allows speech.
    void StartSpeech();
    // Whether the voice has been looked for, found or not (true at once without speech).
    bool SpeechSettled() const;
    // The say control: shown while a voice is there and the session has a text to say, placed
    // anew each time that text is given, checked while the voice speaks.
    void UpdateSayButton();
    // Says the session's text, or stops the voice while it speaks.
    void OnSay();

    // The size of a caption on one line in the given font: the size a label without word wrap
    // takes for it.
    TextSize CaptionSize(const QFont& font, const std::string& caption);

    Label* titleLabel;
    Label* exampleLabel;
    Label* exampleCaption;
    Label* arrowLabel;
    Label* wrongLabel;
    Label* resultLabel;
    Label* noteLabel;
    Button* backButton;
    Panel* nest;
    LineEdit* promptBox;
    LineEdit* answerBox;
    Button* hintButton;
    Button* redoButton;
    Button* checkButton;
    Button* sayButton;
    Memo* memo;
    // The rows of the nest laid out for the current word-order item (2 when the words fit).
    int nestRows = 2;
    // The nest's design size. The synonym words are scattered over a band of the nest's height
    // (it stays hidden there): 300 pixels give 40 words room at every window width.
    static constexpr int NestDesignWidth = 600;
    static constexpr int NestDesignHeight = 300;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    // Enter presses the button that has the keys.
    void keyPressEvent(QKeyEvent* e) override;
    // Shows "NO !" and tells it to a screen reader.
    void ShowWrong();

private:
    const ProgramState& program_;
    QScrollArea* scroll_;
    QWidget* client_;
    bool activationPending_ = false;
    bool scrollBatch_ = false;
    // Where BACK, the result label and the redo button stand as the screen was set up, before
    // the record lines move them down.
    int backDesignTop_ = 0;
    int resultDesignTop_ = 0;
    int redoDesignTop_ = 0;
    std::optional<int> batchTop_;
    std::optional<int> batchLeft_;
    // Moves the view, before anything on the window changes, to where it will stand once the
    // record line is shown and the next word-order item laid out.
    void ScrollAheadTo(const RecordLabels& line, const WordItemPlan& next);
    std::unique_ptr<ExerciseSession> session_;
    // Tells a screen reader the verdicts shown on the window.
    Announcer* announcer_ = nullptr;
    Speaker* speaker_ = nullptr;
    // The session's TextToSayChanges when the say control was last placed.
    unsigned long long sayPlacedFor_ = 0;
    void PlaceSayButton();
    ExerciseControls controls_;
    BackgroundJob openJob_;
    bool onScreen_ = false;
};

} // namespace quental
