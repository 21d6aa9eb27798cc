// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Thin controls with the properties the windows use: left, top, width, height, caption,
// font colour and size, colour, visible, enabled, name. Captions and texts are bytes of
// code page 1251; sizes of fonts are points, shown at 96 dots per inch on every screen.
//
// Each keeps only what Qt's own widget does not do for the windows:
// - every control: the place and size the layout formulas work with, a font size in points,
//   colours, and giving up the keyboard focus when hidden;
// - Label: sizes itself to its caption (a label placed by hand keeps its size in Qt);
// - Button: OnClick runs through RunHandler, so an error in a handler is reported, never thrown
//   through Qt's event code;
// - Panel: the two bevels and the centred caption, the focus frame, the press handler and what
//   assistive technology reads of a word;
// - LineEdit: the key handler before the key, Enter kept from the dialog's default button (Qt
//   passes it on), and a height that follows the font;
// - Memo: its lines in code page 1251 and the lines as shown when wrapped, which the memo check
//   judges;
// - SpinBox: one step for every arrow, key, Page Up or Down and wheel notch, with or without
//   Ctrl (Qt steps ten), a number that is never typed, and a value assistive technology reads.
#include <QAbstractSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace quental {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    // The window system's colour value R + 256 G + 65536 B.
    int Value() const { return r + 256 * g + 65536 * b; }
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb HintColour{3, 128, 188};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Green{0, 128, 0};
inline constexpr Rgb WindowText{0, 0, 0};

// Points to pixels at 96 dots per inch.
int PointsToPixels(double points);

// The program's font: Arial (Liberation Sans where Arial is absent), bold when asked.
QFont ProgramFont(double points, bool bold);
// A font given in pixels, as some windows are designed.
QFont ProgramFontPixels(int pixels, bool bold);
// The forms' design font: Arial bold, 13 pixels high.
inline constexpr int DesignFontPixels = 13;
// Registers Liberation Sans as the stand-in for Arial and makes the design font the
// application's font. Called once at start.
void InstallProgramFont();

// Virtual-key codes the handlers use.
inline constexpr int VkReturn = 13;
inline constexpr int VkUp = 38;
inline constexpr int VkDown = 40;
// Qt key to the window system's virtual-key code (0 for keys the program does not name).
int VirtualKey(int qtKey);

// Geometry and look shared by every control; W is the widget class.
template <class W> class Control : public W {
public:
    using W::W;
    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    int Right() const { return this->x() + this->width(); }
    int Bottom() const { return this->y() + this->height(); }
    void SetLeft(int v) { this->move(v, this->y()); }
    void SetTop(int v) { this->move(this->x(), v); }
    virtual void SetWidth(int v) { this->resize(v < 0 ? 0 : v, this->height()); }
    virtual void SetHeight(int v) { this->resize(this->width(), v < 0 ? 0 : v); }
    bool Visible() const { return !this->isHidden(); }
    void SetVisible(bool v) {
        if (v) {
            this->show();
            this->raise();
        } else {
            // A hidden control takes no more keys.
            if (this->hasFocus()) {
                this->clearFocus();
            }
            this->hide();
        }
    }
    bool Enabled() const { return this->isEnabled(); }
    void SetEnabled(bool v) { this->setEnabled(v); }
    std::string Name() const { return this->objectName().toStdString(); }
    void SetName(const std::string& n) { this->setObjectName(QString::fromStdString(n)); }

    Rgb FontColour() const {
        const QColor c = this->palette().color(this->foregroundRole());
        return {c.red(), c.green(), c.blue()};
    }
    void SetFontColour(Rgb c) {
        QPalette p = this->palette();
        const QColor q(c.r, c.g, c.b);
        p.setColor(QPalette::WindowText, q);
        p.setColor(QPalette::Text, q);
        p.setColor(QPalette::ButtonText, q);
        this->setPalette(p);
        FontChanged();
    }
    Rgb Colour() const {
        const QColor c = this->palette().color(this->backgroundRole());
        return {c.red(), c.green(), c.blue()};
    }
    void SetColour(Rgb c) {
        QPalette p = this->palette();
        const QColor q(c.r, c.g, c.b);
        p.setColor(QPalette::Window, q);
        p.setColor(QPalette::Base, q);
        p.setColor(QPalette::Button, q);
        this->setPalette(p);
        this->setAutoFillBackground(true);
    }
    // Font size in points.
    int FontSize() const { return fontPoints_; }
    void SetFontSize(int points) {
        fontPoints_ = points;
        QFont f = this->font();
        f.setPixelSize(PointsToPixels(points) > 0 ? PointsToPixels(points) : 1);
        this->setFont(f);
        FontChanged();
    }
    void SetFontBold(bool bold) {
        QFont f = this->font();
        f.setBold(bold);
        this->setFont(f);
        FontChanged();
    }
    // Takes a copy of another control's font and font colour.
    template <class O> void CopyFontOf(const Control<O>& other) {
        fontPoints_ = other.FontSize();
        this->setFont(other.font());
        SetFontColour(other.FontColour());
    }

protected:
    virtual void FontChanged() {}
    int fontPoints_ = 0;
};

// Label: it sizes itself to its caption; with word wrap on it keeps its width and takes the
// height the wrapped text needs.
class Label : public Control<QLabel> {
public:
    explicit Label(QWidget* parent = nullptr, const std::string& name = {});
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool v);
    void SetWidth(int v) override;
    void SetCentred(bool v) { setAlignment(v ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop); }
    void AdjustToCaption();
    // The height the caption takes when wrapped at Width.
    int WrappedHeight(int width) const;
    // The size of the caption on one line.
    int TextWidth() const;

protected:
    void FontChanged() override { AdjustToCaption(); }
    void changeEvent(QEvent* e) override;
};

// The frame a control that holds the keyboard shows: black 2 px along its edge, white 1 px
// inside it, seen on every background. Buttons and spin boxes show it whenever they have the
// focus, word panels while the keys are in use.
inline constexpr int FocusFrameWidth = 3;
void PaintFocusFrame(QWidget* w);

class Button : public Control<QPushButton> {
public:
    explicit Button(QWidget* parent = nullptr, const std::string& name = {},
                     const std::string& caption = {});
    // The caption as the learner reads it (without the mnemonic's mark).
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // Alt + Letter presses the button; the first Letter of the caption (in any case) is
    // underlined. 0 takes the mnemonic away.
    void SetMnemonic(char letter);
    char Mnemonic() const { return mnemonic_; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void ShowCaption();
    std::string caption_;
    char mnemonic_ = 0;
};

// Panel with bevels and a centred caption.
class Panel : public Control<QFrame> {
public:
    enum class Bevel { None, Raised, Lowered };
    explicit Panel(QWidget* parent = nullptr, const std::string& name = {});
    std::string Caption() const { return caption_; }
    // The caption as drawn.
    const QString& ShownCaption() const { return shownCaption_; }
    void SetCaption(const std::string& caption);
    void SetBevels(Bevel outer, Bevel inner, int width = 1);
    int BevelWidth() const { return bevelWidth_; }
    // The width of the bevels on each side.
    int BevelsWidth() const {
        return ((outer_ != Bevel::None) + (inner_ != Bevel::None)) * bevelWidth_;
    }
    // The height a panel needs to show its caption in Font whole: the font's ascent and
    // descent, and on each side a frame of Frame pixels.
    static int HeightForText(const QFont& font, int frame);
    // With the focus frame on, a panel that has the keyboard focus shows a black and white
    // frame inside its bevels.
    void SetFocusFrame(bool on);
    // A pressable panel (a word the learner picks up) is announced to assistive technology as
    // a button, whose press is the Space key; any other panel as its caption, or as a pane.
    void SetPressable(bool on) { pressable_ = on; }
    bool Pressable() const { return pressable_; }
    std::function<void(int x, int y)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::string caption_;
    QString shownCaption_;
    bool focusFrame_ = false;
    bool pressable_ = false;
    Bevel outer_ = Bevel::None;
    Bevel inner_ = Bevel::None;
    int bevelWidth_ = 1;
};

class LineEdit : public Control<QLineEdit> {
public:
    explicit LineEdit(QWidget* parent = nullptr, const std::string& name = {});
    std::string Text() const;
    void SetText(const std::string& text);
    // Called with the virtual-key code before the edit box handles the key.
    std::function<void(int key)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // An edit box is as high as its font needs.
    void FontChanged() override;
    void changeEvent(QEvent* e) override;
    // The box with the keys shows the focus frame the other controls show.
    void paintEvent(QPaintEvent* e) override;
};

// Multi-line text box. Lines() are the lines of its text; ShownLines() the lines as the
// memo shows them, where with word wrap on a long line counts as its wrapped lines.
class Memo : public Control<QPlainTextEdit> {
public:
    explicit Memo(QWidget* parent = nullptr, const std::string& name = {});
    std::vector<std::string> Lines() const;
    int LineCount() const;
    void AddLine(const std::string& line);
    // Adds the lines at the end, the text set once for all of them.
    void AddLines(const std::vector<std::string>& lines);
    void DeleteLine(int i);
    std::string Text() const;
    void SetText(const std::string& text);
    bool WordWrap() const;
    void SetWordWrap(bool v);
    std::vector<std::string> ShownLines() const;
    // Read-only: a list to be read, whose caret shows only while it has the keyboard.
    void SetReadOnlyList(bool on);
    // Selects Count characters from Start (0-based; each line break counts as one character);
    // SelectedText() gives the selection with line breaks as "\n".
    std::string SelectedText() const;
    void Select(int start, int count);
    std::function<void(int key)> OnKeyDown;
    // Ctrl+Enter, the key that submits a multi-line answer; when unset it is a line break.
    std::function<void()> OnCtrlEnter;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The memo with the keys shows the focus frame the other controls show, round its view.
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The text set once to the lines joined by line breaks.
    void SetLines(const std::vector<std::string>& lines);
};

// Spin box whose number is stepped with its arrows and the up and down keys, never typed.
// A new value is bounded only when the minimum and maximum differ. Every change of the
// shown value calls OnChange. Assistive technology reads it as a spin box with its value,
// minimum and maximum, and hears every change of the value.
class SpinBox : public Control<QAbstractSpinBox> {
public:
    explicit SpinBox(QWidget* parent = nullptr, const std::string& name = {});
    int Value() const { return value_; }
    void SetValue(int v);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetMaxValue(int v) { max_ = v; }
    // The width that shows a number of Digits digits whole in the box's font, beside the arrows
    // and inside the frame the style draws.
    int WidthForDigits(int digits) const;
    void stepBy(int steps) override;
    std::function<void()> OnChange;
    std::function<void()> OnDblClick;

protected:
    // At its design size a spin box shows one digit and its arrows in its font.
    void FontChanged() override;
    StepEnabled stepEnabled() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // The number is never typed, so it is never shown selected when the keys come to the box.
    void focusInEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Page Up, Page Down and the wheel (with Ctrl too) step by one, as the arrows do; Home
    // and End go to the first and the last number.
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int wheelDelta_ = 0; // the part of a wheel turn not yet taken as a step
    int value_ = 1;
    int min_ = 1;
    int max_ = 1;
};

} // namespace quental
