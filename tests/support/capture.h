#pragma once

#include <QString>

class QWidget;

// The folder TECLADO_CAPTURAS names, where pictures for people to look at go; empty when nobody
// asked for them.
QString captures_folder();

// Saves a picture of `widget` as `file_name` in captures_folder(), when there is one, and reads it
// back. False, with a warning, when the picture could not be written or came out empty; true when
// it was, or when no picture was asked for.
bool save_capture(QWidget &widget, const QString &file_name);
