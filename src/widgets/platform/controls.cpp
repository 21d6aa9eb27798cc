// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls.h"

#include "platform/application.h"
#include "platform/qt_text.h"
#include "platform/numbers.h"
#include "layout/word_panel_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTextLayout>

namespace quental {

int PointsToPixels(double points) { return Round(points * 96.0 / 72.0); }

void InstallProgramFont() {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Every window is laid out in Arial bold; what Qt shows in the application's font (message
    // boxes, tooltips) takes it too, so one font file serves the whole program.
    QApplication::setFont(ProgramFontPixels(DesignFontPixels, true));
}

QFont ProgramFont(double points, bool bold) {
    return ProgramFontPixels(PointsToPixels(points), bold);
}

QFont ProgramFontPixels(int pixels, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels > 0 ? pixels : 1);
    f.setBold(bold);
    return f;
}

int VirtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VkReturn;
    case Qt::Key_Up:
        return VkUp;
    case Qt::Key_Down:
        return VkDown;
    default:
        return 0;
    }
}

namespace {

// Calls a key-down handler with the key's virtual-key code. Gives false when the handler
// ended with an error: the key is then taken as handled and goes no further.
bool RunKeyHandler(const std::function<void(int)>& onKeyDown, QKeyEvent* e) {
    if (!onKeyDown) {
        return true;
    }
    auto handler = onKeyDown; // a copy: the handler may replace itself while it runs
    const int key = VirtualKey(e->key());
    if (!RunHandler([&] { handler(key); })) {
        e->accept();
        return false;
    }
    return true;
}

// What assistive technology reads of a panel: a pressable one is a button whose press is
// the Space key (as the learner presses it); any other is its caption, or a pane without one.
// The name is the accessible name when one is set, else the caption.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel) : QAccessibleWidget(panel) {}

    QAccessible::Role role() const override {
        const Panel* p = Target();
        if (p->Pressable()) {
            return QAccessible::Button;
        }
        return p->Caption().empty() ? QAccessible::Pane : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Target()->accessibleName().isEmpty()) {
            return Target()->ShownCaption();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Target()->Pressable()) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction() && Target()->Pressable()) {
            const QPointer<Panel> p = Target();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(p, &press);
            if (p != nullptr) {
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier,
                                  QStringLiteral(" "));
                QApplication::sendEvent(p, &release);
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    Panel* Target() const { return static_cast<Panel*>(widget()); }
};

// A spin box with its number as value: Qt's own reading of a spin box knows only the boxes
// that keep their value in Qt's spin box classes.
class SpinBoxAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinBoxAccessible(SpinBox* box) : QAccessibleWidget(box, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return QString::number(Box()->Value());
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Box()->Value(); }
    void setCurrentValue(const QVariant& value) override {
        if (Box()->isEnabled()) {
            Box()->SetValue(value.toInt());
        }
    }
    QVariant maximumValue() const override { return Box()->MaxValue(); }
    QVariant minimumValue() const override { return Box()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    SpinBox* Box() const { return static_cast<SpinBox*>(widget()); }
};

QAccessibleInterface* ControlAccessible(const QString&, QObject* object) {
    if (auto* panel = dynamic_cast<Panel*>(object)) {
        return new PanelAccessible(panel);
    }
    if (auto* box = dynamic_cast<SpinBox*>(object)) {
        return new SpinBoxAccessible(box);
    }
    return nullptr;
}

// Installed before the first panel or spin box exists, so that none is ever read otherwise.
void InstallControlAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&ControlAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

// ---- Label

Label::Label(QWidget* parent, const std::string& name) : Control<QLabel>(parent) {
    SetName(name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

std::string Label::Caption() const { return FromUnicode(text()); }

void Label::SetCaption(const std::string& caption) {
    setText(ToUnicode(caption));
    AdjustToCaption();
}

void Label::SetWordWrap(bool v) {
    setWordWrap(v);
    AdjustToCaption();
}

void Label::SetWidth(int v) {
    resize(v < 0 ? 0 : v, height());
    AdjustToCaption();
}

int Label::WrappedHeight(int width) const {
    const QFontMetrics fm(font());
    const QRect r = fm.boundingRect(QRect(0, 0, width > 0 ? width : 1, 100000),
                                    Qt::TextWordWrap | Qt::AlignLeft, text());
    return std::max(r.height(), fm.height());
}

int Label::TextWidth() const {
    const QFontMetrics fm(font());
    int w = 0;
    for (const auto& l : text().split(QLatin1Char('\n'))) {
        w = std::max(w, fm.horizontalAdvance(l));
    }
    return w;
}

void Label::AdjustToCaption() {
    if (wordWrap()) {
        resize(width(), WrappedHeight(width()));
    } else {
        const QFontMetrics fm(font());
        resize(TextWidth(), fm.height() * static_cast<int>(text().count(QLatin1Char('\n')) + 1));
    }
}

void Label::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        AdjustToCaption();
    }
}

// ---- Focus frame

void PaintFocusFrame(QWidget* w) {
    QPainter p(w);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(w->rect()).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(w->rect()).adjusted(2.5, 2.5, -2.5, -2.5));
}

// ---- Button

Button::Button(QWidget* parent, const std::string& name, const std::string& caption)
    : Control<QPushButton>(parent) {
    SetName(name);
    SetCaption(caption);
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) {
            // Copied first: the handler may replace OnClick while it runs.
            auto handler = OnClick;
            RunHandler(handler);
        }
    });
}

void Button::SetCaption(const std::string& caption) {
    caption_ = caption;
    ShowCaption();
}

void Button::SetMnemonic(char letter) {
    mnemonic_ = letter;
    ShowCaption();
}

void Button::ShowCaption() {
    // An "&" of the caption is shown as itself; one "&" marks the mnemonic's letter.
    QString shown = ToUnicode(caption_);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (mnemonic_ != 0) {
        const int at = shown.indexOf(QLatin1Char(mnemonic_), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            shown.insert(at, QLatin1Char('&'));
        }
    }
    setText(shown);
}

void Button::paintEvent(QPaintEvent* e) {
    QPushButton::paintEvent(e);
    if (hasFocus()) {
        PaintFocusFrame(this);
    }
}

// ---- Panel

Panel::Panel(QWidget* parent, const std::string& name) : Control<QFrame>(parent) {
    InstallControlAccessible();
    SetName(name);
    setAutoFillBackground(true);
}

void Panel::SetCaption(const std::string& caption) {
    caption_ = caption;
    shownCaption_ = ToUnicode(caption);
    update();
}

int Panel::HeightForText(const QFont& font, int frame) {
    const QFontMetrics fm(font);
    return TextPanelHeight(fm.ascent(), fm.descent(), frame);
}

void Panel::SetBevels(Bevel outer, Bevel inner, int width) {
    outer_ = outer;
    inner_ = inner;
    bevelWidth_ = width;
    update();
}

void Panel::paintEvent(QPaintEvent* e) {
    // A panel without a frame (a word panel) has nothing for QFrame to draw.
    if (frameShape() != QFrame::NoFrame) {
        QFrame::paintEvent(e);
    }
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    auto drawBevel = [&](QRect r, Bevel b) {
        if (b == Bevel::None) {
            return r;
        }
        const QColor tl = b == Bevel::Raised ? light : dark;
        const QColor br = b == Bevel::Raised ? dark : light;
        for (int i = 0; i < bevelWidth_; ++i) {
            if (r.width() >= 1 && r.height() >= 1) {
                // The pixels of the four one-pixel lines along the edges, top and left first,
                // filled as rectangles: much quicker than drawing lines.
                p.fillRect(QRect(r.left(), r.top(), r.width(), 1), tl);
                p.fillRect(QRect(r.left(), r.top(), 1, r.height()), tl);
                p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
                p.fillRect(QRect(r.right(), r.top(), 1, r.height()), br);
            } else {
                p.setPen(tl);
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(br);
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
            }
            r.adjust(1, 1, -1, -1);
        }
        return r;
    };
    QRect r = rect().adjusted(0, 0, -1, -1);
    r = drawBevel(r, outer_);
    drawBevel(r, inner_);
    if (!caption_.empty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, shownCaption_);
    }
    if (focusFrame_ && hasFocus()) {
        // Over the bevels, so that it never covers the caption of a panel sized for its text.
        p.end();
        PaintFocusFrame(this);
    }
}

void Panel::SetFocusFrame(bool on) {
    if (focusFrame_ != on) {
        focusFrame_ = on;
        update();
    }
}

void Panel::mousePressEvent(QMouseEvent* e) {
    if (OnMouseDown) {
        const QPoint pt = e->position().toPoint();
        auto handler = OnMouseDown;
        RunHandler([&] { handler(pt.x(), pt.y()); });
        return;
    }
    QFrame::mousePressEvent(e);
}

// ---- LineEdit

LineEdit::LineEdit(QWidget* parent, const std::string& name) : Control<QLineEdit>(parent) {
    SetName(name);
    // Room inside the focus frame, so that the caret never stands on it.
    setTextMargins(FocusFrameWidth - 1, 0, FocusFrameWidth - 1, 0);
    FontChanged();
}

void LineEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    if (hasFocus()) {
        PaintFocusFrame(this);
    }
}

std::string LineEdit::Text() const { return FromUnicode(text()); }

void LineEdit::SetText(const std::string& text) { setText(ToUnicode(text)); }

void LineEdit::FontChanged() { resize(width(), sizeHint().height()); }

void LineEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        FontChanged();
    }
}

void LineEdit::keyPressEvent(QKeyEvent* e) {
    if (!RunKeyHandler(OnKeyDown, e)) {
        return;
    }
    // Enter is fully handled by the program; other keys edit the text as usual.
    if (VirtualKey(e->key()) == VkReturn) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ---- Memo

Memo::Memo(QWidget* parent, const std::string& name) : Control<QPlainTextEdit>(parent) {
    SetName(name);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab and Shift+Tab lead out of the memo, as from any other box; a tab is never typed.
    setTabChangesFocus(true);
}

void Memo::paintEvent(QPaintEvent* e) {
    QPlainTextEdit::paintEvent(e);
    if (hasFocus()) {
        PaintFocusFrame(viewport());
    }
}

void Memo::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    viewport()->update();
}

void Memo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    viewport()->update();
}

void Memo::scrollContentsBy(int dx, int dy) {
    QPlainTextEdit::scrollContentsBy(dx, dy);
    // The view's picture is moved by the scroll, its focus frame with it: drawn again.
    if (hasFocus()) {
        viewport()->update();
    }
}

void Memo::SetReadOnlyList(bool on) {
    setReadOnly(on);
    // A read-only list is still read by keys (arrows move its caret while it has the focus).
    setTextInteractionFlags(on ? Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse
                               : Qt::TextEditorInteraction);
}

std::vector<std::string> Memo::Lines() const {
    std::vector<std::string> r;
    if (document()->isEmpty()) {
        return r;
    }
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        r.push_back(FromUnicode(b.text()));
    }
    return r;
}

int Memo::LineCount() const { return static_cast<int>(Lines().size()); }

void Memo::AddLine(const std::string& line) { AddLines({line}); }

void Memo::AddLines(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    auto l = Lines();
    l.insert(l.end(), lines.begin(), lines.end());
    SetLines(l);
}

void Memo::DeleteLine(int i) {
    auto l = Lines();
    if (i < 0 || i >= static_cast<int>(l.size())) {
        return;
    }
    l.erase(l.begin() + i);
    SetLines(l);
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    std::string t;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        t += (i ? "\n" : "") + lines[i];
    }
    setPlainText(ToUnicode(t));
}

std::string Memo::Text() const { return FromUnicode(toPlainText()); }

void Memo::SetText(const std::string& text) { setPlainText(ToUnicode(text)); }

bool Memo::WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

void Memo::SetWordWrap(bool v) {
    setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

std::vector<std::string> Memo::ShownLines() const {
    std::vector<std::string> r;
    if (document()->isEmpty()) {
        return r;
    }
    // Lay the text out at the memo's own text width, as it is shown.
    const int available = viewport()->width() - 2 * static_cast<int>(document()->documentMargin());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (!WordWrap() || text.isEmpty()) {
            r.push_back(FromUnicode(text));
            continue;
        }
        QTextLayout layout(text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(available > 1 ? available : 1);
            r.push_back(FromUnicode(text.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return r;
}

std::string Memo::SelectedText() const {
    return FromUnicode(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

void Memo::Select(int start, int count) {
    QTextCursor c(document());
    const int total = document()->characterCount() - 1;
    start = std::clamp(start, 0, std::max(total, 0));
    c.setPosition(start);
    c.setPosition(std::clamp(start + count, 0, std::max(total, 0)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void Memo::keyPressEvent(QKeyEvent* e) {
    if (OnCtrlEnter && VirtualKey(e->key()) == VkReturn && (e->modifiers() & Qt::ControlModifier)) {
        e->accept();
        auto handler = OnCtrlEnter;
        RunHandler(handler);
        return;
    }
    if (!RunKeyHandler(OnKeyDown, e)) {
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

// ---- SpinBox

SpinBox::SpinBox(QWidget* parent, const std::string& name) : Control<QAbstractSpinBox>(parent) {
    InstallControlAccessible();
    SetName(name);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->setReadOnly(true);
    lineEdit()->setText(QString::number(value_));
    lineEdit()->installEventFilter(this);
    setFocusPolicy(Qt::ClickFocus);
}

void SpinBox::SetValue(int v) {
    if (min_ != max_) {
        if (v < min_) {
            v = min_;
        }
        if (v > max_) {
            v = max_;
        }
    }
    const bool changed = v != value_;
    value_ = v;
    lineEdit()->setText(QString::number(value_));
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value_);
        QAccessible::updateAccessibility(&event);
    }
    if (changed && OnChange) {
        auto handler = OnChange;
        RunHandler(handler);
    }
}

void SpinBox::FontChanged() {
    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('0')) + 24, fm.height() + 6);
}

int SpinBox::WidthForDigits(int digits) const {
    const QFontMetrics fm(font());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c) {
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    }
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // The text, the line edit's own margins and a caret's room, as QAbstractSpinBox sizes it.
    const QSize text(digits * digit + 2 * 2 + 2, fm.height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this).width();
}

void SpinBox::stepBy(int steps) { SetValue(value_ + steps); }

QAbstractSpinBox::StepEnabled SpinBox::stepEnabled() const {
    if (!isEnabled()) {
        return StepNone;
    }
    return StepUpEnabled | StepDownEnabled;
}

bool SpinBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        if (OnDblClick) {
            auto handler = OnDblClick;
            RunHandler(handler);
        }
        return true;
    }
    return Control<QAbstractSpinBox>::eventFilter(watched, event);
}

void SpinBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
        if (isEnabled()) {
            stepBy(e->key() == Qt::Key_PageUp ? 1 : -1);
        }
        e->accept();
        return;
    }
    // The number is never typed, so Home and End go to the first and the last number.
    if (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) {
        if (isEnabled()) {
            SetValue(e->key() == Qt::Key_Home ? min_ : max_);
        }
        e->accept();
        return;
    }
    Control<QAbstractSpinBox>::keyPressEvent(e);
}

void SpinBox::wheelEvent(QWheelEvent* e) {
    // One notch (120 eighths of a degree) is one step, whatever key is held.
    wheelDelta_ += e->angleDelta().y();
    const int steps = wheelDelta_ / 120;
    wheelDelta_ -= steps * 120;
    if (steps != 0 && isEnabled()) {
        stepBy(steps);
    }
    e->accept();
}

void SpinBox::focusInEvent(QFocusEvent* e) {
    Control<QAbstractSpinBox>::focusInEvent(e);
    lineEdit()->deselect();
    update();
}

void SpinBox::paintEvent(QPaintEvent* e) {
    Control<QAbstractSpinBox>::paintEvent(e);
    if (hasFocus()) {
        PaintFocusFrame(this);
    }
}

void SpinBox::mouseDoubleClickEvent(QMouseEvent* e) {
    if (OnDblClick) {
        auto handler = OnDblClick;
        RunHandler(handler);
        return;
    }
    QAbstractSpinBox::mouseDoubleClickEvent(e);
}

} // namespace quental
