#pragma once
// Services of the world outside the game: opening a web address, the privacy
// consent flow and the tracking-permission prompt. Every completion is posted
// through PostToMain, never called from inside the request.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/main_queue.h"
#include "engine/platform.h"

namespace engine {

class Log;

// ---- opening addresses --------------------------------------------------

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the address was handed on; false (with an error line) when refused.
    virtual bool Open(const std::string& url) = 0;
};

// Headless: opens nothing, remembers every address asked for.
class RecordingOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }
    const std::vector<std::string>& Opened() const { return opened_; }
    std::vector<std::string> TakeOpened() {
        std::vector<std::string> taken;
        taken.swap(opened_);
        return taken;
    }

private:
    std::vector<std::string> opened_;
};

// Desktop: hands http and https addresses to the desktop's opener program
// (xdg-open) as a single argument, never through a shell. Other schemes are
// refused. Finished children are reaped on later calls and on destruction.
class SystemOpener final : public UrlOpener {
public:
    explicit SystemOpener(Log& log, std::string program = "xdg-open");
    ~SystemOpener() override;
    SystemOpener(const SystemOpener&) = delete;
    SystemOpener& operator=(const SystemOpener&) = delete;

    bool Open(const std::string& url) override;

private:
    void Reap();

    Log& log_;
    std::string program_;
    std::vector<pid_t> children_;
};

// ---- privacy consent ----------------------------------------------------

enum class ConsentStatus { NotDetermined, Required, NotRequired, Obtained };
const char* ConsentStatusName(ConsentStatus status);

// Pretends the device is somewhere for testing the flow.
enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentRequestParams {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds{};
    bool tagUnderAgeOfConsent = false;
};

// nullopt on success, else the error text.
using ConsentCompletion = std::function<void(std::optional<std::string> error)>;

class ConsentService {
public:
    virtual ~ConsentService() = default;
    // Forgets the stored consent state.
    virtual void Reset() = 0;
    // Asks whether consent is needed; Status() and IsFormAvailable() reflect
    // the answer once the completion runs.
    virtual void RequestUpdate(const ConsentRequestParams& params, ConsentCompletion done) = 0;
    virtual bool IsFormAvailable() const = 0;
    virtual void LoadForm(ConsentCompletion done) = 0;
    // Shows the loaded form; the completion runs when it is dismissed.
    virtual void ShowForm(ConsentCompletion done) = 0;
    virtual ConsentStatus Status() const = 0;
};

// How a ScriptedConsent answers.
struct ConsentScript {
    ConsentStatus statusAfterUpdate = ConsentStatus::NotRequired;
    bool formAvailable = false;
    std::optional<std::string> updateError{};
    std::optional<std::string> loadError{};
    std::optional<std::string> showError{};
    ConsentStatus statusAfterShow = ConsentStatus::Obtained;
};

// A consent service whose answers come from a ConsentScript. A form can only
// be loaded when the last update said one is available, and shown once per
// load. State changes happen when the completion runs, as with the real thing.
class ScriptedConsent final : public ConsentService {
public:
    explicit ScriptedConsent(PostToMain post, ConsentScript script = {});

    void SetScript(ConsentScript script) { shared_->script = std::move(script); }

    void Reset() override;
    void RequestUpdate(const ConsentRequestParams& params, ConsentCompletion done) override;
    bool IsFormAvailable() const override { return shared_->formAvailable; }
    void LoadForm(ConsentCompletion done) override;
    void ShowForm(ConsentCompletion done) override;
    ConsentStatus Status() const override { return shared_->status; }

    int UpdateCount() const { return shared_->updates; }
    int LoadCount() const { return shared_->loads; }
    int ShowCount() const { return shared_->shows; }
    int ResetCount() const { return shared_->resets; }
    const std::optional<ConsentRequestParams>& LastParams() const { return shared_->lastParams; }

private:
    // Shared with posted completions so they stay safe if this object goes first.
    struct State {
        ConsentScript script;
        ConsentStatus status = ConsentStatus::NotDetermined;
        bool formAvailable = false;
        bool formLoaded = false;
        int updates = 0, loads = 0, shows = 0, resets = 0;
        std::optional<ConsentRequestParams> lastParams;
    };
    PostToMain post_;
    std::shared_ptr<State> shared_;
};

// ---- tracking permission --------------------------------------------------

enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };
const char* TrackingStatusName(TrackingStatus status);

class TrackingAuthorization {
public:
    virtual ~TrackingAuthorization() = default;
    virtual void Request(std::function<void(TrackingStatus)> done) = 0;
    virtual TrackingStatus Status() const = 0;
};

// No platform here asks for tracking permission: the answer is always
// "not determined".
class StubTrackingAuthorization final : public TrackingAuthorization {
public:
    explicit StubTrackingAuthorization(PostToMain post) : post_(std::move(post)) {}
    void Request(std::function<void(TrackingStatus)> done) override;
    TrackingStatus Status() const override { return TrackingStatus::NotDetermined; }
    int RequestCount() const { return requests_; }

private:
    PostToMain post_;
    int requests_ = 0;
};

}  // namespace engine
