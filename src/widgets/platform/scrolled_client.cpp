// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scrolled_client.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace quental {

QScrollArea* ScrolledClient::NewScrollArea(QWidget* window) {
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(false);
    return area;
}

ScrolledClient* ScrolledClient::Create(QWidget* window) {
    QScrollArea* area = NewScrollArea(window);
    auto* client = new ScrolledClient(area);
    area->setWidget(client);
    return client;
}

ScrolledClient* ScrolledClient::CreateScrollingWhenNeeded(QWidget* window) {
    auto* client = new ScrolledClient(nullptr);
    client->setParent(window);
    client->setGeometry(window->rect());
    return client;
}

ScrolledClient::ScrolledClient(QScrollArea* area) : area_(area) {
    setObjectName(QStringLiteral("Client"));
    // Controls stand where they are placed from the top-left corner: when the area grows, only
    // the part that came into view is drawn, and the view can still be scrolled by moving its
    // picture.
    setAttribute(Qt::WA_StaticContents);
    if (area_ != nullptr) {
        WatchViewport();
    }
}

void ScrolledClient::WatchViewport() {
    // A scroll bar that comes or goes changes the viewport's size: the client area follows at
    // once, so a vertical bar never leaves a horizontal one behind for a client area that
    // was only as wide as the viewport before.
    area_->viewport()->installEventFilter(this);
}

bool ScrolledClient::eventFilter(QObject* watched, QEvent* e) {
    if (area_ != nullptr && watched == area_->viewport() && e->type() == QEvent::Resize) {
        Fit();
    }
    return QWidget::eventFilter(watched, e);
}

void ScrolledClient::Fit() {
    const QSize size = FitSize([](const QWidget*) { return true; }, {});
    const QSize viewport = area_ != nullptr ? area_->viewport()->size() : parentWidget()->size();
    if (area_ == nullptr && (size.width() > viewport.width() || size.height() > viewport.height())) {
        MoveIntoScrollArea();
    }
    resize(size);
}

QSize ScrolledClient::FitSize(const std::function<bool(const QWidget*)>& counts,
                              const std::vector<QRect>& more) const {
    const QSize viewport = area_ != nullptr ? area_->viewport()->size() : parentWidget()->size();
    int right = viewport.width();
    int bottom = viewport.height();
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && !w->isHidden() && counts(w)) {
            right = std::max(right, w->geometry().right() + 1);
            bottom = std::max(bottom, w->geometry().bottom() + 1);
        }
    }
    for (const QRect& r : more) {
        right = std::max(right, r.right() + 1);
        bottom = std::max(bottom, r.bottom() + 1);
    }
    return {right, bottom};
}

void ScrolledClient::CoverWindow() {
    QWidget* window = area_ != nullptr ? area_->parentWidget() : parentWidget();
    if (area_ != nullptr) {
        area_->setGeometry(window->rect());
    } else {
        move(0, 0);
    }
    Fit();
}

void ScrolledClient::MoveIntoScrollArea() {
    QWidget* window = parentWidget();
    // Moving the client to another parent takes the keyboard focus from the control in it.
    QPointer<QWidget> focused = window->focusWidget();
    if (focused != nullptr && !isAncestorOf(focused)) {
        focused = nullptr;
    }
    area_ = NewScrollArea(window);
    area_->setFocusPolicy(Qt::NoFocus);
    area_->viewport()->setAutoFillBackground(false);
    area_->setGeometry(window->rect());
    area_->setWidget(this);
    WatchViewport();
    if (window->isVisible()) {
        area_->show();
    }
    if (focused != nullptr) {
        focused->setFocus();
    }
}

bool ScrolledClient::event(QEvent* e) {
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved ||
        e->type() == QEvent::LayoutRequest) {
        QTimer::singleShot(0, this, [this] { Fit(); });
    }
    return QWidget::event(e);
}

} // namespace quental
