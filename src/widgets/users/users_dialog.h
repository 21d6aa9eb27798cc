// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The users dialog, in which a learner introduces himself before working.
#include "app/program_state.h"
#include "platform/controls.h"

#include <QDialog>

#include <array>
#include <optional>

namespace quental {

class ScrolledClient;

inline constexpr int MaxUserRows = 10;
inline constexpr int TooManyUsersLimit = 6;
inline const std::string NewUserPrompt = "For a new user: type in your name.....";
inline const std::string TooManyUsersText = " Too many users! Please erase some users.";

class UsersDialog : public QDialog {
public:
    // Program: the run's program state; the dialog reads the data directory and the font
    // size from it and sets the chosen learner's name and last mark.
    explicit UsersDialog(ProgramState& program);

    // The size and font of the window the dialog opens over: it takes three quarters of that
    // size and the same font. Without them it keeps its own size and the program's bold font.
    void SetOwnerLook(QSize ownerSize, const QFont& ownerFont);

    int W() const { return width(); }
    int H() const { return height(); }

    void OnActivate();
    // Whether the activation has listed the users and given the name field the keys.
    bool UsersListed() const { return listed_; }
    // Takes three quarters of the main window's size; rows and field listed already are
    // placed again for it. Nothing changes once the learner has been greeted.
    void FitToMainWindow(QSize mainSize);
    void OnClose();
    void OnNameKey(int key);
    // The row buttons know their row (1 to MaxUserRows) by the index they were made with.
    void OnThatsMe(int row);
    void OnErase(int row);
    void OnStart();
    // Makes row N (its panel and two buttons, hidden) unless it exists.
    void CreateUserRow(int row);
    void ListUsers();
    void AddUserRow(const std::string& line);
    void HideUserRows();
    void Greet(const std::string& header);

    Label* cheerLabel;
    Label* titleLabel;
    Label* remarkLabel;
    LineEdit* nameBox = nullptr; // made by the activation
    Button* startButton = nullptr; // made by the greeting

    std::array<Panel*, MaxUserRows + 1> userPanels{};
    std::array<Button*, MaxUserRows + 1> thatsMeButtons{};
    std::array<Button*, MaxUserRows + 1> eraseButtons{};
    // The header line each row stands for; choosing and erasing a row work on it.
    std::array<std::string, MaxUserRows + 1> userHeaders{};
    int userCount = 0;

    // The scrolled area on which the controls stand: every row and the name field stay
    // reachable in a dialog too small to show them all.
    ScrolledClient* Client() const { return client_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    ProgramState& program_;
    std::optional<QSize> ownerSize_;
    QFont ownerFont_;
    // Width and height of Caption in Font, measured with the hidden helper label.
    int TextWidth(const QFont& font, const std::string& caption);
    int TextHeight(const QFont& font, const std::string& caption);
    // The places of the title, of row N, and of the name field with the line under it.
    void PlaceTitle();
    void PlaceRow(int n);
    void PlaceField();
    bool activated_ = false;
    bool listed_ = false;
    ScrolledClient* client_;
};

} // namespace quental
