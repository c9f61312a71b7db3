#pragma once

#include <QString>
#include <QStringList>

// What the keyboard's own command line asks for, Qt's options already taken out by Qt.
struct CommandLine {
    // The mode to start in and keep, as the configuration names it: "clicar", "focalizar" or
    // "rastrear"; empty for the saved one. Of several, the last counts.
    QString mode;
    bool help = false;
    // One line each for what was not understood or was overridden, for standard error: the
    // keyboard starts all the same, since the user may have no other way to type.
    QStringList warnings;
};

// The arguments after the program's name.
CommandLine parse_command_line(const QStringList &arguments);

// What --help prints.
QString command_line_usage();

// Whether a text is one of the three modes the configuration knows.
bool is_mode_name(const QString &mode);
