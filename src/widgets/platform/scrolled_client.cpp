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
}

void ScrolledClient::Fit() {
    const QSize viewport = area_ != nullptr ? area_->viewport()->size() : parentWidget()->size();
    int right = viewport.width();
    int bottom = viewport.height();
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && !w->isHidden()) {
            right = std::max(right, w->geometry().right() + 1);
            bottom = std::max(bottom, w->geometry().bottom() + 1);
        }
    }
    if (area_ == nullptr && (right > viewport.width() || bottom > viewport.height())) {
        MoveIntoScrollArea();
    }
    resize(right, bottom);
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
