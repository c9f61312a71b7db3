/*
 * Grabs a widget as a picture, writes it into the captures folder and decodes the file again; each
 * step that fails warns with the path and returns false.
 */
#include "capture.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

QString captures_folder() {
    return qEnvironmentVariable("TECLADO_CAPTURAS");
}

bool save_capture(QWidget &widget, const QString &file_name) {
    const QString folder = captures_folder();
    if (folder.isEmpty())
        return true;
    const QString path = QDir(folder).filePath(file_name);
    const QPixmap picture = widget.grab();
    if (picture.isNull()) {
        qWarning("%s: the widget gave no picture", qPrintable(path));
        return false;
    }
    // mkpath also succeeds when the folder is already there, and save picks the image format from
    // the file name's suffix.
    if (!QDir().mkpath(folder) || !picture.save(path)) {
        qWarning("%s: cannot be written", qPrintable(path));
        return false;
    }
    // A file that exists but does not decode is as useless to the reader as none.
    if (QImage(path).isNull()) {
        qWarning("%s: written but does not read back as a picture", qPrintable(path));
        return false;
    }
    return true;
}
