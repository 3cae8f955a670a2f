/*
 * Walks the player through consent as a chain of asynchronous requests: an update, then a form
 * load, then a show when the status demands one, with the caller's completion callback handed from
 * link to link. The answers come back through Resume, which drops them once the controller is
 * gone. m_OnDispConsentForm links a show to the reload that follows it, so that a dismissal is not
 * reported twice. The consent button joins the chain at the show step. The tracking request stands
 * apart: it keeps its callback and main-thread poster in static storage under a mutex until the
 * platform answers.
 */
#include "extras/consent.h"

#include <optional>
#include <utility>

#include "engine/outside.h"
#include "engine/services.h"

namespace game {

namespace {

// Calling an empty std::function throws, so the chain reports through this check and may be
// started without a callback.
void Callback(const GoogleUmpController::onUmpComplete& callback, bool onGDPR, bool onDispConsentForm) {
    if (callback) callback(onGDPR, onDispConsentForm);
}

}  // namespace

void GoogleUmpController::Describe(engine::TypeBuilder<GoogleUmpController>& t) {
    t.Field("m_OnEEA", &GoogleUmpController::m_OnEEA);
    t.Field("m_OnReset", &GoogleUmpController::m_OnReset);
    t.Op("ResetConsentInformation", &GoogleUmpController::ResetConsentInformation);
}

// A missing object and a tagged object without the component end the same way, so callers must
// test the result for nullptr.
GoogleUmpController* GoogleUmpController::Find(engine::World& world) {
    engine::Object* holder = world.FindWithTag(TAG);
    GoogleUmpController* controller = holder ? holder->GetComponent<GoogleUmpController>() : nullptr;
    if (!controller) world.log().Error(std::string("no consent controller on an object tagged \"") + TAG + "\"");
    return controller;
}

template <class F>
auto GoogleUmpController::Resume(F step) {
    // The returned handler holds a Ref instead of `this`; if the controller is gone, neither the
    // step nor the completion callback runs. The return type is deduced from the body, so this
    // definition has to stay above the methods that use it.
    engine::Ref<GoogleUmpController> self(this);
    return [self, step = std::move(step)](std::optional<std::string> error) {
        if (GoogleUmpController* me = self.get()) step(*me, std::move(error));
    };
}

void GoogleUmpController::ResetConsentInformation() {
    if (engine::ConsentService* consent = world().services().consent.get()) consent->Reset();
}

void GoogleUmpController::UpdateConsentInformation(onUmpComplete callback) {
    // Clears the mark of an earlier show. If it stayed true, the Obtained case in LoadConsentForm
    // would take the run as already reported and stay silent.
    m_OnDispConsentForm = false;
    engine::ConsentService* consent = world().services().consent.get();
    if (!consent) {
        // Without a service nobody can be asked: treated as a failed update.
        world().log().Error("consent: no consent service");
        Callback(callback, GDPR, UN_DISP_CONSENT_FORM);
        return;
    }
    // The reset precedes the request, so with m_OnReset on the update does not build on consent
    // stored by an earlier run.
    if (m_OnReset) consent->Reset();

    engine::ConsentRequestParams params;
    params.debugGeography = m_OnEEA ? engine::DebugGeography::Eea : engine::DebugGeography::Disabled;
    const std::string testDevice = world().services().Setting(TEST_DEVICE_SETTING);
    // With no device configured the list stays empty, instead of holding one empty id.
    if (!testDevice.empty()) params.testDeviceIds.push_back(testDevice);
    params.tagUnderAgeOfConsent = false;

    // The handler keeps its own copy of the callback, because it outlives this call and may pass
    // the callback on to the load and show steps.
    consent->RequestUpdate(params, Resume([callback](GoogleUmpController& me, std::optional<std::string> error) {
        if (error) {
            me.world().log().Error("consent update failed: " + *error);
            Callback(callback, GDPR, UN_DISP_CONSENT_FORM);
            return;
        }
        // The service is looked up again when the answer arrives; a missing one counts as having
        // no form.
        engine::ConsentService* service = me.world().services().consent.get();
        if (service && service->IsFormAvailable()) {
            me.LoadConsentForm(callback);
        } else {
            me.world().log().Info("*** NO FORM ***");
            // No form after a successful update means the rules do not apply: (false, false). A
            // failed update gives (true, false) instead.
            Callback(callback, NO_GDPR, UN_DISP_CONSENT_FORM);
        }
    }));
}

void GoogleUmpController::LoadConsentForm(onUmpComplete callback) {
    engine::ConsentService* consent = world().services().consent.get();
    if (!consent) {
        world().log().Error("consent: no consent service");
        Callback(callback, GDPR, UN_DISP_CONSENT_FORM);
        return;
    }
    consent->LoadForm(Resume([callback](GoogleUmpController& me, std::optional<std::string> error) {
        if (error) {
            me._consentForm = false;
            me.world().log().Error("consent form load failed: " + *error);
            Callback(callback, GDPR, UN_DISP_CONSENT_FORM);
            return;
        }
        me._consentForm = true;
        const engine::ConsentStatus status = me.world().services().consent->Status();
        me.world().log().Info(std::string("*** ConsentStatus = ") + engine::ConsentStatusName(status));
        switch (status) {
            // The report is left to the show step, which gets the same callback.
            case engine::ConsentStatus::Required:
                me.ShowConsentForm(callback);
                break;
            case engine::ConsentStatus::NotRequired:
                Callback(callback, NO_GDPR, UN_DISP_CONSENT_FORM);
                break;
            // Consent from an earlier run arrives here with m_OnDispConsentForm false and is
            // reported as (true, true). In the reload after a dismissal the flag is true and
            // nothing more is reported.
            case engine::ConsentStatus::Obtained:
                // Shown in this run: the dismissal already made the callback.
                if (!me.m_OnDispConsentForm) Callback(callback, GDPR, DISP_CONSENT_FORM);
                break;
            case engine::ConsentStatus::NotDetermined:
                Callback(callback, GDPR, UN_DISP_CONSENT_FORM);
                break;
        }
    }));
}

void GoogleUmpController::ShowConsentForm(onUmpComplete callback) {
    m_OnDispConsentForm = false;
    engine::ConsentService* consent = world().services().consent.get();
    if (!consent) {
        world().log().Error("consent: no consent service");
        Callback(callback, GDPR, UN_DISP_CONSENT_FORM);
        return;
    }
    // A form is good for one show; the reload after dismissal brings the next one.
    _consentForm = false;
    // Reached from the Required case and directly from the consent button, so it does not count on
    // an update having run just before.
    consent->ShowForm(Resume([callback](GoogleUmpController& me, std::optional<std::string> error) {
        if (error) {
            me.world().log().Error("consent form failed: " + *error);
            Callback(callback, GDPR, UN_DISP_CONSENT_FORM);
            return;
        }
        // Set before the reload starts, because the reload's answer reads it to decide whether the
        // callback has already been made.
        me.m_OnDispConsentForm = true;
        Callback(callback, GDPR, DISP_CONSENT_FORM);
        me.LoadConsentForm(callback);
    }));
}

// ---- the consent button -------------------------------------------------------

void GDPRConsentFormButton::Describe(engine::TypeBuilder<GDPRConsentFormButton>& t) {
    t.Op("OnConsentFormButton", &GDPRConsentFormButton::OnConsentFormButton);
}

void GDPRConsentFormButton::OnConsentFormButton() {
    if (m_OnButton) return;
    GoogleUmpController* controller = GoogleUmpController::Find(world());
    // Nothing will answer without a controller, so the button must not stay busy.
    if (!controller) return;
    // Must come before the call: without a consent service ShowConsentForm calls back before it
    // returns, and setting the flag afterwards would leave the button busy for good.
    m_OnButton = true;
    engine::Ref<GDPRConsentFormButton> self(this);
    controller->ShowConsentForm([self](bool onGDPR, bool onDispConsentForm) {
        if (GDPRConsentFormButton* me = self.get()) me->UmpCallback(onGDPR, onDispConsentForm);
    });
}

// The outcome is ignored and any report frees the button. Being called again does no harm.
void GDPRConsentFormButton::UmpCallback(bool, bool) { m_OnButton = false; }

// ---- tracking permission ------------------------------------------------------

std::mutex& IosAttRequest::Mutex() {
    // A function-local static is built on first use, and the language makes that thread-safe. The
    // context and the callback are touched under this lock.
    static std::mutex mutex;
    return mutex;
}

engine::PostToMain& IosAttRequest::_context() {
    static engine::PostToMain context;
    return context;
}

IosAttRequest::Callback& IosAttRequest::_onComplete() {
    static Callback callback;
    return callback;
}

void IosAttRequest::RequestTrackingAuthorization(engine::World& world, Callback callback) {
    if (world.services().inEditor) {
        if (callback) callback(0);
        return;
    }
    engine::TrackingAuthorization* tracking = world.services().tracking.get();
    if (!tracking) return;  // a platform without the permission never answers
    {
        // The lock ends before the platform is asked: an answer given inside Request would lock
        // the same non-recursive mutex again. A new request replaces a callback that is still
        // waiting.
        std::lock_guard lock(Mutex());
        _context() = world.Poster();
        _onComplete() = std::move(callback);
    }
    tracking->Request([](engine::TrackingStatus status) { OnRequestComplete(static_cast<int>(status)); });
}

void IosAttRequest::OnRequestComplete(int status) {
    engine::PostToMain context;
    {
        std::lock_guard lock(Mutex());
        // An answer with no stored request, or one whose callback was already taken, is dropped.
        if (!_onComplete() || !_context()) return;
        context = _context();
    }
    // Posted outside the lock, so a poster that runs the task at once can still take the mutex
    // inside it.
    context([status] {
        Callback callback;
        {
            std::lock_guard lock(Mutex());
            // Taking the callback out empties the slot, so a second posted answer finds nothing to
            // run. It is called after the lock is released and may therefore start a new request
            // itself.
            callback = std::exchange(_onComplete(), nullptr);
        }
        if (callback) callback(status);
    });
}

ESC_REGISTER_COMPONENT(GoogleUmpController)
ESC_REGISTER_COMPONENT(GDPRConsentFormButton)

}  // namespace game
