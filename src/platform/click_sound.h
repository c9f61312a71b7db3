#pragma once

#include <memory>

// The desktop's sound for a pressed button (the freedesktop sound theme, through libcanberra),
// played at each key activation. Nothing here waits on a sound server or a device: play()
// hands the request to a thread of its own, which opens the sound context at the first request.
// Where there is no sound to be had, keys stay silent and one line says so on stderr.
class ClickSound {
public:
    ClickSound();
    ~ClickSound();
    ClickSound(const ClickSound &) = delete;
    ClickSound &operator=(const ClickSound &) = delete;

    // Returns at once; requests that come while a sound starts make one sound.
    void play();
    // How many times play() was called, for tests.
    int requests() const { return requested; }

    struct Worker;

private:
    std::shared_ptr<Worker> worker;
    int requested = 0;
};
