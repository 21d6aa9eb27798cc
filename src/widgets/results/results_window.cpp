// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_window.h"

#include "app/program_state.h"
#include "layout/results_place.h"
#include "platform/window_platform.h"
#include "platform/qt_text.h"
#include "users/marks_report.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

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
        SetPixels(DesignPixels);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }

    static constexpr int DesignPixels = 13;
    void SetPixels(int pixels) {
        pixels_ = pixels;
        setFont(ResultsWindow::GridFont(pixels));
        setFixedSize(ResultsWindow::GridSize(pixels));
        update();
    }
    int Pixels() const { return pixels_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        const QFontMetrics fm(font());
        int y = 2 + fm.ascent();
        for (const auto& line : grid_.Lines()) {
            p.drawText(2, y, ToUnicode(line));
            y += fm.height();
        }
    }

private:
    const TextGrid& grid_;
    int pixels_ = DesignPixels;
};

// The scrolled view of the grid, which holds the keys in the window: assistive technology
// reads it as a read-only text, the grid's shown lines, and hears it whole as its
// description, which changes as lines are written (a screen reader speaks the new
// description of the control it is on: the riddle as it comes).
class GridArea : public QScrollArea {
public:
    GridArea(const ResultsWindow& window, QWidget* parent)
        : QScrollArea(parent), window_(window) {}
    QString ShownText() const { return ToUnicode(window_.ShownText()); }

private:
    const ResultsWindow& window_;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit GridAccessible(GridArea* area) : QAccessibleWidget(area, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            return Text();
        }
        return QAccessibleWidget::text(t);
    }

    // The text interface: the shown lines, the caret at their start, no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = Text();
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = end < 0 ? static_cast<int>(all.size()) : std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString Text() const { return static_cast<GridArea*>(widget())->ShownText(); }
};

QAccessibleInterface* GridAreaAccessible(const QString&, QObject* object) {
    if (auto* area = dynamic_cast<GridArea*>(object)) {
        return new GridAccessible(area);
    }
    return nullptr;
}

// The window stands above the window the learner works in: the exercise window while it is
// open (a modal window's own dependants take input, and window managers stack them above
// it), otherwise the main window. Without this, a window manager may put it behind those.
// The frame a window system draws round a window when Qt does not know it: a title bar and
// borders of at most these heights.
constexpr int UnknownTitleBar = 40;
constexpr int UnknownBorder = 4;

QWidget* Owner(QWidget* mainWindow) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return mainWindow;
}

// Asks the window system to activate W with a token it gives: Qt's Wayland platform asks for
// one through the window that has the keys. The window is asked for directly: QWidget's
// activateWindow() asks nothing while the keys are in a window that stands for W, which is
// where they are when they go back from the results window. Qt 6.4 crashes when the window
// with the keys has just lost its native window (the exercise window, hidden in this turn of
// the event loop): the request then waits until the keys have left it.
void ActivateWithToken(QWidget* w) {
    const auto request = [](QWidget* window) {
        window->winId();
        if (QWindow* handle = window->windowHandle()) {
            handle->requestActivate();
        }
    };
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr || focus->handle() != nullptr) {
        request(w);
        return;
    }
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, w,
                                [w, waiting, request](const QWindow* now) {
                                    if (now != nullptr && now->handle() == nullptr) {
                                        return;
                                    }
                                    QWidget* window = w;
                                    QObject::disconnect(*waiting);
                                    if (window->isVisible()) {
                                        request(window);
                                    }
                                });
}

// A compositor that gives a newly mapped window the keys may map the main window coming back
// after BACK only after the window in front was activated, and so take the keys from it. The
// window in front is asked for once more when the main window first gets the keys, unless the
// learner has pressed a key or a button first, or the window was closed meanwhile.
class KeysBackInFront : public QObject {
public:
    KeysBackInFront(ResultsWindow* front, QWidget* owner)
        : QObject(front), front_(front), owner_(owner) {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](const QWindow* now) {
            if (now == nullptr || owner_ == nullptr || now != owner_->windowHandle()) {
                return;
            }
            if (front_ != nullptr && front_->isVisible()) {
                ActivateWithToken(front_);
            }
            Done();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
            (watched == front_ && type == QEvent::Hide)) {
            Done();
        }
        return false;
    }

private:
    void Done() {
        qApp->removeEventFilter(this);
        disconnect(qApp, nullptr, this, nullptr);
        deleteLater();
    }

    // Held as a plain widget: the window's own destruction passes its hiding through the
    // filter, when it is no longer a ResultsWindow.
    QPointer<QWidget> front_;
    QPointer<QWidget> owner_;
};

} // namespace

ResultsWindow::ResultsWindow() {
    setObjectName(QStringLiteral("ResultsWindow"));
    setWindowTitle(QStringLiteral("BLOCK RESULTS"));
    // Closing hides the window: its text stays, and the next line written shows it again with
    // everything written since the chooser last closed it (a second riddle after a redo beside
    // the first). Only the chooser discards the text (BlockResults::Close).
    // Closing the main window ends the program even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    static const bool readable = [] {
        QAccessible::installFactory(&GridAreaAccessible);
        return true;
    }();
    (void)readable;
    area_ = new GridArea(*this, this);
    area_->setFrameShape(QFrame::NoFrame);
    // The window is sized for the whole grid; scroll bars come only when it is made smaller.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The text is what holds the keys here, and is read as the window's text.
    area_->setAccessibleName(QStringLiteral("block results text"));
    canvas_ = new GridCanvas(grid_, area_);
    canvas_->setAccessibleName(QStringLiteral("block results text"));
    area_->setWidget(canvas_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
}

void ResultsWindow::Clear() {
    grid_ = TextGrid();
    TellTextChanged();
    canvas_->update();
    area_->ensureVisible(0, 0, 0, 0);
}

void ResultsWindow::TellTextChanged() {
    // The lines written in one turn are told once.
    if (textChangePending_) {
        return;
    }
    textChangePending_ = true;
    QTimer::singleShot(0, this, [this] {
        textChangePending_ = false;
        if (QAccessible::isActive()) {
            QAccessibleEvent changed(area_, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&changed);
            QAccessibleTextUpdateEvent text(area_, 0, QString(), ToUnicode(ShownText()));
            QAccessible::updateAccessibility(&text);
        }
    });
}

void ResultsWindow::WriteLine(const std::string& text) {
    grid_.WriteLine(text);
    TellTextChanged();
    canvas_->update();
    // Keep the cursor in view.
    const QFontMetrics fm(canvas_->font());
    area_->ensureVisible(0, 2 + fm.height() * grid_.CursorRow(), 0, fm.height());
}

QFont ResultsWindow::GridFont(int pixels) {
    QFont f(QStringLiteral("Liberation Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(pixels > 0 ? pixels : 1);
    return f;
}

QSize ResultsWindow::GridSize(int pixels) {
    const QFontMetrics fm(GridFont(pixels));
    return {fm.horizontalAdvance(QLatin1Char('M')) * TextGrid::Columns + 4,
            fm.height() * TextGrid::Rows + 4};
}

void ResultsWindow::SetGridFontPixels(int pixels) {
    static_cast<GridCanvas*>(canvas_)->SetPixels(pixels);
}

int ResultsWindow::GridFontPixels() const { return static_cast<GridCanvas*>(canvas_)->Pixels(); }

void ResultsWindow::Place(QRect client) {
    wanted_ = client;
    // A window manager may centre a dependent window over its owner as it maps it, which is
    // where the button to keep clear stands: its first moves are undone, so that the client
    // area stands where it was placed.
    overrule_ = isVisible() ? 0 : 2;
    // Later moves are the learner's.
    QTimer::singleShot(1500, this, [this] { overrule_ = 0; });
    // The client area itself is placed (Qt asks the window manager to keep it where it is and
    // draw the frame round it), before the window is mapped: a window manager that honours it
    // maps the window in its place once, and nothing is moved after the mapping, which the
    // window manager would have to answer while the learner waits for the window.
    setGeometry(client);
}

bool ResultsWindow::event(QEvent* e) {
    if (e->type() == QEvent::Enter) {
        // The learner's pointer is here: a click may give this window the keys.
        giveKeysBack_ = false;
    } else if (e->type() == QEvent::WindowActivate && giveKeysBack_) {
        giveKeysBack_ = false;
        // Qt's Wayland platform asks to activate a window whose focused control changes, as
        // this window's does now that it has the keys: the window beneath is asked for in the
        // next turn of the event loop, after that, so that the compositor grants it last.
        QTimer::singleShot(0, this, [this] {
            if (beneath_ != nullptr && beneath_->isVisible()) {
                ActivateWithToken(beneath_);
            }
        });
    }
    const bool handled = QWidget::event(e);
    const bool placed = e->type() == QEvent::Move || e->type() == QEvent::Resize ||
                        e->type() == QEvent::Show;
    if (placed && overrule_ > 0 && isVisible() && geometry() != wanted_) {
        --overrule_;
        const QRect wanted = wanted_;
        QTimer::singleShot(0, this, [this, wanted] {
            if (wanted_ == wanted && geometry() != wanted) {
                setGeometry(wanted);
            }
        });
    }
    return handled;
}

void ResultsWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ResultsWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // The keys go back to the window the learner works in.
    if (beneath_ != nullptr && beneath_->isVisible()) {
        beneath_->activateWindow();
    }
}

std::string ResultsWindow::ShownText() const {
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

BlockResults::BlockResults(QWidget* mainWindow)
    : mainWindow_(mainWindow), system_(CurrentWindowSystem()) {}

BlockResults::~BlockResults() { delete window_.data(); }

void BlockResults::StandFor(ResultsWindow* w, QWidget* owner) {
    if (owner != nullptr && owner != w && owner->windowHandle() != nullptr) {
        w->winId();
        w->windowHandle()->setTransientParent(owner->windowHandle());
    }
    w->SetBeneath(owner != w ? owner : nullptr);
}

void BlockResults::StandForMainWindow() {
    if (window_ && mainWindow_) {
        StandFor(window_.data(), mainWindow_.data());
    }
}

void BlockResults::BringInFront(ResultsWindow* w, bool activate) {
    StandFor(w, Owner(mainWindow_.data()));
    // A riddle is placed clear of the button the learner presses next; a report already
    // shown keeps its place. Where the window system places windows, a window already shown
    // stands where it put it, and keeps the size it had there.
    if (!w->isVisible() || (activate && system_.placesWindows)) {
        Fit(w);
    }
    // A report beside the chooser leaves the keys where they are; a riddle takes them. Qt
    // reads the attribute when it makes the native window, and its window's property (which
    // asks the window manager not to give the window the focus) at every showing.
    w->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    // A Wayland compositor may give a new window the keys though it asks for none.
    w->GiveKeysBack(!activate && !system_.placesWindows && !w->isVisible());
    w->winId();
    w->windowHandle()->setProperty("_q_showWithoutActivating", !activate);
    w->show();
    w->raise();
    if (activate) {
        if (system_.placesWindows) {
            w->activateWindow();
        } else {
            ActivateWithToken(w);
        }
    }
}

void BlockResults::SetPlace(int left, int top, int width, int height) {
    place_ = {left, top, width, height};
}

void BlockResults::KeepClear(std::vector<QWidget*> controls) {
    keepClear_.assign(controls.begin(), controls.end());
}

void BlockResults::Fit(ResultsWindow* w) {
    ResultsPlaceInput in;
    const QScreen* screen = mainWindow_ != nullptr ? mainWindow_->screen() : w->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    in.available = {area.x(), area.y(), area.width(), area.height()};
    in.preferred = {place_.left, place_.top, place_.width, place_.height};
    // The frame the window manager gave the window beneath (the main window is minimized
    // while an exercise is open), as this one will get it.
    QWidget* beneath = Owner(mainWindow_.data());
    const bool beneathShown =
        beneath != nullptr && beneath != w && beneath->isVisible() && !beneath->isMinimized();
    if (!system_.placesWindows) {
        // The window system centres the window on the one it stands for, in a frame of its
        // own drawing that Qt may not know: room is left for a title bar and borders.
        in.centredByWindowSystem = true;
        if (beneathShown) {
            const QRect owner = beneath->geometry();
            in.preferred = {owner.x(), owner.y(), owner.width(), owner.height()};
        } else {
            in.preferred = in.available;
        }
        const QMargins known = w->windowHandle() != nullptr ? w->windowHandle()->frameMargins()
                                                            : QMargins();
        in.frameLeft = std::max(known.left(), UnknownBorder);
        in.frameRight = std::max(known.right(), UnknownBorder);
        in.frameBottom = std::max(known.bottom(), UnknownBorder);
        in.frameTop = std::max(known.top(), UnknownTitleBar);
    } else if (beneathShown) {
        const QRect outer = beneath->frameGeometry();
        const QRect inner = beneath->geometry();
        in.frameLeft = std::max(inner.left() - outer.left(), 0);
        in.frameTop = std::max(inner.top() - outer.top(), 0);
        in.frameRight = std::max(outer.right() - inner.right(), 0);
        in.frameBottom = std::max(outer.bottom() - inner.bottom(), 0);
        if (in.frameTop > 0) {
            // A window that is not maximized has borders, and often a handle along its foot,
            // which a maximized one does not show.
            in.frameLeft = std::max(in.frameLeft, 2);
            in.frameRight = std::max(in.frameRight, 2);
            in.frameBottom = std::max(in.frameBottom, 8);
        }
    }
    for (const QPointer<QWidget>& c : keepClear_) {
        if (c != nullptr && c->isVisible()) {
            const QPoint at = c->mapToGlobal(QPoint(0, 0));
            // A few pixels round it, so its focus frame and edges stay in sight.
            in.keepClear.push_back({at.x() - 4, at.y() - 4, c->width() + 8, c->height() + 8});
        }
    }
    const QWidget* fontSource = mainWindow_ != nullptr ? mainWindow_.data() : w;
    in.largestPixels = std::max(fontSource->font().pixelSize(), GridCanvas::DesignPixels);
    in.smallestPixels = 8;
    in.gridSize = [](int pixels) {
        const QSize s = ResultsWindow::GridSize(pixels);
        return TextSize{s.width(), s.height()};
    };
    const ResultsPlace place = PlaceResultsWindow(in);

    w->SetGridFontPixels(place.fontPixels);
    if (!system_.placesWindows) {
        w->resize(place.client.width, place.client.height);
        return;
    }
    w->Place(QRect(place.client.left, place.client.top, place.client.width, place.client.height));
}

void BlockResults::WriteLine(const std::string& text) {
    if (!window_) {
        window_ = new ResultsWindow();
    }
    window_->WriteLine(text);
    // A new riddle written into a window hidden or left behind brings it in front as the
    // active window, as a new window comes; the lines written in one turn do it once.
    if (!window_->isVisible() || (!frontPending_ && !window_->isActiveWindow())) {
        frontPending_ = true;
        QTimer::singleShot(0, window_.data(), [this] { frontPending_ = false; });
        BringInFront(window_.data(), true);
    }
}

void BlockResults::Close() {
    frontPending_ = false;
    if (!window_) {
        return;
    }
    // The window is kept, hidden and emptied: the next report or riddle shows it again at the
    // cost of the window manager's mapping, where a new window would make its widgets, its
    // native window and its backing store first. What it showed is never shown again.
    window_->hide();
    window_->Clear();
}

void BlockResults::KeepInFront() {
    if (!window_ || !window_->isVisible()) {
        return;
    }
    BringInFront(window_.data(), true);
    // Where the window system decides which window has the keys, the main window may still
    // be on its way back.
    if (!system_.placesWindows && mainWindow_ != nullptr && mainWindow_->isVisible() &&
        QGuiApplication::focusWindow() != mainWindow_->windowHandle()) {
        delete keysBack_.data();
        keysBack_ = new KeysBackInFront(window_.data(), mainWindow_.data());
    }
}

void BlockResults::WriteMarksReport(ProgramState& program, int block) {
    const std::vector<std::string> lines =
        MarksReport(program.UsersPlace(), program.UserName, block);
    if (lines.empty()) {
        Close();
        return;
    }
    // The report of another block takes the place of what the window showed, in the same
    // window: no window goes and comes at each step of the block box.
    if (!window_) {
        window_ = new ResultsWindow();
    }
    window_->Clear();
    for (const std::string& line : lines) {
        window_->WriteLine(line);
    }
    if (!window_->isVisible()) {
        BringInFront(window_.data(), false);
    }
}

} // namespace quental
