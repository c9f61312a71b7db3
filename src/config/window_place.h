#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// The keyboard window's size at first start.
inline constexpr QSize DEFAULT_WINDOW_SIZE{680, 256};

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

// The size the window opens at on a screen of that free area.
QSize first_window_size(const QRect &available);

// A frame of that size at the bottom of the free area, centred, inside it wherever it fits.
QRect bottom_centre(const QRect &available, const QSize &frame);

// The saved place brought onto a screen that exists now: its own when it is still there, else
// the one that holds most of the frame, else `fallback`. The frame is moved inside the free
// area, and shrunk in its own proportions when it is larger.
WindowPlace clamp_place(const WindowPlace &saved, const QList<ScreenArea> &screens,
                        const QString &fallback);
