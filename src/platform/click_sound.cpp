#include "platform/click_sound.h"

#include <canberra.h>
#include <dlfcn.h>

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
using AlsaErrorHandler = void (*)(const char *, int, const char *, int, const char *, ...);

// libcanberra and the sound stack under it (ALSA, Vorbis, the sound server's client) are loaded
// only when a click is first to sound: most users never turn the sound on, and for them those
// libraries were a dozen more to map at every start and a few hundred KiB more resident.
struct Canberra {
    void *library = nullptr;
    int (*create)(ca_context **) = nullptr;
    int (*change_props)(ca_context *, ...) = nullptr;
    int (*open)(ca_context *) = nullptr;
    int (*play)(ca_context *, uint32_t, ...) = nullptr;
    int (*destroy)(ca_context *) = nullptr;
    const char *(*strerror)(int) = nullptr;

    // False, with dlerror's reason in `why`, when the library or one of its functions is missing.
    bool load(const char *&why) {
        library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library && bind(create, "ca_context_create") &&
            bind(change_props, "ca_context_change_props") && bind(open, "ca_context_open") &&
            bind(play, "ca_context_play") && bind(destroy, "ca_context_destroy") &&
            bind(strerror, "ca_strerror"))
            return true;
        why = dlerror();
        return false;
    }

    template <typename F>
    bool bind(F &f, const char *name) {
        f = reinterpret_cast<F>(dlsym(library, name));
        return f != nullptr;
    }
};

void silence_alsa() {
    // Loaded here only to be quietened before canberra's ALSA backend opens a device.
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    auto set_handler =
        reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler)
        set_handler(quiet_alsa);
}
}  // namespace

struct ClickSound::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    bool pending = false;
    bool stop = false;
    bool done = false;

    // Only the thread touches these.
    Canberra canberra;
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
        canberra.destroy(context);
    lock.lock();
    done = true;
    changed.notify_all();
}

bool ClickSound::Worker::open() {
    const char *why = nullptr;
    if (!canberra.library && !canberra.load(why)) {
        unavailable = true;
        std::fprintf(stderr,
                     "Teclado Virtual: n\u00e3o foi poss\u00edvel carregar o som (%s); as teclas "
                     "seguem sem som\n",
                     why ? why : "libcanberra");
        return false;
    }
    silence_alsa();
    int error = canberra.create(&context);
    if (error == CA_SUCCESS) {
        canberra.change_props(context, CA_PROP_APPLICATION_NAME, "Teclado Virtual",
                              CA_PROP_APPLICATION_ID, "teclado-virtual", nullptr);
        error = canberra.open(context);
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
        error =
            canberra.play(context, 0, CA_PROP_EVENT_ID, EVENT_IDS[event], CA_PROP_EVENT_DESCRIPTION,
                          "Tecla acionada", CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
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
        canberra.destroy(context);
        context = nullptr;
    }
    std::fprintf(stderr,
                 "Teclado Virtual: n\u00e3o foi poss\u00edvel %s (%s); as teclas seguem "
                 "sem som\n",
                 step, canberra.strerror(error));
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
