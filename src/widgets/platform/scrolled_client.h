// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client area of a window whose controls are placed by hand: it stands in a scroll area,
// is always as large as the viewport, and grows to hold every shown control, so a control
// placed beyond the window's edge stays reachable by scrolling.
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <vector>

namespace quental {

class ScrolledClient : public QWidget {
public:
    // Makes a scroll area on Window with a new client area in it.
    static ScrolledClient* Create(QWidget* window);
    // Makes a client area on Window that moves into a scroll area of its own the first time
    // its shown controls reach beyond the window (and stays there). Until then the window
    // holds no scroll area, scroll bars or gesture handling: what a window whose controls fit
    // never uses is never made, nor is its code mapped. The client covers the window and is
    // transparent, so the window's own background shows as it would through the scroll area.
    static ScrolledClient* CreateScrollingWhenNeeded(QWidget* window);
    // The scroll area, or null while a client made by CreateScrollingWhenNeeded still fits.
    QScrollArea* Area() const { return area_; }
    // Sizes the client area to the viewport (the window, while there is no scroll area) and
    // the shown controls.
    void Fit();
    // The size Fit gives, counting only the shown controls Counts accepts, and More besides.
    QSize FitSize(const std::function<bool(const QWidget*)>& counts,
                  const std::vector<QRect>& more) const;
    // Follows the window's size: the scroll area, or the client while there is none, covers it.
    void CoverWindow();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit ScrolledClient(QScrollArea* area);
    // Makes the scroll area on the window and moves the client into it; the control that held
    // the window's keyboard focus keeps it.
    void MoveIntoScrollArea();
    static QScrollArea* NewScrollArea(QWidget* window);
    // Fits the client at once whenever the scroll area's viewport changes size.
    void WatchViewport();
    QScrollArea* area_;
};

} // namespace quental
