// The consent flow against a scripted consent service, the title's consent button,
// the tracking-permission request, and the flow's end on the real title.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/application_controller.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "extras/consent.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

using engine::ConsentScript;
using engine::ConsentStatus;
using Facts = std::pair<bool, bool>;  // onGDPR, onDispConsentForm

// Runs the controller against a service that plays out a script. Recording() collects what the
// flow answers, while the service itself counts loads, shows and resets, so a test can compare
// both sides.
class ConsentTest : public testsupport::GameTest {
protected:
    void Build(ConsentScript script = {}) {
        MakeWorld();
        auto scripted = std::make_unique<engine::ScriptedConsent>(world().Poster(), std::move(script));
        // The plain pointer is taken before the unique_ptr is moved into the services, which own
        // the object from then on.
        consent = scripted.get();
        world().services().consent = std::move(scripted);
        // The tests with the form button do not hand it a controller, so it has to find this one
        // in the world. The tag is set before the component is added.
        engine::Object* holder = world().CreateObject("ConsentController");
        holder->SetTag(game::GoogleUmpController::TAG);
        controller = holder->AddComponent<game::GoogleUmpController>();
    }
    // Each answer is appended and none overwritten, so a flow that answered twice would leave two
    // entries and fail the comparison.
    game::GoogleUmpController::onUmpComplete Recording() {
        return [this](bool gdpr, bool shown) { answers.emplace_back(gdpr, shown); };
    }
    // The scripted service works through the world's Poster, so its replies need frames to arrive.
    // Ten frames cover the update, the load, the show and the reload that follows a dismissal.
    void RunFlow() {
        controller->UpdateConsentInformation(Recording());
        Step(10);
    }

    // Neither pointer owns anything. Both belong to the world made by the latest Build(), and a
    // further Build() sets them anew.
    engine::ScriptedConsent* consent = nullptr;
    game::GoogleUmpController* controller = nullptr;
    std::vector<Facts> answers;
};

TEST_F(ConsentTest, StartFlowAnswersByWhatTheServiceSays) {
    testsupport::ExpectErrorLine("consent update failed: offline");
    testsupport::ExpectErrorLine("consent form load failed: no form");
    testsupport::ExpectErrorLine("consent form failed: dismissed badly");
    // The script gives the status, whether there is a form, and then the error texts for update,
    // load and show in that order. A text left out means that the step succeeds.
    struct Case {
        const char* name;
        ConsentScript script;
        std::vector<Facts> answers;
        int shows;
        bool errorLine;
    } cases[] = {
        {"not required, no form", {ConsentStatus::NotRequired, false}, {{false, false}}, 0, false},
        {"not required, form", {ConsentStatus::NotRequired, true}, {{false, false}}, 0, false},
        // Shown and dismissed: one answer; the reload after it finds consent on record
        // and stays quiet.
        {"required", {ConsentStatus::Required, true}, {{true, true}}, 1, false},
        {"on record", {ConsentStatus::Obtained, true}, {{true, true}}, 0, false},
        {"not determined", {ConsentStatus::NotDetermined, true}, {{true, false}}, 0, false},
        {"update fails", {ConsentStatus::Required, true, "offline"}, {{true, false}}, 0, true},
        {"load fails", {ConsentStatus::Required, true, std::nullopt, "no form"}, {{true, false}}, 0, true},
        {"show fails",
         {ConsentStatus::Required, true, std::nullopt, std::nullopt, "dismissed badly"},
         {{true, false}},
         1,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // A new world for each row also means a new log, a new service and a new controller, so
        // the counts and the error check can be compared without subtracting earlier rows.
        Build(c.script);
        RunFlow();
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(consent->ShowCount(), c.shows);
        EXPECT_EQ(world().log().Contains("ERROR"), c.errorLine);
        // True in the "required" row alone. With consent on record the answer is also {true,
        // true}, but nothing was shown, so the flag stays false; in the "show fails" row the form
        // was asked for once but ended in an error.
        EXPECT_EQ(controller->m_OnDispConsentForm, c.shows == 1 && !c.errorLine);
    }
}

TEST_F(ConsentTest, RequestCarriesTheSettingsAndResetComesFirst) {
    Build({ConsentStatus::NotRequired, false});
    world().services().settings[game::GoogleUmpController::TEST_DEVICE_SETTING] = "HASHED-DEVICE";
    controller->m_OnEEA = true;
    controller->m_OnReset = true;
    RunFlow();
    ASSERT_TRUE(consent->LastParams());
    EXPECT_EQ(consent->LastParams()->debugGeography, engine::DebugGeography::Eea);
    EXPECT_EQ(consent->LastParams()->testDeviceIds, std::vector<std::string>{"HASHED-DEVICE"});
    EXPECT_FALSE(consent->LastParams()->tagUnderAgeOfConsent);
    EXPECT_EQ(consent->ResetCount(), 1);
    EXPECT_TRUE(world().log().Contains("*** NO FORM ***"));

    // The same controller runs the flow a second time. The changed request shows that flags and
    // settings are read at each run, and the reset count staying at 1 shows that this run made no
    // reset.
    controller->m_OnEEA = false;
    controller->m_OnReset = false;
    world().services().settings.erase(game::GoogleUmpController::TEST_DEVICE_SETTING);
    RunFlow();
    EXPECT_EQ(consent->LastParams()->debugGeography, engine::DebugGeography::Disabled);
    // A missing setting has to give an empty list, not a list holding one empty text.
    EXPECT_TRUE(consent->LastParams()->testDeviceIds.empty());
    EXPECT_EQ(consent->ResetCount(), 1);
}

TEST_F(ConsentTest, ButtonShowsTheFormAgainAndIgnoresTapsWhileItIsOpen) {
    Build({ConsentStatus::Required, true});
    RunFlow();
    ASSERT_EQ(answers, (std::vector<Facts>{{true, true}}));
    // Set by hand because Recording() keeps the answers in the test and does not write them to the
    // state, as the real start-up callback does.
    state().onGDPR = true;
    state().onDispConsentForm = true;

    engine::Object* buttonObj = world().CreateObject("GDPRConsentFormButton");
    auto* button = buttonObj->AddComponent<game::GDPRConsentFormButton>();
    buttonObj->SendMessage("OnConsentFormButton");
    // Sent with no frame in between, so the form from the first tap is still open. RunFlow already
    // showed it once, so a count of 2 means that the second tap was ignored.
    buttonObj->SendMessage("OnConsentFormButton");
    EXPECT_TRUE(button->m_OnButton);
    EXPECT_EQ(consent->ShowCount(), 2);

    Step(10);
    EXPECT_FALSE(button->m_OnButton);
    EXPECT_EQ(consent->ShowCount(), 2);
    // The form came back for another tap, and the start-up facts stay as they were.
    buttonObj->SendMessage("OnConsentFormButton");
    Step(10);
    EXPECT_EQ(consent->ShowCount(), 3);
    // A form opened from the button is dismissed without a new start-up answer: the one entry is
    // still that of RunFlow.
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(state().onDispConsentForm);
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

// With no form loaded the tap ends in an error. The lock has to be released on that way out too,
// or the button would ignore later taps.
TEST_F(ConsentTest, ButtonIsFreeAgainWhenTheFormCannotShow) {
    testsupport::ExpectErrorLine("consent form failed: consent form not loaded");
    Build({ConsentStatus::NotRequired, false});
    RunFlow();
    engine::Object* buttonObj = world().CreateObject("GDPRConsentFormButton");
    auto* button = buttonObj->AddComponent<game::GDPRConsentFormButton>();
    buttonObj->SendMessage("OnConsentFormButton");
    Step(3);
    EXPECT_FALSE(button->m_OnButton);
    EXPECT_TRUE(world().log().Contains("ERROR"));
}

TEST_F(ConsentTest, AnswerAfterTheControllerIsGoneIsDropped) {
    Build({ConsentStatus::Required, true});
    controller->UpdateConsentInformation(Recording());
    // Destroyed before any frame has passed, so the update's reply finds no controller. The load
    // count of 0 shows that the flow stopped there, and not merely that its last answer was lost.
    world().Destroy(controller->object());
    Step(10);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(consent->LoadCount(), 0);
}

TEST_F(ConsentTest, TrackingRequestAnswersOnceOnTheMainThread) {
    // In the editor the answer comes at once.
    testsupport::WorldOptions editor;
    editor.inEditor = true;
    MakeWorld(editor);
    std::vector<int> statuses;
    game::IosAttRequest::RequestTrackingAuthorization(world(), [&](int s) { statuses.push_back(s); });
    // No Step comes before this check: in the editor the callback has already run, with status 0,
    // when the request returns.
    EXPECT_EQ(statuses, std::vector<int>{0});

    // Elsewhere the platform is asked, and its answer waits for the main thread.
    testsupport::WorldOptions device;
    device.inEditor = false;
    MakeWorld(device);
    statuses.clear();
    std::thread::id answeredOn;
    game::IosAttRequest::RequestTrackingAuthorization(world(), [&](int s) {
        statuses.push_back(s);
        answeredOn = std::this_thread::get_id();
    });
    // The cast to a reference throws if the world uses some other tracking service, so a wrong
    // set-up cannot go unnoticed.
    auto& tracking = dynamic_cast<engine::StubTrackingAuthorization&>(*world().services().tracking);
    EXPECT_EQ(tracking.RequestCount(), 1);
    // The reply comes in on a thread of its own and through a static function, without naming a
    // world or a callback. The join makes sure that it has been delivered before the next check.
    std::thread platform([] { game::IosAttRequest::OnRequestComplete(3); });
    platform.join();
    // The reply is known but the callback has not run, since no frame has passed. Were it called
    // on the platform's thread, the status would already be here.
    EXPECT_TRUE(statuses.empty());
    Step(3);
    // The platform's own answer came too; the callback ran only once.
    EXPECT_EQ(statuses, std::vector<int>{3});
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

// The flow's end as start-up wires it: the facts stored and the title's row laid out.
TEST_F(ConsentTest, FlowEndShowsTheTitlesConsentButton) {
    MakeWorld();
    // The service is replaced before the scene is built, so that whatever the scene starts already
    // meets the scripted one.
    world().services().consent = std::make_unique<engine::ScriptedConsent>(
        world().Poster(), ConsentScript{ConsentStatus::Required, true});
    ASSERT_TRUE(world().BuildScene("ManagerScene"));
    Step();
    const char* consentButton = "CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleMenuButtonObj/GDPRConsentFormButton";
    EXPECT_FALSE(world().Find(consentButton)->activeInHierarchy());

    game::GoogleUmpController* ump = game::GoogleUmpController::Find(world());
    ASSERT_NE(ump, nullptr);
    auto* app = world().FindWithTag("ApplicationController")->GetComponent<game::ApplicationController>();
    // The callback can arrive after the object is gone, so it holds a Ref and no plain pointer,
    // and drops the answer when the Ref gives null.
    engine::Ref<game::ApplicationController> appRef(app);
    ump->UpdateConsentInformation([appRef](bool gdpr, bool shown) {
        if (auto* a = appRef.get()) a->UmpCallback(gdpr, shown);
    });
    Step(10);
    EXPECT_TRUE(state().onGDPR);
    EXPECT_TRUE(state().onDispConsentForm);
    EXPECT_TRUE(world().Find(consentButton)->activeInHierarchy());

    auto* scripted = dynamic_cast<engine::ScriptedConsent*>(world().services().consent.get());
    ASSERT_TRUE(engine::ui::TapPath(world(), consentButton));
    Step(10);
    // One show from the flow and one from the tap on the title, which proves that the button in
    // the scene is really wired to the form.
    EXPECT_EQ(scripted->ShowCount(), 2);
}

}  // namespace
