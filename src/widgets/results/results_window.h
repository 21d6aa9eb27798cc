#pragma once
// "BLOCK RESULTS": a plain text window of 80 x 25 characters in the fixed-pitch font into
// which the program writes whole lines. It comes into being with the first line written
// and goes away when closed; a line written on the 25th line scrolls the grid up by one.
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

class QScrollArea;

namespace quental {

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

class ResultsWindowT : public QWidget {
public:
    ResultsWindowT();
    TextGrid& Grid() { return grid_; }
    const TextGrid& Grid() const { return grid_; }
    void WriteLine(const std::string& text);
    // The visible text, lines joined by "\n" (trailing empty lines left out).
    std::string ShownText() const;

private:
    QScrollArea* area_;
    QWidget* canvas_;
    TextGrid grid_;
};

// The main window, which the results window stands above while no exercise window is open.
void SetResultsWindowOwner(QWidget* mainWindow);
// Position and size in screen pixels, set before the window is created.
void SetResultsWindowPlace(int left, int top, int width, int height);
// Writes one line, creating and showing the window first when it does not exist: it then
// comes in front of the program's other windows as the active window.
void WriteResultsLine(const std::string& text);
// Brings an existing window back in front as the active window, above the main window
// (after the exercise window has closed).
void KeepResultsWindowInFront();
// Destroys the window if it exists.
void CloseResultsWindow();
// The window, or nullptr when it does not exist.
ResultsWindowT* ResultsWindow();

// Writes the current user's previous marks of Block into the results window: nothing
// when nobody is chosen, the user has no line for the block, or the block is completed.
void WriteMarksReport(int block);

} // namespace quental
