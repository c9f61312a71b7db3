#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points HOME at a fresh folder for the life of the object, where the stores and the settings
// then find their files, and XDG_CONFIG_HOME at its .config, where the window's place goes. The
// destructor puts both back as they were, unset included, so that a check failing half-way
// cannot leave the next test in this folder or the real home.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    // False when the folder could not be made: HOME is then empty, which Qt reads as the root.
    bool is_valid() const { return folder_.isValid(); }

    QString file_path(const char *name) const;
    bool write(const char *name, const QByteArray &bytes) const;
    // The file's bytes, or an empty text when it cannot be read.
    QByteArray read(const char *name) const;
    bool exists(const char *name) const;

private:
    bool was_set_;
    QByteArray previous_;
    bool config_was_set_;
    QByteArray previous_config_;
    QTemporaryDir folder_;
};
