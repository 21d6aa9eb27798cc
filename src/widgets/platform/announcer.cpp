#include "platform/announcer.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace quental {

namespace {

constexpr const char* OwnDescriptionProperty = "quentalOwnDescription";

} // namespace

void Describe(QWidget* w, const QString& description) {
    if (w == nullptr) {
        return;
    }
    w->setProperty(OwnDescriptionProperty, description);
    w->setAccessibleDescription(description);
}

QString OwnDescription(const QWidget* w) {
    return w != nullptr ? w->property(OwnDescriptionProperty).toString() : QString();
}

Announcer::Announcer(QObject* parent) : QObject(parent) {}

void Announcer::Watch(QWidget* label) { label->installEventFilter(this); }

void Announcer::Announce(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    if (focus != announced_) {
        Withdraw();
    }
    if (focus == nullptr || text.isEmpty()) {
        return;
    }
    const QString own = OwnDescription(focus);
    focus->setAccessibleDescription(own.isEmpty() ? text : text + QStringLiteral(", ") + own);
    if (announced_ != focus) {
        focus->installEventFilter(this);
    }
    announced_ = focus;
}

void Announcer::Withdraw() {
    if (announced_ != nullptr) {
        announced_->removeEventFilter(this);
        announced_->setAccessibleDescription(OwnDescription(announced_));
    }
    announced_ = nullptr;
}

bool Announcer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == announced_ && event->type() == QEvent::KeyPress) {
        // Typing changes the answer: the verdict was about the one before. Enter, which asks
        // for a new verdict, keeps it until that comes.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->key() != Qt::Key_Return &&
            key->key() != Qt::Key_Enter) {
            Withdraw();
        }
    } else if (watched != announced_ && event->type() == QEvent::Hide) {
        Withdraw();
    }
    return false;
}

} // namespace quental
