#include "config/window_place.h"

#include "config/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

constexpr QLatin1StringView GROUP{"window"};

// Far beyond any screen: a value past it was not written by the keyboard.
constexpr int LIMIT = 1 << 20;

// An absent key fails here too, as an invalid QVariant does not convert. `out` is untouched on
// failure.
bool in_range(const QVariant &value, int low, int &out) {
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < low || n > LIMIT)
        return false;
    out = n;
    return true;
}

// The size scaled by f, never below one pixel.
QSize scaled(const QSize &size, double f) {
    // A hair over, so that a factor worked out from a size gives that size back.
    return QSize(std::max(1, int(std::floor(size.width() * f + 1e-6))),
                 std::max(1, int(std::floor(size.height() * f + 1e-6))));
}

// Moves the frame without resizing it. QRect's right() is left + width - 1, hence the + 1. For an
// area 1920 wide from 0 and a frame 680 wide, left is held within 0..1240. The inner max keeps the
// upper bound from falling below the lower one, as std::clamp requires; a frame larger than the
// area therefore sits at its top left.
QRect inside(QRect frame, const QRect &area) {
    frame.moveLeft(std::clamp(frame.left(), area.left(),
                              std::max(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

}  // namespace

QString window_settings_path() {
    return settings_file_path(QStringLiteral("janela.conf"));
}

SavedPlace read_window_place(const QString &path) {
    SavedPlace saved;
    bool damaged = false;
    const std::unique_ptr<QSettings> file = open_settings_file(path, damaged);
    if (!file) {
        if (damaged)
            saved.reading = PlaceReading::Damaged;
        return saved;
    }
    QSettings &settings = *file;
    settings.beginGroup(GROUP);
    // A file without keys in this group counts as Missing, not Damaged.
    if (settings.childKeys().isEmpty())
        return saved;
    int x = 0, y = 0, width = 0, height = 0, client_width = 0, client_height = 0;
    // One bad or absent number rejects the whole place, since the remaining numbers would not
    // describe a window.
    const bool ok = in_range(settings.value("x"), -LIMIT, x) &&
                    in_range(settings.value("y"), -LIMIT, y) &&
                    in_range(settings.value("width"), 1, width) &&
                    in_range(settings.value("height"), 1, height) &&
                    in_range(settings.value("client_width"), 1, client_width) &&
                    in_range(settings.value("client_height"), 1, client_height) &&
                    client_width <= width && client_height <= height;
    if (!ok) {
        saved.reading = PlaceReading::Damaged;
        return saved;
    }
    saved.reading = PlaceReading::Read;
    saved.place = {settings.value("screen").toString(), QRect(x, y, width, height),
                   QSize(client_width, client_height)};
    return saved;
}

bool write_window_place(const QString &path, const WindowPlace &place, bool keep_damaged) {
    return write_settings_file(path, keep_damaged, [&](QSettings &settings) {
        settings.beginGroup(GROUP);
        settings.setValue("screen", place.screen);
        settings.setValue("x", place.frame.x());
        settings.setValue("y", place.frame.y());
        settings.setValue("width", place.frame.width());
        settings.setValue("height", place.frame.height());
        settings.setValue("client_width", place.size.width());
        settings.setValue("client_height", place.size.height());
        settings.endGroup();
    });
}

double pixels_per_mm(const ScreenMetrics &screen) {
    const double dpi_mm = std::max(screen.logical_dpi, 1.0) / 25.4;
    const QSizeF mm = screen.physical_mm;
    if (mm.width() <= 0 || mm.height() <= 0 || screen.geometry.isEmpty())
        return dpi_mm;
    const double across = screen.geometry.width() / mm.width();
    const double down = screen.geometry.height() / mm.height();
    // Projectors and some monitors report an aspect or a size that cannot be (0 x 0, 16 x 9 mm,
    // 1600 x 900 mm for a laptop panel): such pixels are not square, or lie between 40 and
    // 600 dpi only by chance.
    const bool square = std::abs(across - down) <= 0.15 * std::max(across, down);
    if (!square || across < 1.5 || across > 24.0)
        return dpi_mm;
    return across;
}

QSize first_window_size(const ScreenMetrics &screen, const QSize &frame) {
    const double key_px = COMFORTABLE_KEY_MM * pixels_per_mm(screen);
    double f = std::max(1.0, key_px / DEFAULT_KEY_PX);
    if (screen.available.isEmpty())
        return scaled(DEFAULT_WINDOW_SIZE, f);
    const QSize room = screen.available.size() - frame.expandedTo(QSize(0, 0));
    const double widest = double(room.width()) / DEFAULT_WINDOW_SIZE.width();
    const double tallest = double(room.height()) / DEFAULT_WINDOW_SIZE.height();
    f = std::min({f, widest, std::max(1.0, tallest / 2)});
    f = std::min(f, tallest);
    return scaled(DEFAULT_WINDOW_SIZE, f).expandedTo(minimum_window_size(room));
}

QSize minimum_window_size(const QSize &available) {
    return MINIMUM_WINDOW_SIZE.boundedTo(available.expandedTo(QSize(1, 1)));
}

// In a 1920x1080 area at 0,0, a 680x256 frame goes to left 620, top 824, its last row on the
// area's last row.
QRect bottom_centre(const QRect &available, const QSize &frame) {
    const QRect place(available.left() + (available.width() - frame.width()) / 2,
                      available.bottom() + 1 - frame.height(), frame.width(), frame.height());
    return inside(place, available);
}

WindowPlace clamp_place(const WindowPlace &saved, const QList<ScreenArea> &screens,
                        const QString &fallback) {
    const ScreenArea *chosen = nullptr;
    qint64 most = 0;
    for (const ScreenArea &screen : screens) {
        // A name match ends the search and overrides an overlap found on an earlier screen.
        if (screen.name == saved.screen && !saved.screen.isEmpty()) {
            chosen = &screen;
            break;
        }
        const QRect common = screen.available.intersected(saved.frame);
        // Widened to 64 bits before multiplying, so a large overlap cannot overflow int.
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        // Strictly greater: a screen without overlap is never chosen here, and the first of two
        // equal ones wins.
        if (area > most) {
            most = area;
            chosen = &screen;
        }
    }
    if (!chosen) {
        for (const ScreenArea &screen : screens) {
            if (screen.name == fallback)
                chosen = &screen;
        }
    }
    if (!chosen && !screens.isEmpty())
        chosen = &screens.first();
    // With no screens at all there is nothing to fit to, so the place goes back unchanged.
    if (!chosen)
        return saved;

    const QRect area = chosen->available;
    WindowPlace place{chosen->name, saved.frame, saved.size};
    // What the window manager's borders add. They keep their size when the window shrinks, so they
    // are taken off the area before scaling.
    const QSize frame_extra = saved.frame.size() - saved.size;
    // Capped at 1.0, so the window is never enlarged. Client 680x256 in frame 700x300 has extra
    // 20x44; in an area 360x600 the factors are 0.5 and about 2.17, so f = 0.5, giving client
    // 340x128 and frame 360x172.
    const double f = std::min({1.0, double(area.width() - frame_extra.width()) / saved.size.width(),
                               double(area.height() - frame_extra.height()) / saved.size.height()});
    if (f < 1.0) {
        place.size = scaled(saved.size, f);
        place.frame.setSize(place.size + frame_extra);
    }
    // Comes after the resize, because the allowed positions depend on the final frame size.
    place.frame = inside(place.frame, area);
    return place;
}
