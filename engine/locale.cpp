/*
 * Works out the player's language from locale codes and serves translated texts by term name.
 * DetectSystemLanguage picks a code and ParseLanguage maps it to a Language; LanguageTermsCode
 * gives the matching code of the terms table. Localization holds that table, one slot per known
 * code for each term, and the current language. Loading terms or changing the language updates
 * this state first and then notifies the listeners, so they can read the new texts from inside
 * their callback.
 */
#include "engine/locale.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data_text.h"
#include "engine/log.h"

namespace engine {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "zh-Hant-TW.UTF-8@x" -> {"zh", "hant", "tw"}
std::vector<std::string> LocaleParts(std::string_view code) {
    // When a marker is absent, find returns npos, the largest value, so min picks whichever marker
    // comes first, and with neither present the whole code is kept.
    code = code.substr(0, std::min(code.find('.'), code.find('@')));
    std::vector<std::string> parts;
    std::string part;
    for (char c : code) {
        if (c == '_' || c == '-') {
            parts.push_back(Lower(part));
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is added even when empty, so the result has at least one entry and
    // ParseLanguage may call front() without a check.
    parts.push_back(Lower(part));
    return parts;
}

// Two passes let a script win over a region wherever they stand: "zh-Hant-CN" is traditional,
// "zh_CN.UTF-8" is simplified by its region, and a bare "zh" stays plain Chinese. Index 0 is the
// language itself and is skipped.
Language ChineseVariant(const std::vector<std::string>& parts) {
    // A script subtag says it outright; otherwise the region decides.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hans") return Language::ChineseSimplified;
        if (parts[i] == "hant") return Language::ChineseTraditional;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "cn" || parts[i] == "sg") return Language::ChineseSimplified;
        if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return Language::ChineseTraditional;
    }
    return Language::Chinese;
}

}  // namespace

// Compares the whole first subtag in lower case, so "C.UTF-8" and "en_US" give English, while
// "eng" matches nothing and gives Other.
Language ParseLanguage(std::string_view code) {
    const auto parts = LocaleParts(code);
    const std::string& base = parts.front();
    if (base == "c" || base == "posix" || base == "en") return Language::English;
    if (base == "zh") return ChineseVariant(parts);
    static const std::pair<const char*, Language> simple[] = {
        {"ja", Language::Japanese},   {"ko", Language::Korean},     {"es", Language::Spanish},
        {"de", Language::German},     {"fr", Language::French},     {"ru", Language::Russian},
        {"it", Language::Italian},    {"pt", Language::Portuguese}, {"ar", Language::Arabic},
        {"nl", Language::Dutch},
    };
    for (const auto& [prefix, language] : simple) {
        if (base == prefix) return language;
    }
    return Language::Other;
}

// The first non-empty source wins, even if its code parses to Other; later ones are then not
// consulted. The code is returned unparsed beside the language.
SystemLanguage DetectSystemLanguage(const std::optional<std::string>& cliLang, const EnvGetter& env) {
    if (cliLang && !cliLang->empty()) return {ParseLanguage(*cliLang), *cliLang};
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = env(name);
        if (value && !value->empty()) return {ParseLanguage(*value), *value};
    }
    return {Language::English, ""};
}

const char* LanguageName(Language language) {
    switch (language) {
        case Language::English: return "English";
        case Language::Japanese: return "Japanese";
        case Language::Chinese: return "Chinese";
        case Language::ChineseSimplified: return "ChineseSimplified";
        case Language::ChineseTraditional: return "ChineseTraditional";
        case Language::Korean: return "Korean";
        case Language::Spanish: return "Spanish";
        case Language::German: return "German";
        case Language::French: return "French";
        case Language::Russian: return "Russian";
        case Language::Italian: return "Italian";
        case Language::Portuguese: return "Portuguese";
        case Language::Arabic: return "Arabic";
        case Language::Dutch: return "Dutch";
        case Language::Other: return "Other";
    }
    return "Other";
}

// The codes must be spelled as in Localization::Codes(), since the lookup there is case-sensitive.
// Plain Chinese, Dutch and Other have no column in that table and share the last case.
std::string_view LanguageTermsCode(Language language) {
    switch (language) {
        case Language::English: return "en";
        case Language::Japanese: return "ja";
        case Language::ChineseSimplified: return "zh-CN";
        case Language::ChineseTraditional: return "zh-TW";
        case Language::Korean: return "ko";
        case Language::Spanish: return "es";
        case Language::German: return "de";
        case Language::French: return "fr";
        case Language::Russian: return "ru";
        case Language::Italian: return "it";
        case Language::Portuguese: return "pt";
        case Language::Arabic: return "ar";
        case Language::Chinese:
        case Language::Dutch:
        case Language::Other:
            return "";
    }
    return "";
}

// ---- Localization -------------------------------------------------------

const std::array<std::string_view, Localization::kCodeCount>& Localization::Codes() {
    // The position of a code is its slot in every term's Texts. English has to stay first, because
    // Text() falls back to slot 0.
    static const std::array<std::string_view, kCodeCount> codes = {
        "en", "ja", "zh-CN", "zh-TW", "ko", "es", "de", "fr", "ru", "it", "pt", "ar"};
    return codes;
}

std::optional<std::size_t> Localization::CodeIndex(std::string_view code) {
    const auto& codes = Codes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) return i;
    }
    return std::nullopt;
}

bool Localization::IsKnownCode(std::string_view code) { return CodeIndex(code).has_value(); }

Localization::Localization(Log& log) : log_(log) {}

bool Localization::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_.Error("terms: cannot read " + path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromJson(text.str(), path);
}

// Builds the new table in a local and installs it only at the end, so unreadable JSON or a missing
// "terms" object leaves the old texts in place and tells no listener. A load replaces the table
// rather than merging into it.
bool Localization::LoadFromJson(std::string_view text, std::string_view sourceName) {
    const std::string source(sourceName);
    std::string error;
    const auto parsed = ParseDataText<nlohmann::json>(text, error);
    if (!parsed) {
        log_.Error("terms: " + source + " is " + error);
        return false;
    }
    const nlohmann::json& json = *parsed;
    const auto termsJson = json.is_object() ? json.find("terms") : json.end();
    // The order of the tests matters: the iterator is dereferenced only once it is known to point
    // at a member of an object.
    if (!json.is_object() || termsJson == json.end() || !termsJson->is_object()) {
        log_.Error("terms: " + source + " has no \"terms\" object");
        return false;
    }
    std::map<std::string, Texts, std::less<>> terms;
    std::set<std::string> unknownCodes;
    // A wrong entry is a mistake in the file: one line naming the term and language;
    // the term then shows its English text, or its name.
    for (const auto& [name, languages] : termsJson->items()) {
        if (!languages.is_object()) {
            log_.Error("terms: " + source + ": term \"" + name + "\" expects {language: text}, not " + languages.dump());
            continue;
        }
        // Creates the term before its texts are checked, so a term without one usable text still
        // exists for HasTerm, and Text() shows its name.
        Texts& texts = terms[name];
        for (const auto& [code, value] : languages.items()) {
            auto index = CodeIndex(code);
            if (!index) {
                // Collected in a set so that a code repeated across many terms gives one warning
                // per load.
                unknownCodes.insert(code);
            } else if (value.is_string()) {
                texts[*index] = value.get<std::string>();
            } else {
                log_.Error("terms: " + source + ": term \"" + name + "\" language \"" + code + "\" expects a text, not " +
                           value.dump());
            }
        }
    }
    for (const auto& code : unknownCodes) log_.Warning("terms: " + source + " uses unknown language code '" + code + "'");
    terms_ = std::move(terms);
    // Names that had no text may have one now, and those still without are warned about again.
    // References that Text() returned before this load no longer hold, since both containers they
    // point into have been replaced or emptied.
    missing_.clear();
    Notify();
    return true;
}

void Localization::SetCurrentLanguage(std::string_view code) {
    // Setting the same code again does nothing, so listeners are not told without a change.
    if (code == current_) return;
    current_ = std::string(code);
    currentIndex_ = CodeIndex(code);
    // The insert succeeds only the first time, which limits the warning to one per unknown code.
    // The code still becomes the current one, with no index, so Text() goes to English.
    if (!currentIndex_ && warnedCodes_.insert(current_).second) {
        log_.Warning("terms: no texts for language '" + current_ + "'; showing English");
    }
    Notify();
}

// Tries the current language, then English, then the term's own name; an empty text counts as
// absent. With Japanese current and only "en" filled in, the English text is returned.
const std::string& Localization::Text(std::string_view term) const {
    if (auto it = terms_.find(term); it != terms_.end()) {
        const Texts& texts = it->second;
        if (currentIndex_ && texts[*currentIndex_] && !texts[*currentIndex_]->empty()) return *texts[*currentIndex_];
        if (texts[0] && !texts[0]->empty()) return *texts[0];
    }
    // The name is stored because the function returns a reference, and the caller's view may not
    // outlive the call. Finding it here also keeps the warning to one per term until the next
    // load.
    auto known = missing_.find(term);
    if (known != missing_.end()) return *known;
    log_.Warning("terms: no text for term '" + std::string(term) + "'");
    return *missing_.emplace(term).first;
}

// Unlike Text(), has no fallback and gives no warning: an unknown term, an unknown code or a
// missing translation gives nullopt, while an empty text is returned as it is.
std::optional<std::string> Localization::TryText(std::string_view term, std::string_view code) const {
    auto it = terms_.find(term);
    auto index = CodeIndex(code);
    if (it == terms_.end() || !index) return std::nullopt;
    return it->second[*index];
}

bool Localization::HasTerm(std::string_view term) const { return terms_.find(term) != terms_.end(); }

Localization::ListenerId Localization::AddListener(std::function<void()> listener) {
    // Ids come from a counter and are not handed out again on removal, so removing a stale id
    // cannot hit a newer listener.
    const ListenerId id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void Localization::RemoveListener(ListenerId id) { listeners_.erase(id); }

void Localization::Notify() {
    // Listeners may add or remove listeners (themselves included) while being told.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const auto& entry : listeners_) ids.push_back(entry.first);
    for (ListenerId id : ids) {
        // Looked up again because an earlier listener may have removed this one. With ids 1, 2 and
        // 3, if 1 removes 2, then only 1 and 3 run; a listener added meanwhile waits for the next
        // notification.
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        // Calls a copy, so that a listener that removes itself does not destroy the function while
        // it is running.
        auto listener = it->second;
        listener();
    }
}

}  // namespace engine
