// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scrolled_client.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quental {

namespace {

// Draws a scroll bar band by band of rows. Qt's raster painter hands a fill of many rows (the
// style's gradients along the whole bar, as high as the window) to a pool of threads in parts
// and waits for them all: on a machine of two busy processors, drawing the bar so took
// milliseconds, nearly all of them handing over and waiting. Each band is drawn by the bar
// itself into a picture of the band alone, which this thread fills, and the pictures make up
// the bar's pixels.
class BandedPainting : public QObject {
public:
    explicit BandedPainting(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* bar = qobject_cast<QScrollBar*>(watched);
        // At a scale of whole pixels only: at another, the pictures do not fall on whole
        // pixels of the window as the bar's own drawing does.
        const qreal scale = bar != nullptr ? bar->devicePixelRatioF() : 1;
        if (e->type() != QEvent::Paint || bar == nullptr || drawing_ ||
            scale != std::floor(scale)) {
            return QObject::eventFilter(watched, e);
        }
        const QRect area = static_cast<QPaintEvent*>(e)->region().boundingRect();
        // Bands of fewer pixel rows than the painter shares out.
        const int rows = std::max(1, static_cast<int>(SharedRows / scale));
        QPainter painter(bar);
        // The bar draws itself into each picture (this filter lets that painting through).
        // Qt warns of a widget drawn while it draws, as the bar does here: it is told it does
        // not for that while.
        drawing_ = true;
        bar->setAttribute(Qt::WA_WState_InPaintEvent, false);
        for (int top = area.top(); top <= area.bottom(); top += rows) {
            const QRect band(0, top, bar->width(), std::min(rows, area.bottom() + 1 - top));
            QImage picture(band.size() * scale, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(scale);
            bar->render(&picture, QPoint(), QRegion(band));
            painter.drawImage(band.topLeft(), picture);
        }
        bar->setAttribute(Qt::WA_WState_InPaintEvent, true);
        drawing_ = false;
        return true;
    }

private:
    // The painter fills up to this many rows of pixels on the thread that draws.
    static constexpr int SharedRows = 95;
    bool drawing_ = false;
};

} // namespace

QScrollArea* ScrolledClient::NewScrollArea(QWidget* window) {
    auto* area = new QScrollArea(window);
    area->verticalScrollBar()->installEventFilter(new BandedPainting(area));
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
