// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "BLOCK RESULTS": a plain text window of 80 x 25 characters in the fixed-pitch font into
// which the program writes whole lines. It comes into being with the first line written; the
// learner's closing hides it with its text, the chooser's hides it and empties it. A line
// written on the 25th line scrolls the grid up by one.
#include "platform/window_system.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

class QScrollArea;

namespace quental {

struct ProgramState;

// The text grid itself, kept apart from its window so that it can be tested as plain data.
class TextGrid {
public:
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;
    TextGrid();
    // Writes Text at the cursor (wrapping at 80 columns) and ends the line.
    void WriteLine(const std::string& text);
    const std::deque<std::string>& Lines() const { return lines_; }
    int CursorRow() const { return row_; }

private:
    void NewLine();
    std::deque<std::string> lines_;
    int row_ = 0;
};

class ResultsWindow : public QWidget {
public:
    ResultsWindow();
    TextGrid& Grid() { return grid_; }
    const TextGrid& Grid() const { return grid_; }
    void WriteLine(const std::string& text);
    // Empties the grid; the cursor goes back to the top left.
    void Clear();
    // The visible text, lines joined by "\n" (trailing empty lines left out).
    std::string ShownText() const;
    // The grid's fixed-pitch font at a size in pixels; the grid takes the size it needs.
    static QFont GridFont(int pixels);
    // The size the whole grid takes in the font of the given size.
    static QSize GridSize(int pixels);
    void SetGridFontPixels(int pixels);
    int GridFontPixels() const;
    // The window the keys go back to when this one is closed.
    void SetBeneath(QWidget* w) { beneath_ = w; }
    // Shown without the keys where the window system may give them to a new window all the
    // same: the first time it does, unless the learner's pointer has come over this window
    // (a click gives the keys too), they go back to the window beneath.
    void GiveKeysBack(bool on) { giveKeysBack_ = on; }
    // Places the window's client area at Client (screen pixels), the window manager's frame
    // round it; a window manager that places it elsewhere as it maps it is overruled.
    void Place(QRect client);

protected:
    bool event(QEvent* e) override;
    // Escape closes the window, as its close button does.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Tells assistive technology, once in this turn of the event loop, that the text changed.
    void TellTextChanged();
    QScrollArea* area_;
    QWidget* canvas_;
    TextGrid grid_;
    QPointer<QWidget> beneath_;
    QRect wanted_; // the client area's place and size
    int overrule_ = 0; // how many more moves of the window manager are undone
    bool textChangePending_ = false;
    bool giveKeysBack_ = false;
};

// The "BLOCK RESULTS" window of one main window: it comes into being with the first line
// written, is hidden with its text when the learner closes it, hidden and emptied on Close
// (kept, so that the next report or riddle only shows it again), and goes with this object.
class BlockResults {
public:
    // MainWindow: the window the results window stands above while no exercise window is open.
    explicit BlockResults(QWidget* mainWindow = nullptr);
    ~BlockResults();
    BlockResults(const BlockResults&) = delete;
    BlockResults& operator=(const BlockResults&) = delete;

    // Position and size in screen pixels of the window made next.
    void SetPlace(int left, int top, int width, int height);
    // What the window system lets the program do with the window: read from the platform the
    // program runs on; a test gives that of another platform.
    void SetWindowSystem(const WindowSystem& system) { system_ = system; }
    // The controls the window keeps clear of, most important first: the first (the button the
    // learner presses next) is never covered while a smaller font allows it.
    void KeepClear(std::vector<QWidget*> controls);
    // Writes one line, creating and showing the window first when it does not exist: it then
    // comes in front of the program's other windows as the active window.
    void WriteLine(const std::string& text);
    // The window stands for the main window from now on: called as the exercise window it
    // stood for closes. (A Wayland platform closes every window that stands for a window
    // that goes.)
    void StandForMainWindow();
    // Brings a shown window back in front as the active window, above the main window
    // (after the exercise window has closed).
    void KeepInFront();
    // Hides the window if it exists and discards its text: what is written next starts on an
    // empty grid.
    void Close();
    // The window while it is shown, or nullptr.
    ResultsWindow* Window() const {
        return window_ != nullptr && window_->isVisible() ? window_.data() : nullptr;
    }

    // Shows the current learner's previous marks of Block in place of what the window showed,
    // without taking the keys from the chooser; the window goes when there is nothing to show
    // (nobody is chosen, the learner has no line for the block, or the block is completed).
    void WriteMarksReport(ProgramState& program, int block);

private:
    struct Place {
        int left = 0, top = 0, width = 400, height = 300;
    };
    // Shows the window above the window the learner works in, fitted to its place when it
    // was hidden; Activate: as the active window, with the keys.
    void BringInFront(ResultsWindow* w, bool activate);
    // Makes the window stand for Owner: the window system keeps it in front of it.
    static void StandFor(ResultsWindow* w, QWidget* owner);
    // Sizes the grid's font and places the window: the whole grid shown, nearest the place set,
    // clear of the controls to keep clear.
    void Fit(ResultsWindow* w);
    QPointer<QWidget> mainWindow_;
    std::vector<QPointer<QWidget>> keepClear_;
    bool frontPending_ = false; // brought in front in this turn of the event loop
    QPointer<ResultsWindow> window_;
    QPointer<QObject> keysBack_; // asks for the window in front again as the main window comes
    Place place_;
    WindowSystem system_;
};

} // namespace quental
