// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVariant>
#include <QWidget>

namespace quental {

namespace {

// Key of the dynamic property that keeps a widget's own description apart from its accessible
// description, which announcements overwrite and Withdraw restores from it.
constexpr const char* OwnDescriptionProperty = "quentalOwnDescription";

// A label of one pixel that assistive technology reads as a notification with its text.
class NotificationLabel : public QLabel {
public:
    // One pixel at the window's corner that lets mouse events through and never takes the focus,
    // so it neither blocks clicks nor draws the keys away from the control being announced
    // through.
    explicit NotificationLabel(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("announcement"));
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
};

// Exposes the label with the notification role, its name being the label's current text, so what
// Announce sets is what gets read.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

// Only notification labels get this interface; null for any other object leaves it to Qt's other
// factories.
QAccessibleInterface* NotificationFactory(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<NotificationLabel*>(object)) {
        return new NotificationAccessible(label);
    }
    return nullptr;
}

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

Announcer::Announcer(QWidget* window) : QObject(window) {
    // The static's initializer runs once per process, so the factory is installed a single time
    // however many windows make an announcer.
    static const bool installed = [] {
        QAccessible::installFactory(&NotificationFactory);
        return true;
    }();
    (void)installed;
    notification_ = new NotificationLabel(window);
    notification_->hide();
}

void Announcer::Watch(QWidget* label) { label->installEventFilter(this); }

void Announcer::Announce(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    // The keys have moved since the last announcement: that control gets its own description back
    // before a new one is told.
    if (focus != announced_) {
        Withdraw();
    }
    if (focus == nullptr || text.isEmpty()) {
        return;
    }
    const QString own = OwnDescription(focus);
    // With own "type the word" and text "NO !", the description becomes "NO !, type the word"; an
    // empty own or one equal to the text gives the text alone, so nothing is read twice.
    focus->setAccessibleDescription(own.isEmpty() || own == text ? text
                                                                 : text + QStringLiteral(", ") + own);
    // Shown anew, so that it is told again however often the same text comes.
    static_cast<QLabel*>(notification_)->setText(text);
    notification_->hide();
    notification_->show();
    // Only a newly announced control gets the filter, which then sees its typing.
    if (announced_ != focus) {
        focus->installEventFilter(this);
    }
    announced_ = focus;
}

void Announcer::Withdraw() {
    if (announced_ != nullptr) {
        announced_->removeEventFilter(this);
        // Restores the description saved by Describe, empty for a control never described.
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
    // Never swallows the event: the control still gets its keys and the label still hides.
    return false;
}

} // namespace quental
