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
    // Controls stand where they are placed from the top-left corner: when the area grows, only
    // the part that came into view is drawn, and the view can still be scrolled by moving its
    // picture.
    setAttribute(Qt::WA_StaticContents);
    // A scroll bar that comes or goes changes the viewport's size: the client area follows at
    // once, so a vertical bar never leaves a horizontal one behind for a client area that
    // was only as wide as the viewport before.
    area->viewport()->installEventFilter(this);
}

bool ScrolledClient::eventFilter(QObject* watched, QEvent* e) {
    if (watched == area_->viewport() && e->type() == QEvent::Resize) {
        Fit();
    }
    return QWidget::eventFilter(watched, e);
}

void ScrolledClient::Fit() {
    resize(FitSize([](const QWidget*) { return true; }, {}));
}

QSize ScrolledClient::FitSize(const std::function<bool(const QWidget*)>& counts,
                              const std::vector<QRect>& more) const {
    int right = area_->viewport()->width();
    int bottom = area_->viewport()->height();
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

bool ScrolledClient::event(QEvent* e) {
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved ||
        e->type() == QEvent::LayoutRequest) {
        QTimer::singleShot(0, this, [this] { Fit(); });
    }
    return QWidget::event(e);
}

} // namespace quental
