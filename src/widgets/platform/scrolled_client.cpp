#include "platform/scrolled_client.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace quental {

ScrolledClient* ScrolledClient::Create(QWidget* window) {
    auto* area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* client = new ScrolledClient(area);
    area->setWidget(client);
    area->setWidgetResizable(false);
    return client;
}

ScrolledClient::ScrolledClient(QScrollArea* area) : area_(area) {
    setObjectName(QStringLiteral("Client"));
}

void ScrolledClient::Fit() {
    int right = area_->viewport()->width();
    int bottom = area_->viewport()->height();
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && !w->isHidden()) {
            right = std::max(right, w->geometry().right() + 1);
            bottom = std::max(bottom, w->geometry().bottom() + 1);
        }
    }
    resize(right, bottom);
}

bool ScrolledClient::event(QEvent* e) {
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved ||
        e->type() == QEvent::LayoutRequest) {
        QTimer::singleShot(0, this, [this] { Fit(); });
    }
    return QWidget::event(e);
}

} // namespace quental
