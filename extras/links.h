#pragma once
// Buttons that lead out of the game: the messenger account, the privacy-policy page,
// the maker's developer page and the maker's other titles in the store, the maker's
// banner with its downloaded picture, and the share button.
//
// Every address and host is a setting of the world's services, never a constant of
// the code, so a build for another store or a moved page needs no new program. An
// unset address is an error line and nothing opens.
#include <array>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/image.h"
#include "engine/ref.h"
#include "engine/ui_widgets.h"

namespace game {

// Setting names of the addresses and texts used here.
namespace LinkSetting {
inline constexpr const char* kLineAccount = "lineAccountUrl";
inline constexpr const char* kPrivacyPolicy = "privacyPolicyUrl";
inline constexpr const char* kDeveloperPage = "developerPageUrl";
inline constexpr const char* kWebHost = "webHost";
// Followed by the promoted title's number, 1 to 20.
inline constexpr const char* kPromoTitlePrefix = "promoTitleUrl";
inline constexpr const char* kShareIosUrl = "shareIosUrl";
inline constexpr const char* kShareAndroidUrl = "shareAndroidUrl";
inline constexpr const char* kShareHashtag = "shareHashtag";
inline constexpr const char* kShareGenreHashtag = "shareGenreHashtag";
// Followed by "." and the language code ("shareTitle.ja"); "shareTitle.en" serves
// English and every language without a text of its own.
inline constexpr const char* kShareTitlePrefix = "shareTitle";
}  // namespace LinkSetting

// Opens the address held by the setting `name`. An unset address or a missing opener
// is an error line naming `who`; an address the platform refuses changes nothing.
void OpenSettingUrl(const engine::Component& who, const std::string& name);

class LineButton : public engine::Component {
    ESC_COMPONENT_TYPE(LineButton)
public:
    static void Describe(engine::TypeBuilder<LineButton>& t);
    void OnLineButton();
};

class PrivacyPolicyButton : public engine::Component {
    ESC_COMPONENT_TYPE(PrivacyPolicyButton)
public:
    static void Describe(engine::TypeBuilder<PrivacyPolicyButton>& t);
    void OnPrivacyPolicyButton();
};

// One flag per promoted title, in a fixed order; title i (from 1) opens the address
// of the setting "promoTitleUrl<i>".
class MyAdsBannerButton : public engine::Component {
    ESC_COMPONENT_TYPE(MyAdsBannerButton)
public:
    static constexpr int kTitleCount = 20;
    static void Describe(engine::TypeBuilder<MyAdsBannerButton>& t);
    void OnMyAdsBannerButton();

    // Editor settings.
    bool m_PromoTitle1 = false, m_PromoTitle2 = false, m_PromoTitle3 = false, m_PromoTitle4 = false,
         m_PromoTitle5 = false, m_PromoTitle6 = false, m_PromoTitle7 = false, m_PromoTitle8 = false,
         m_PromoTitle9 = false, m_PromoTitle10 = false, m_PromoTitle11 = false, m_PromoTitle12 = false,
         m_PromoTitle13 = false, m_PromoTitle14 = false, m_PromoTitle15 = false, m_PromoTitle16 = false,
         m_PromoTitle17 = false, m_PromoTitle18 = false, m_PromoTitle19 = false, m_PromoTitle20 = false;

    // The flags in their order.
    static const std::array<bool MyAdsBannerButton::*, kTitleCount>& Flags();
    // Whether a tap would open anything: some set flag's address is set.
    bool HasAddress() const;

protected:
    // With nothing to open the banner hides itself.
    void OnStart() override;
};

// The maker's banner: shows the picture from "/escape/pelmora_banner.png" on the web
// host once its request has ended, and opens the developer page only from then on.
class PelmoraBannerButton : public engine::Component {
    ESC_COMPONENT_TYPE(PelmoraBannerButton)
public:
    static constexpr const char* kBannerPath = "/escape/pelmora_banner.png";
    static void Describe(engine::TypeBuilder<PelmoraBannerButton>& t);
    void OnPelmoraBannerButton();
    engine::Co GetBannerImage();

    engine::Ref<engine::RawImage> rawImage;

protected:
    void OnStart() override;
};

class PelmoraButton : public engine::Component {
    ESC_COMPONENT_TYPE(PelmoraButton)
public:
    static void Describe(engine::TypeBuilder<PelmoraButton>& t);
    void OnPelmoraButton();

    bool m_OnButton = false;
};

// Builds the share message; no platform share sheet is wired, so it goes no further.
class ShareButton : public engine::Component {
    ESC_COMPONENT_TYPE(ShareButton)
public:
    static constexpr const char* kShareImagePath = "Share/shareImage.png";
    static void Describe(engine::TypeBuilder<ShareButton>& t);
    void OnShareButton();
    std::string GetShareMessage() const;
    void PostNativeShare();

    // Editor settings.
    engine::Ref<engine::Object> m_ShareImageObj;
    engine::Ref<engine::Image> m_ShareButtonImage;
    std::string m_AppleShareImage;
    std::string m_GoogleShareImage;
    // Per object.
    std::shared_ptr<const engine::Picture> m_ShareImage;
    bool m_OnButton = false;

protected:
    void OnEnable() override;
};

class DispMemoButton : public engine::Component {
    ESC_COMPONENT_TYPE(DispMemoButton)
public:
    static void Describe(engine::TypeBuilder<DispMemoButton>& t);
    void OnDispMemoButton();
};

}  // namespace game
