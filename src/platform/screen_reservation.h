#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

class QScreen;
class QTimer;
class QWindow;

// _NET_WM_STRUT_PARTIAL's values in its order: left, right, top, bottom, then the extent of each
// edge (left_start_y, left_end_y, right_start_y, right_end_y, top_start_x, top_end_x,
// bottom_start_x, bottom_end_x), in the root window's pixels.
using StrutValues = std::array<long, 12>;

// A frame whose bottom lies this close to the bottom of the free area, or below it, sits at the
// bottom edge: window managers snap a dragged window to the edge from about that far.
inline constexpr int DOCK_SLACK = 8;

// What a frame reserves at the bottom of the root window: from its top down to the root's
// bottom, across its own width within its screen. None when the frame's bottom is not at the
// bottom of the area the other windows leave free on its screen (`free_bottom`, its lowest
// row), or when that screen does not reach the root's bottom: a strut only counts from the
// root's edges, so one that reached up from the root's bottom past a lower screen beside this
// one would take that whole screen's height too. All in the root's pixels.
std::optional<StrutValues> bottom_strut(const QRect &frame, const QRect &screen, int free_bottom,
                                        const QSize &root);

// The bottom of the free area as the other windows leave it, told from the work area the window
// manager reports, which shrinks by what the keyboard reserves itself: a window that read its
// own reservation as a panel's would think itself no longer at the bottom and give the space
// back, and take it again, without end.
class FreeBottom {
public:
    // The free bottom, from the work area's bottom row as the manager reports it now.
    int of(int work_bottom) const;
    // A reservation was set whose top is `edge_top`, while the others left `free_bottom` free.
    void reserved(int edge_top, int free_bottom);
    // The work area changed. Once nothing is reserved and it no longer ends at the edge, the
    // manager has let the reservation go.
    void work_area_changed(int work_bottom, bool reserving);

private:
    // The work area ends at our edge, give or take a pixel lost to rounding at a scale factor.
    bool ends_at_edge(int work_bottom) const;
    std::optional<int> edge;
    int kept = 0;
};

// Keeps a top-level window's space at the bottom of its screen reserved (on X11, through
// _NET_WM_STRUT_PARTIAL and the older _NET_WM_STRUT), so that maximised windows end above it,
// while it is enabled, shown and at the bottom edge; a moment after the window moves or is
// resized it is worked out again. Elsewhere it reserves nothing: a layer surface on Wayland has
// its own exclusive zone. Owned by the window.
class ScreenReservation : public QObject {
    Q_OBJECT

public:
    // The reservation goes with the native window, which takes its properties along.
    explicit ScreenReservation(QWindow *window);

    void set_enabled(bool enabled);
    // The screen's free area as the other windows leave it: the work area, with what this
    // window reserves given back.
    QRect free_area(const QScreen *screen) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // Works the reservation out now and sets it where it changed.
    void update();
    void watch_screen(QScreen *screen);
    void apply(const std::optional<StrutValues> &wanted);

    QWindow *window;
    QTimer *delay;
    QPointer<QScreen> watched;
    bool enabled_ = false;
    // What is set on the window now, in the root's pixels.
    std::optional<StrutValues> current;
    FreeBottom free_bottom;
    // The screen the reservation was set on, whose work area it shrinks.
    QPointer<const QScreen> reserved_on;
};
