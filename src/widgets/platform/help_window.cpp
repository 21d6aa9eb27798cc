// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help_window.h"

#include <QHideEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quental {

HelpWindow::HelpWindow(QWidget* owner, const QString& title, const QString& text)
    : QDialog(owner) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto* view = new QPlainTextEdit(this);
    view->setObjectName(QStringLiteral("helpText"));
    view->setReadOnly(true);
    // Read by keys: the arrows move the caret through the text, as in any text to read.
    view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    view->setPlainText(text);
    view->setAccessibleName(title);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeHelpButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(close, 0, Qt::AlignRight);
    // A text of about 70 columns and 30 lines in the window's font, within the owner's screen.
    const QFontMetrics fm(view->font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 70, fm.lineSpacing() * 30);
    view->setFocus();
}

void HelpWindow::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible()) {
        owner->activateWindow();
    }
}

QString HelpWindow::Text() const {
    const auto* view = findChild<QPlainTextEdit*>(QStringLiteral("helpText"));
    return view != nullptr ? view->toPlainText() : QString();
}

} // namespace quental
