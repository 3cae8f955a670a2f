#pragma once
// The consent flow at every start: ask the platform's consent service whether this
// player must be asked, show its form when required, and report back whether
// consent rules apply and whether the form was shown (or consent is on record).
// Also the title's consent button, which shows the form again, and the request for
// the platform's app-tracking permission.
#include <functional>
#include <mutex>
#include <string>

#include "core/consent_flow.h"
#include "engine/component.h"
#include "engine/main_queue.h"
#include "engine/world.h"

namespace game {

class GoogleUmpController : public engine::Component, public ConsentFlow {
    ESC_COMPONENT_TYPE(GoogleUmpController)
public:
    static void Describe(engine::TypeBuilder<GoogleUmpController>& t);

    // Completion of the flow: whether consent rules apply, and whether the form was
    // shown or consent is on record. Always called on the main thread.
    using onUmpComplete = ConsentFlow::onUmpComplete;

    static constexpr bool NO_GDPR = false;
    static constexpr bool GDPR = true;
    static constexpr bool UN_DISP_CONSENT_FORM = false;
    static constexpr bool DISP_CONSENT_FORM = true;

    // The tag of the controller's object in the manager scene.
    static constexpr const char* TAG = ConsentFlow::kTag;
    // The setting holding the hashed id of the device that gets test forms.
    static constexpr const char* TEST_DEVICE_SETTING = "consentTestDeviceId";

    // The controller on the object tagged TAG, or nullptr (with an error line).
    static GoogleUmpController* Find(engine::World& world);

    void UpdateConsentInformation(onUmpComplete callback) override;
    void LoadConsentForm(onUmpComplete callback);
    void ShowConsentForm(onUmpComplete callback);
    void ResetConsentInformation();

    // Editor settings.
    bool m_OnEEA = false;
    bool m_OnReset = false;

    // A form is loaded and not used up by a show yet.
    bool _consentForm = false;
    bool m_OnDispConsentForm = false;

private:
    // Runs `step` on this controller when the service answers, unless it was
    // destroyed meanwhile.
    template <class F>
    auto Resume(F step);
};

// The title's consent button: shows the form again; no sound, no animation, and the
// consent facts of start-up stay as they are.
class GDPRConsentFormButton : public engine::Component {
    ESC_COMPONENT_TYPE(GDPRConsentFormButton)
public:
    static void Describe(engine::TypeBuilder<GDPRConsentFormButton>& t);

    void OnConsentFormButton();
    void UmpCallback(bool onGDPR, bool onDispConsentForm);

    bool m_OnButton = false;
};

// The platform's app-tracking permission request. Process-wide: the completion may
// come from any thread and is handed back to the main thread through the context
// stored with the request.
class IosAttRequest {
public:
    using Callback = std::function<void(int status)>;

    // In the editor the callback runs at once with status 0; elsewhere the platform's
    // tracking service is asked, when the platform has one.
    static void RequestTrackingAuthorization(engine::World& world, Callback callback);
    // The platform's answer: the stored callback runs once, on the main thread.
    static void OnRequestComplete(int status);

private:
    static std::mutex& Mutex();
    static engine::PostToMain& _context();
    static Callback& _onComplete();
};

}  // namespace game
