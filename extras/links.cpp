#include "extras/links.h"

#include <algorithm>

#include <string>
#include <string_view>
#include <utility>

#include "core/application_controller.h"
#include "core/button_feedback.h"
#include "engine/object.h"
#include "engine/log.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/ui_layout.h"
#include "engine/web.h"
#include "engine/world.h"

namespace game {

namespace {

std::string Describing(const engine::Component& who) {
    return std::string(who.type().name) + " on \"" + who.object()->name() + "\"";
}

// The picture decides what the player is shown, so it only comes over an encrypted
// connection, whatever scheme the host setting was written with.
std::string SecureUrl(std::string url) {
    constexpr std::string_view plain = "http://";
    if (url.starts_with(plain)) url.replace(0, plain.size(), "https://");
    return url;
}

// A banner picture may be at most this many times its frame on a side.
constexpr float kBannerOversize = 4.0f;

struct BannerAnswer {
    bool done = false;
    engine::WebResult result;
};

}  // namespace

void OpenSettingUrl(const engine::Component& who, const std::string& name) {
    engine::World& world = who.world();
    const std::string url = world.services().Setting(name);
    if (url.empty()) {
        // Addresses ship empty, so this is the normal configuration, not a fault.
        world.log().WarningOnce("unset address " + name,
                                Describing(who) + ": the setting \"" + name + "\" holds no address; it opens nothing");
        return;
    }
    auto& opener = world.services().opener;
    if (!opener) {
        world.log().Error(Describing(who) + ": nothing can open \"" + url + "\"");
        return;
    }
    // A refusal is the opener's to log; the game goes on either way.
    opener->Open(url);
}

// ---- LineButton, PrivacyPolicyButton ---------------------------------------

void LineButton::Describe(engine::TypeBuilder<LineButton>& t) { t.Op("OnLineButton", &LineButton::OnLineButton); }

void LineButton::OnLineButton() { OpenSettingUrl(*this, LinkSetting::kLineAccount); }

void PrivacyPolicyButton::Describe(engine::TypeBuilder<PrivacyPolicyButton>& t) {
    t.Op("OnPrivacyPolicyButton", &PrivacyPolicyButton::OnPrivacyPolicyButton);
}

void PrivacyPolicyButton::OnPrivacyPolicyButton() { OpenSettingUrl(*this, LinkSetting::kPrivacyPolicy); }

// ---- MyAdsBannerButton -----------------------------------------------------

const std::array<bool MyAdsBannerButton::*, MyAdsBannerButton::kTitleCount>& MyAdsBannerButton::Flags() {
    using B = MyAdsBannerButton;
    static const std::array<bool B::*, kTitleCount> flags{
        &B::m_PromoTitle1,  &B::m_PromoTitle2,  &B::m_PromoTitle3,  &B::m_PromoTitle4,  &B::m_PromoTitle5,
        &B::m_PromoTitle6,  &B::m_PromoTitle7,  &B::m_PromoTitle8,  &B::m_PromoTitle9,  &B::m_PromoTitle10,
        &B::m_PromoTitle11, &B::m_PromoTitle12, &B::m_PromoTitle13, &B::m_PromoTitle14, &B::m_PromoTitle15,
        &B::m_PromoTitle16, &B::m_PromoTitle17, &B::m_PromoTitle18, &B::m_PromoTitle19, &B::m_PromoTitle20};
    return flags;
}

void MyAdsBannerButton::Describe(engine::TypeBuilder<MyAdsBannerButton>& t) {
    for (int i = 0; i < kTitleCount; ++i) t.Field(("m_PromoTitle" + std::to_string(i + 1)).c_str(), Flags()[i]);
    t.Op("OnMyAdsBannerButton", &MyAdsBannerButton::OnMyAdsBannerButton);
}

bool MyAdsBannerButton::HasAddress() const {
    for (int i = 0; i < kTitleCount; ++i) {
        if (this->*Flags()[i] &&
            !world().services().Setting(LinkSetting::kPromoTitlePrefix + std::to_string(i + 1)).empty()) {
            return true;
        }
    }
    return false;
}

void MyAdsBannerButton::OnStart() {
    if (HasAddress()) return;
    world().log().WarningOnce("unset address promoTitleUrl",
                              "MyAdsBannerButton: no promoted title has an address (\"promoTitleUrl<n>\"); the "
                              "banner stays hidden");
    object()->SetActive(false);
}

void MyAdsBannerButton::OnMyAdsBannerButton() {
    for (int i = 0; i < kTitleCount; ++i) {
        if (this->*Flags()[i]) OpenSettingUrl(*this, LinkSetting::kPromoTitlePrefix + std::to_string(i + 1));
    }
}

// ---- PelmoraBannerButton ---------------------------------------------------

void PelmoraBannerButton::Describe(engine::TypeBuilder<PelmoraBannerButton>& t) {
    t.Op("OnPelmoraBannerButton", &PelmoraBannerButton::OnPelmoraBannerButton);
}

void PelmoraBannerButton::OnStart() {
    rawImage = GetComponent<engine::RawImage>();
    if (!rawImage) {
        world().log().Error(Describing(*this) + ": no raw image to show the banner in");
        return;
    }
    // Hidden, and so not tappable, until the request has ended one way or the other.
    rawImage->SetEnabled(false);
    // Without a host for the picture or a page to open it stays hidden: that is the
    // shipped configuration, not a fault.
    for (const char* name : {LinkSetting::kWebHost, LinkSetting::kDeveloperPage}) {
        if (world().services().Setting(name).empty()) {
            world().log().WarningOnce(std::string("unset address ") + name,
                                      std::string("PelmoraBannerButton: the setting \"") + name +
                                          "\" holds no address; the banner stays hidden");
            return;
        }
    }
    StartCoroutine(GetBannerImage());
}

engine::Co PelmoraBannerButton::GetBannerImage() {
    engine::World& w = world();
    if (engine::WebClient* web = w.services().web.get()) {
        const std::string url = SecureUrl(engine::BuildUrl(w.services().Setting(LinkSetting::kWebHost), kBannerPath));
        // Shared with the completion, which may arrive after this sequence has ended.
        auto answer = std::make_shared<BannerAnswer>();
        web->GetBytes(url, [answer](engine::WebResult result) {
            answer->result = std::move(result);
            answer->done = true;
        });
        // The condition holds no share of the answer, so the completion alone decides
        // how long it lives once this sequence is gone.
        const BannerAnswer* pending = answer.get();
        co_await engine::WaitUntil([pending] { return pending->done; });
        const engine::WebResult& result = answer->result;
        if (!result.ok) {
            // Any failure, not only a broken connection: a body cut at the size limit
            // must not be decoded as if it were the picture.
            w.log().Error("PelmoraBannerButton: banner picture not fetched (" +
                          std::string(engine::ErrorClassName(result.errorClass)) +
                          "): " + engine::EscapedForLog(result.error));
        } else if (engine::PictureResult decoded = engine::DecodePng(result.body); !decoded) {
            // The template's own picture stays rather than a broken one.
            w.log().Error("PelmoraBannerButton: the banner picture cannot be read: " + decoded.error);
        } else if (rawImage) {
            // Whoever serves the picture decides its size, so it is drawn within the
            // banner's own frame (scaled down, never up), and one far larger than the
            // frame could ever show is refused.
            auto* rect = GetComponent<engine::RectTransform>();
            const glm::vec2 frame = rect ? rect->sizeDelta() : glm::vec2(0.0f);
            const glm::vec2 native(static_cast<float>(decoded.picture->width),
                                   static_cast<float>(decoded.picture->height));
            if (frame.x > 0.0f && frame.y > 0.0f &&
                (native.x > frame.x * kBannerOversize || native.y > frame.y * kBannerOversize)) {
                w.log().Error("PelmoraBannerButton: the banner picture (" + std::to_string(decoded.picture->width) +
                              " x " + std::to_string(decoded.picture->height) + ") is far larger than its frame");
            } else {
                if (rect && frame.x > 0.0f && frame.y > 0.0f) {
                    const float scale = std::min({1.0f, frame.x / native.x, frame.y / native.y});
                    rect->SetSizeDelta(native * scale);
                }
                rawImage->SetTexture(std::make_shared<const engine::Picture>(std::move(*decoded.picture)));
            }
        }
    } else {
        w.log().Error("PelmoraBannerButton: no web client for the banner picture");
    }
    if (rawImage) rawImage->SetEnabled(true);
}

void PelmoraBannerButton::OnPelmoraBannerButton() {
    if (!rawImage || !rawImage->enabled()) return;
    OpenSettingUrl(*this, LinkSetting::kDeveloperPage);
}

// ---- PelmoraButton ---------------------------------------------------------

void PelmoraButton::Describe(engine::TypeBuilder<PelmoraButton>& t) {
    t.Field("m_OnButton", &PelmoraButton::m_OnButton);
    t.Op("OnPelmoraButton", &PelmoraButton::OnPelmoraButton);
}

void PelmoraButton::OnPelmoraButton() {
    if (m_OnButton) return;
    m_OnButton = true;
    SendToTag("AudioMixerController", "PlayTapSound");
    PunchThen(*this, object()->Find("Image"), kPunchTime, [this] {
        m_OnButton = false;
        OpenSettingUrl(*this, LinkSetting::kDeveloperPage);
    });
}

// ---- ShareButton -----------------------------------------------------------

void ShareButton::Describe(engine::TypeBuilder<ShareButton>& t) {
    t.Field("m_ShareImageObj", &ShareButton::m_ShareImageObj);
    t.Field("m_ShareButtonImage", &ShareButton::m_ShareButtonImage);
    t.Field("m_AppleShareImage", &ShareButton::m_AppleShareImage);
    t.Field("m_GoogleShareImage", &ShareButton::m_GoogleShareImage);
    t.Field("m_OnButton", &ShareButton::m_OnButton);
    t.Op("OnShareButton", &ShareButton::OnShareButton);
    t.Op("PostNativeShare", &ShareButton::PostNativeShare);
}

void ShareButton::OnEnable() {
    if (m_ShareButtonImage) m_ShareButtonImage->SetSprite(m_GoogleShareImage);
    const std::string path = world().config().resourcesRoot + "/" + kShareImagePath;
    engine::PictureResult loaded = engine::LoadPictureFile(path);
    if (!loaded) {
        world().log().Error(Describing(*this) + ": no share picture \"" + kShareImagePath + "\": " + loaded.error);
        m_ShareImage.reset();
        return;
    }
    m_ShareImage = std::make_shared<const engine::Picture>(std::move(*loaded.picture));
}

void ShareButton::OnShareButton() {
    if (m_OnButton) return;
    m_OnButton = true;
    PlaySystemButtonTapSound(*this);
    PunchThen(*this, m_ShareImageObj.get(), kPunchTime, [this] {
        m_OnButton = false;
        PostNativeShare();
    });
}

std::string ShareButton::GetShareMessage() const {
    const engine::Services& s = world().services();
    const int language = ApplicationController::State().language;
    // LanguageCode gives "en" for English and for any value it does not know.
    const std::string code = ApplicationController::LanguageCode(language);
    std::string message = s.Setting(std::string(LinkSetting::kShareTitlePrefix) + "." + code);
    message += " iOS[" + s.Setting(LinkSetting::kShareIosUrl) + "] Android[" +
               s.Setting(LinkSetting::kShareAndroidUrl) + "]";
    message += " #" + s.Setting(LinkSetting::kShareHashtag);
    if (language == Const::Language::JAPANESE) message += " " + s.Setting(LinkSetting::kShareGenreHashtag);
    return message;
}

void ShareButton::PostNativeShare() {
    // No share sheet on these platforms: the message is built and left in the trace.
    world().log().Info("Share message: " + GetShareMessage());
}

// ---- DispMemoButton --------------------------------------------------------

void DispMemoButton::Describe(engine::TypeBuilder<DispMemoButton>& t) {
    t.Op("OnDispMemoButton", &DispMemoButton::OnDispMemoButton);
}

void DispMemoButton::OnDispMemoButton() {
    // The user-interface controller has no memo board; the send's error line shows
    // the missing receiver rather than hiding it.
    SendToTag("UIController", "DispZoomMemoBoard");
}

ESC_REGISTER_COMPONENT(LineButton)
ESC_REGISTER_COMPONENT(PrivacyPolicyButton)
ESC_REGISTER_COMPONENT(MyAdsBannerButton)
ESC_REGISTER_COMPONENT(PelmoraBannerButton)
ESC_REGISTER_COMPONENT(PelmoraButton)
ESC_REGISTER_COMPONENT(ShareButton)
ESC_REGISTER_COMPONENT(DispMemoButton)

}  // namespace game
