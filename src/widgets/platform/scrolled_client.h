#pragma once
// The client area of a window whose controls are placed by hand: it stands in a scroll area,
// is always as large as the viewport, and grows to hold every shown control, so a control
// placed beyond the window's edge stays reachable by scrolling.
#include <QScrollArea>
#include <QWidget>

namespace quental {

class ScrolledClient : public QWidget {
public:
    // Makes a scroll area on Window with a new client area in it.
    static ScrolledClient* Create(QWidget* window);
    QScrollArea* Area() const { return area_; }
    // Sizes the client area to the viewport and the shown controls.
    void Fit();

protected:
    bool event(QEvent* e) override;

private:
    explicit ScrolledClient(QScrollArea* area);
    QScrollArea* area_;
};

} // namespace quental
