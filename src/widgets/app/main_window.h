#pragma once
// The main window: start-up sequence, the emergency panel for missing files, and the
// block and exercise chooser.
#include "platform/controls.h"

#include <QWidget>

#include <string>

namespace quental {

// Base font size in points for a main window of the given width.
int BaseFontSizeForWidth(int width);

// The list of missing required files as the emergency panel shows it ("" when none).
std::string MissingFiles(const std::string& dataDir, const std::string& first,
                         const std::string& second);

class TForm1 : public QWidget {
public:
    TForm1();

    // Start-up sequence; runs on the first activation only.
    void FormActivate();
    void Button1Click();
    void LayoutMainWindow();
    void CheckRequiredFiles(const std::string& first, const std::string& second);
    void ShowEmergencyPanel(const std::string& missing);

    // Chooser.
    void StartChooser();
    // Places a spin box with its number label N and caption C; the first stands left.
    void PlaceSpinBox(TSpinEdit* s, TLabel* n, TLabel* c, bool first);
    void CountBlocks();
    void CountExercises();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void SpinEdit1DblClick();

    int W() const { return width(); }
    int H() const { return height(); }

    TLabel* Label1;
    TLabel* Spin1num;
    TLabel* Spin2num;
    TLabel* Spin1Label;
    TLabel* Spin2Label;
    TPanel* EmergencyPanel;
    TLabel* EmergencyLabel1;
    TLabel* EmergencyLabel2;
    TLabel* EmergencyLabel3;
    TLabel* EmergencyFolderLabel; // "in" and the folder looked in
    TButton* Button1;
    TButton* Button2;
    // Made by the first activation, before anything else of the start-up sequence.
    TSpinEdit* SpinEdit1 = nullptr;
    TSpinEdit* SpinEdit2 = nullptr;

    int BlockCount = 0;
    int ExerciseCount = 0;
    bool Activated() const { return activated_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Starts the start-up sequence once the window has its maximized size (or Anyway).
    void StartWhenSized(bool anyway);
    void CreateSpinBoxes();
    // The window's font at the pixel size of BaseFontSize points.
    void SetFontForBase(int baseFontSize);
    bool activated_ = false;
    bool waitingForSize_ = false;
};

} // namespace quental
