#pragma once
// Localised texts and the system language.
//
// Terms live in one JSON file, <resources>/Locale/terms.json:
//   {"terms": {"TermName": {"en": "...", "ja": "...", ...}}}
// with the language codes listed in Localization::Codes().
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform.h"

namespace engine {

class Log;

enum class Language {
    English,
    Japanese,
    Chinese,             // "zh" with nothing saying which script
    ChineseSimplified,   // zh_CN, zh_SG, zh_Hans...
    ChineseTraditional,  // zh_TW, zh_HK, zh_MO, zh_Hant...
    Korean,
    Spanish,
    German,
    French,
    Russian,
    Italian,
    Portuguese,
    Arabic,
    Dutch,
    Other,
};

struct SystemLanguage {
    Language language = Language::English;
    // The setting it came from as written, e.g. "ja_JP.UTF-8"; empty when
    // nothing was set.
    std::string code;
};

// Reads a locale name in any of the usual forms ("ja_JP.UTF-8", "zh-Hant-TW",
// "de", "C", "pt_BR@latin"). "C" and "POSIX" are English.
Language ParseLanguage(std::string_view code);

// The language from --lang when given, else the first non-empty of LC_ALL,
// LC_MESSAGES and LANG; English when none is set.
SystemLanguage DetectSystemLanguage(const std::optional<std::string>& cliLang, const EnvGetter& env = SystemEnv);

const char* LanguageName(Language language);
// The terms-file code for a language ("en", "zh-CN", ...), or "" for one the
// terms file has no column for (plain Chinese, Dutch, Other): which text to
// show then is the game's choice.
std::string_view LanguageTermsCode(Language language);

class Localization {
public:
    using ListenerId = std::uint64_t;
    static constexpr std::size_t kCodeCount = 12;
    static const std::array<std::string_view, kCodeCount>& Codes();
    static bool IsKnownCode(std::string_view code);

    explicit Localization(Log& log);

    // Replaces the terms with those of the file. On failure (logged) the
    // terms loaded before stay. Listeners hear of a successful load.
    bool Load(const std::string& path);
    bool LoadFromJson(std::string_view text, std::string_view sourceName);

    const std::string& CurrentLanguage() const { return current_; }
    // Listeners are told when the language actually changes.
    void SetCurrentLanguage(std::string_view code);

    // The term's text in the current language, else in English. A term with
    // neither gives its own name, with a warning logged once per term. The
    // reference stays valid until the next successful load.
    const std::string& Text(std::string_view term) const;
    // The text in exactly one language, without falling back.
    std::optional<std::string> TryText(std::string_view term, std::string_view code) const;
    bool HasTerm(std::string_view term) const;
    std::size_t TermCount() const { return terms_.size(); }

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);

private:
    using Texts = std::array<std::optional<std::string>, kCodeCount>;
    static std::optional<std::size_t> CodeIndex(std::string_view code);
    void Notify();

    Log& log_;
    std::map<std::string, Texts, std::less<>> terms_;
    std::string current_ = "en";
    std::optional<std::size_t> currentIndex_ = 0;
    // Names handed back for terms without text; also remembers which were
    // already warned about.
    mutable std::set<std::string, std::less<>> missing_;
    std::set<std::string, std::less<>> warnedCodes_;
    std::map<ListenerId, std::function<void()>> listeners_;
    ListenerId nextListener_ = 1;
};

}  // namespace engine
