/*
 * Starts a separate program to open web addresses, and plays out consent and tracking answers
 * without any real service. Consent requests are counted at once, but their results are applied
 * inside tasks handed to PostToMain, so the status changes only when those tasks run. The flow is
 * RequestUpdate, LoadForm, ShowForm; a load without an available form or a show without a loaded
 * one reports an error through its completion.
 */
#include "engine/outside.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "engine/web.h"

extern char** environ;

namespace engine {

// ---- SystemOpener -------------------------------------------------------

SystemOpener::SystemOpener(Log& log, std::string program) : log_(log), program_(std::move(program)) {}

// Does not wait: an opener program that is still running is left to finish by itself.
SystemOpener::~SystemOpener() { Reap(); }

// WNOHANG makes waitpid return 0 for a child still running, whose pid is then kept. The pid itself
// means the child has ended, and a negative result that there is nothing to wait for; both are
// dropped. Without this, ended children would stay as zombies.
void SystemOpener::Reap() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) {
                                       int status = 0;
                                       pid_t done = waitpid(pid, &status, WNOHANG);
                                       return done == pid || done < 0;
                                   }),
                    children_.end());
}

// Returns as soon as the program has started. True therefore does not mean that a page was shown,
// and the program's exit status is discarded in Reap.
bool SystemOpener::Open(const std::string& url) {
    Reap();
    if (!IsWebUrl(url)) {
        // The cut at 200 bytes keeps a huge address from flooding the log.
        log_.Error("open address: refused '" + url.substr(0, 200) + "': only http and https addresses are opened");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads from /dev/null, so it cannot take input from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child inherits the signal mask of the thread that spawns it. The empty mask keeps signals
    // blocked here from staying blocked there, and it only takes effect with the SETSIGMASK flag.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    // The address is one argument of its own: nothing in it is interpreted.
    std::string program = program_;
    // argv needs writable char pointers, hence the local copies.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for a bare program name. It returns the error number itself, so
    // errno is not consulted.
    const int error = posix_spawnp(&pid, program_.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        log_.Error("open address: cannot run " + program_ + ": " + std::strerror(error));
        return false;
    }
    children_.push_back(pid);
    return true;
}

// ---- consent --------------------------------------------------------------

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotDetermined: return "NotDetermined";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "NotDetermined";
}

ScriptedConsent::ScriptedConsent(PostToMain post, ConsentScript script)
    : post_(std::move(post)), shared_(std::make_shared<State>()) {
    shared_->script = std::move(script);
}

// Takes effect at once, unlike the requests. The script, the counters and lastParams stay, and an
// update already posted still applies its answer when it runs.
void ScriptedConsent::Reset() {
    ++shared_->resets;
    shared_->status = ConsentStatus::NotDetermined;
    shared_->formAvailable = false;
    shared_->formLoaded = false;
}

void ScriptedConsent::RequestUpdate(const ConsentRequestParams& params, ConsentCompletion done) {
    ++shared_->updates;
    shared_->lastParams = params;
    // The answer is the script as it stood when asked.
    post_([state = shared_, script = shared_->script, done = std::move(done)] {
        // A failed update leaves the earlier status and form availability in place.
        if (script.updateError) {
            if (done) done(script.updateError);
            return;
        }
        state->status = script.statusAfterUpdate;
        state->formAvailable = script.formAvailable;
        if (done) done(std::nullopt);
    });
}

void ScriptedConsent::LoadForm(ConsentCompletion done) {
    ++shared_->loads;
    // loadError is fixed at the time of the call, but formAvailable is read when the task runs, so
    // an update whose task ran in between counts. A missing form is reported ahead of loadError.
    post_([state = shared_, loadError = shared_->script.loadError, done = std::move(done)] {
        std::optional<std::string> error;
        if (!state->formAvailable) {
            error = "no consent form available";
        } else if (loadError) {
            error = loadError;
        } else {
            state->formLoaded = true;
        }
        if (done) done(error);
    });
}

void ScriptedConsent::ShowForm(ConsentCompletion done) {
    ++shared_->shows;
    // Showing twice after one load gives "consent form not loaded" the second time. With showError
    // set the status stays as it was.
    post_([state = shared_, script = shared_->script, done = std::move(done)] {
        std::optional<std::string> error;
        if (!state->formLoaded) {
            error = "consent form not loaded";
        } else {
            // A shown form is used up, whatever the outcome.
            state->formLoaded = false;
            if (script.showError) {
                error = script.showError;
            } else {
                state->status = script.statusAfterShow;
            }
        }
        if (done) done(error);
    });
}

// ---- tracking -------------------------------------------------------------

const char* TrackingStatusName(TrackingStatus status) {
    switch (status) {
        case TrackingStatus::NotDetermined: return "NotDetermined";
        case TrackingStatus::Restricted: return "Restricted";
        case TrackingStatus::Denied: return "Denied";
        case TrackingStatus::Authorized: return "Authorized";
    }
    return "NotDetermined";
}

// The count rises immediately; the answer comes with the posted task, which holds only the
// callback and not this object.
void StubTrackingAuthorization::Request(std::function<void(TrackingStatus)> done) {
    ++requests_;
    post_([done = std::move(done)] {
        if (done) done(TrackingStatus::NotDetermined);
    });
}

}  // namespace engine
