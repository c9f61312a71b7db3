#include "platform/click_sound.h"

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {
// The theme's name for it, and a short sound that the freedesktop theme, which most systems
// fall back on, does have: it lacks the first.
constexpr const char *EVENT_IDS[] = {"button-pressed", "audio-volume-change"};
// How long quitting waits for a sound server that does not answer.
constexpr auto STOP_WAIT = std::chrono::seconds(2);

// ALSA would print a page of its configuration's errors where there is no sound card; the one
// line of give_up says it.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}
}  // namespace

struct ClickSound::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    bool pending = false;
    bool stop = false;
    bool done = false;

    // Only the thread touches these.
    ca_context *context = nullptr;
    bool unavailable = false;
    int event = 0;

    void run();
    bool open();
    void sound();
    void give_up(const char *step, int error);
};

void ClickSound::Worker::run() {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [this] { return pending || stop; });
        if (stop)
            break;
        pending = false;
        lock.unlock();
        if (!unavailable && (context || open()))
            sound();
        lock.lock();
    }
    lock.unlock();
    if (context)
        ca_context_destroy(context);
    lock.lock();
    done = true;
    changed.notify_all();
}

bool ClickSound::Worker::open() {
    snd_lib_error_set_handler(quiet_alsa);
    int error = ca_context_create(&context);
    if (error == CA_SUCCESS) {
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Teclado Virtual",
                                CA_PROP_APPLICATION_ID, "teclado-virtual", nullptr);
        error = ca_context_open(context);
    }
    if (error != CA_SUCCESS) {
        give_up("abrir o som", error);
        return false;
    }
    return true;
}

void ClickSound::Worker::sound() {
    int error = CA_ERROR_NOTFOUND;
    for (; event < int(std::size(EVENT_IDS)); ++event) {
        error = ca_context_play(context, 0, CA_PROP_EVENT_ID, EVENT_IDS[event],
                                CA_PROP_EVENT_DESCRIPTION, "Tecla acionada",
                                CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
        if (error != CA_ERROR_NOTFOUND)
            break;
    }
    if (error != CA_SUCCESS)
        give_up("tocar o som de clique", error);
}

void ClickSound::Worker::give_up(const char *step, int error) {
    // A machine with no sound device fails the same way at every key: said once, then silence.
    unavailable = true;
    if (context) {
        ca_context_destroy(context);
        context = nullptr;
    }
    std::fprintf(stderr,
                 "Teclado Virtual: n\u00e3o foi poss\u00edvel %s (%s); as teclas seguem "
                 "sem som\n",
                 step, ca_strerror(error));
}

ClickSound::ClickSound() = default;

ClickSound::~ClickSound() {
    if (!worker)
        return;
    std::unique_lock lock(worker->mutex);
    worker->stop = true;
    worker->changed.notify_all();
    // A sound server that never answers must not hold the quit: the thread is then left to
    // finish on its own, with the state it shares.
    (void)worker->changed.wait_for(lock, STOP_WAIT, [this] { return worker->done; });
}

void ClickSound::play() {
    ++requested;
    if (!worker) {
        worker = std::make_shared<Worker>();
        std::thread([shared = worker] { shared->run(); }).detach();
    }
    std::lock_guard lock(worker->mutex);
    worker->pending = true;
    worker->changed.notify_all();
}
