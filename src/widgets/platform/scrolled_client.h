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
    QScrollArea* Area() const { return area_; }
    // Sizes the client area to the viewport and the shown controls.
    void Fit();
    // The size Fit gives, counting only the shown controls Counts accepts, and More besides.
    QSize FitSize(const std::function<bool(const QWidget*)>& counts,
                  const std::vector<QRect>& more) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit ScrolledClient(QScrollArea* area);
    QScrollArea* area_;
};

} // namespace quental
