#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

// The keyboard window's size at first start on an ordinary screen; its letter keys are then
// DEFAULT_KEY_PX tall (their narrower side), and grow in proportion with the window.
inline constexpr QSize DEFAULT_WINDOW_SIZE{680, 256};
inline constexpr int DEFAULT_KEY_PX = 34;
// The key a first start aims at: the default's keys on a 96 to 100 dpi desktop screen, where
// nobody asked for larger; on a denser screen the window grows until its keys are this large.
inline constexpr double COMFORTABLE_KEY_MM = 8.5;
// Below this the letter keys would be under 24 px, too small to hit with a head pointer.
inline constexpr QSize MINIMUM_WINDOW_SIZE{500, 190};

// Where the keyboard window was: the screen, the window with the window manager's frame, in
// global coordinates, and its own area inside the frame.
struct WindowPlace {
    QString screen;
    QRect frame;
    QSize size;
    bool operator==(const WindowPlace &) const = default;
};

// A screen as the window may use it: its name and the part that panels leave free.
struct ScreenArea {
    QString name;
    QRect available;
};

// The window's settings file in the user's configuration folder (XDG_CONFIG_HOME, else
// ~/.config); empty when there is no home to put it in.
QString window_settings_path();

enum class PlaceReading { Missing, Read, Damaged };
struct SavedPlace {
    PlaceReading reading = PlaceReading::Missing;
    WindowPlace place;
};

// What the settings file holds: nothing, a usable place, or something that cannot be a place
// (a file that does not parse, or values out of range), which a save must not replace unseen.
SavedPlace read_window_place(const QString &path);

// Writes the place through QSettings, which replaces the file atomically. A damaged file is
// first kept beside, under "<path>.danificado-<time>". False when anything failed; the file
// is then as it was.
bool write_window_place(const QString &path, const WindowPlace &place, bool keep_damaged);

// What a screen says of itself, in the window system's logical pixels.
struct ScreenMetrics {
    QRect geometry;
    // The part that panels leave free.
    QRect available;
    // As the screen reports it; empty, or made up by the platform, when it does not know.
    QSizeF physical_mm;
    double logical_dpi = 96.0;
};

// Logical pixels to a millimetre: from the physical size where it is believable, else from the
// logical dpi.
double pixels_per_mm(const ScreenMetrics &screen);

// The size the window opens at, a frame of `frame` around it: keys of COMFORTABLE_KEY_MM at
// least, never under the default, but inside the free area and no taller than half of it, so the
// application keeps most of the screen. A free area smaller than the default gets the window
// shrunk in proportion to fit, not past MINIMUM_WINDOW_SIZE unless the area is smaller still.
QSize first_window_size(const ScreenMetrics &screen, const QSize &frame = QSize(0, 0));

// The smallest the window may be made on a free area of that size.
QSize minimum_window_size(const QSize &available);

// A frame of that size at the bottom of the free area, centred, inside it wherever it fits.
QRect bottom_centre(const QRect &available, const QSize &frame);

// The saved place brought onto a screen that exists now: its own when it is still there, else
// the one that holds most of the frame, else `fallback`. The frame is moved inside the free
// area, and shrunk in its own proportions when it is larger.
WindowPlace clamp_place(const WindowPlace &saved, const QList<ScreenArea> &screens,
                        const QString &fallback);
