#include "results/results_window.h"

#include "app/program_state.h"
#include "platform/qt_text.h"
#include "users/marks_report.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace quental {

TextGrid::TextGrid() : lines_(Rows) {}

void TextGrid::NewLine() {
    if (row_ == Rows - 1) {
        lines_.pop_front();
        lines_.emplace_back();
    } else {
        ++row_;
    }
}

void TextGrid::WriteLine(const std::string& text) {
    std::string rest = text;
    for (;;) {
        std::string& line = lines_[static_cast<std::size_t>(row_)];
        const std::size_t room = Columns - std::min<std::size_t>(line.size(), Columns);
        line += rest.substr(0, room);
        if (rest.size() <= room) {
            break;
        }
        rest = rest.substr(room);
        NewLine();
    }
    NewLine();
}

namespace {

class GridCanvas : public QWidget {
public:
    GridCanvas(const TextGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        const QFontMetrics fm(font());
        setFixedSize(fm.horizontalAdvance(QLatin1Char('M')) * TextGrid::Columns + 4,
                     fm.height() * TextGrid::Rows + 4);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        int y = 2 + fm.ascent();
        for (const auto& line : grid_.Lines()) {
            p.drawText(2, y, ToUnicode(line));
            y += fm.height();
        }
    }

private:
    const TextGrid& grid_;
};

// The window stands above the window the learner works in: the exercise window while it is
// open (a modal window's own dependants take input, and window managers stack them above
// it), otherwise the main window. Without this, a window manager may put it behind those.
QWidget* Owner(QWidget* mainWindow) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return mainWindow;
}

} // namespace

ResultsWindowT::ResultsWindowT() {
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(QStringLiteral("BLOCK RESULTS"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    area_ = new QScrollArea(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas_ = new GridCanvas(grid_, area_);
    area_->setWidget(canvas_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
}

void ResultsWindowT::WriteLine(const std::string& text) {
    grid_.WriteLine(text);
    canvas_->update();
    // Keep the cursor in view.
    const QFontMetrics fm(canvas_->font());
    area_->ensureVisible(0, 2 + fm.height() * grid_.CursorRow(), 0, fm.height());
}

std::string ResultsWindowT::ShownText() const {
    std::vector<std::string> lines(grid_.Lines().begin(), grid_.Lines().end());
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    std::string r;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        r += (i ? "\n" : "") + lines[i];
    }
    return r;
}

BlockResults::BlockResults(QWidget* mainWindow) : mainWindow_(mainWindow) {}

BlockResults::~BlockResults() { Close(); }

void BlockResults::BringInFront(ResultsWindowT* w) {
    QWidget* owner = Owner(mainWindow_.data());
    if (owner != nullptr && owner != w && owner->windowHandle() != nullptr) {
        w->winId();
        w->windowHandle()->setTransientParent(owner->windowHandle());
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void BlockResults::SetPlace(int left, int top, int width, int height) {
    place_ = {left, top, width, height};
}

void BlockResults::WriteLine(const std::string& text) {
    if (!window_) {
        auto* w = new ResultsWindowT();
        w->setGeometry(place_.left, place_.top, place_.width, place_.height);
        window_ = w;
        BringInFront(w);
    }
    window_->WriteLine(text);
}

void BlockResults::Close() {
    delete window_.data();
    window_ = nullptr;
}

void BlockResults::KeepInFront() {
    if (window_) {
        BringInFront(window_.data());
    }
}

void BlockResults::WriteMarksReport(ProgramState& program, int block) {
    for (const auto& line : MarksReport(program.UsersPlace(), program.UserName, block)) {
        WriteLine(line);
    }
}

} // namespace quental
