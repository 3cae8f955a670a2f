#include "core/clear_ui.h"

#include "core/button_feedback.h"

#include <string_view>

#include "core/application_controller.h"
#include "engine/log.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/web.h"
#include "engine/world.h"

namespace game {

namespace {

const glm::vec3 kMyAdsBannerPos919{0.0f, 470.0f, 0.0f};
const glm::vec3 kClearButtonPos919{0.0f, -340.0f, 0.0f};
const glm::vec3 kPelmoraBannerPos919{0.0f, -500.0f, 0.0f};
// With the messenger banner shown the buttons make room for it.
const glm::vec3 kClearButtonPosWithBanner{0.0f, -183.0f, 0.0f};
const glm::vec3 kLineBannerPos919{0.0f, -399.0f, 0.0f};
const glm::vec3 kClearButtonPosWithBanner919{0.0f, -272.0f, 0.0f};

constexpr float BUTTON_PUNCH_TIME = 0.2f;

void SetActive(const engine::Ref<engine::Object>& obj, bool active) {
    if (obj) obj->SetActive(active);
}

void Place(const engine::Ref<engine::Object>& obj, const glm::vec3& local) {
    if (obj) obj->SetLocalPosition(local);
}

constexpr const char* kLineBannerSwitchPath = "/escape/LineControll.txt";

struct SwitchAnswer {
    bool done = false;
    engine::WebResult result;
};

}  // namespace

bool OffersLineBanner(engine::Language system) {
    using L = engine::Language;
    switch (system) {
        case L::Japanese:
        case L::Chinese:
        case L::ChineseSimplified:
        case L::ChineseTraditional:
        case L::Korean: return true;
        default: return false;
    }
}

engine::Co CoFetchLineBannerSwitch(engine::World& world, std::shared_ptr<bool> on) {
    *on = false;
    engine::WebClient* web = world.services().web.get();
    if (!web) {
        world.log().Error("*** Line Banner ERROR *** no web client");
        co_return;
    }
    // The switch decides what the player is shown, so it only comes over an encrypted
    // connection, whatever scheme the host setting was written with. An empty host
    // gives an empty address, which the client answers as "no host set".
    std::string url = engine::BuildUrl(world.services().Setting("webHost"), kLineBannerSwitchPath);
    if (url.empty()) {
        // No host is the shipped configuration: the banner stays hidden, quietly.
        world.log().WarningOnce("unset address webHost", "no web host is set (\"webHost\"); the banners stay hidden");
        co_return;
    }
    constexpr std::string_view plain = "http://";
    if (url.starts_with(plain)) url.replace(0, plain.size(), "https://");
    // Shared with the completion, which may arrive after this sequence has ended.
    auto answer = std::make_shared<SwitchAnswer>();
    web->GetText(url, [answer](engine::WebResult result) {
        answer->result = std::move(result);
        answer->done = true;
    });
    // The condition holds no share of the answer: the compiler's handling of owning
    // temporaries in a co_await expression cannot be trusted to count them right.
    const SwitchAnswer* pending = answer.get();
    co_await engine::WaitUntil([pending] { return pending->done; });
    const engine::WebResult& result = answer->result;
    if (!result.ok) {
        world.log().Error("*** Line Banner ERROR *** " + engine::EscapedForLog(result.error));
        co_return;
    }
    // Whoever serves the file decides its text: never into the log as it came.
    world.log().Info("Line Banner Controll = " + engine::EscapedForLog(result.body, 80));
    *on = result.body == "1";
}

// ---- ClearUIObj -----------------------------------------------------------

void ClearUIObj::Describe(engine::TypeBuilder<ClearUIObj>& t) {
    t.Op("SetInitClearScreen", &ClearUIObj::SetInitClearScreen);
}

void ClearUIObj::OnCreate() {
    auto find = [&](const char* path) {
        engine::Object* found = object()->Find(path);
        if (!found) world().log().Error(std::string("ClearUIObj: the clear layer has no \"") + path + "\"");
        return engine::Ref<engine::Object>(found);
    };
    m_MyAdsBannerButton = find("ClearUICanvas/MyAdsBannerButton");
    m_ClearButtonObj = find("ClearUICanvas/ClearButtonObj");
    m_PelmoraBannerButton = find("ClearUICanvas/PelmoraBannerButton");
    m_LineBannerButton = find("ClearUICanvas/LineBannerButton");
}

void ClearUIObj::SetInitClearScreen() {
    if (ApplicationController::State().onAspect919) {
        Place(m_MyAdsBannerButton, kMyAdsBannerPos919);
        Place(m_ClearButtonObj, kClearButtonPos919);
        Place(m_PelmoraBannerButton, kPelmoraBannerPos919);
    }
    // A request still out from an earlier call must not place the banner later.
    if (m_LineBannerCo != 0) StopCoroutine(m_LineBannerCo);
    m_LineBannerCo = 0;
    if (OffersLineBanner(world().services().systemLanguage.language)) {
        m_LineBannerCo = StartCoroutine(CoDispLineBanner());
    } else {
        SetActive(m_LineBannerButton, false);
    }
}

engine::Co ClearUIObj::CoDispLineBanner() {
    SetActive(m_LineBannerButton, false);
    auto on = std::make_shared<bool>(false);
    co_await CoFetchLineBannerSwitch(world(), on);
    m_LineBannerCo = 0;
    if (!*on) co_return;
    SetActive(m_LineBannerButton, true);
    if (ApplicationController::State().onAspect919) {
        Place(m_LineBannerButton, kLineBannerPos919);
        Place(m_ClearButtonObj, kClearButtonPosWithBanner919);
    } else {
        Place(m_ClearButtonObj, kClearButtonPosWithBanner);
    }
}

// ---- ClearObj ---------------------------------------------------------------

void ClearObj::Describe(engine::TypeBuilder<ClearObj>& t) {
    t.Field("m_TextObj", &ClearObj::m_TextObj);
    t.Field("m_ARTextObj", &ClearObj::m_ARTextObj);
}

void ClearObj::OnEnable() {
    const bool arabic = ApplicationController::State().language == Const::Language::ARABIC;
    SetActive(m_ARTextObj, arabic);
    SetActive(m_TextObj, !arabic);
}

// ---- ClearButtonObj -----------------------------------------------------------

void ClearButtonObj::Describe(engine::TypeBuilder<ClearButtonObj>& t) {
    t.Op("OnGoTitleButton", &ClearButtonObj::OnGoTitleButton);
    t.Op("OnReviewButton", &ClearButtonObj::OnReviewButton);
}

void ClearButtonObj::OnCreate() {
    auto find = [&](const char* path) {
        engine::Object* found = object()->Find(path);
        if (!found) world().log().Error(std::string("ClearButtonObj: no \"") + path + "\" under " + object()->Path());
        return engine::Ref<engine::Object>(found);
    };
    m_TitleImage = find("GoTitleButton/TitleImage");
    m_ReviewImage = find("ReviewButton/ReviewImage");
}

void ClearButtonObj::OnEnable() { m_OnButton = false; }

void ClearButtonObj::OnGoTitleButton() { Press(m_TitleImage, &ClearButtonObj::GoTitle); }

void ClearButtonObj::OnReviewButton() { Press(m_ReviewImage, &ClearButtonObj::OpenReview); }

void ClearButtonObj::Press(const engine::Ref<engine::Object>& image, void (ClearButtonObj::*action)()) {
    if (m_OnButton) return;
    m_OnButton = true;
    PlaySystemButtonTapSound(*this);
    PunchThen(*this, image.get(), BUTTON_PUNCH_TIME, [this, action] { (this->*action)(); });
}

// The busy flag stays set: the clear layer is gone once the title shows.
void ClearButtonObj::GoTitle() { SendToTag("UIController", "DispTitleFromMenu"); }

void ClearButtonObj::OpenReview() {
    m_OnButton = false;
    const std::string url = world().services().Setting("reviewUrl");
    if (url.empty()) {
        world().log().WarningOnce("unset address reviewUrl",
                                  "ClearButtonObj: no store review address is set (\"reviewUrl\"); it opens nothing");
        return;
    }
    if (!engine::IsWebUrl(url)) {
        world().log().Error("ClearButtonObj: the store review address is not an http or https address");
        return;
    }
    engine::UrlOpener* opener = world().services().opener.get();
    if (!opener) {
        world().log().Error("ClearButtonObj: no way to open the store review page");
        return;
    }
    opener->Open(url);
}

ESC_REGISTER_COMPONENT(ClearUIObj)
ESC_REGISTER_COMPONENT(ClearObj)
ESC_REGISTER_COMPONENT(ClearButtonObj)

}  // namespace game
