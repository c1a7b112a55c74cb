/*
 * Loads a JSON table of text ids, each with its texts by language code, and answers lookups from
 * it with fallbacks for missing translations. init picks the language and builds the table once;
 * getText reads it, and fixText calls getText to fill in an id written between braces inside a
 * longer text. Problems in the table are collected and logged, and a bad entry costs only itself.
 * The free functions at the end fill named placeholders and give the table's path and the list of
 * languages.
 */
#include "game/ui/LocaleManager.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/LaunchOptions.h"
#include "engine/reflect/JsonReader.h"
#include "game/ui/LanguageHelper.h"
#include "game/ui/TextCase.h"

namespace gh::game {
namespace {

constexpr size_t kMaxLoggedIssues = 20;

std::string Describe(const Json& j)
{
    return std::string(j.type_name()) + " " + JsonPreview(j, 40);
}

// Plain range tests, so the answer does not depend on the C locale: "DE" passes, while "de" and
// "DEU" do not.
bool IsLanguageCode(const std::string& s)
{
    return s.size() == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z';
}

// JSON pointer escaping, so an id with "/" or "~" still names one place.
std::string PointerPart(const std::string& key)
{
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

} // namespace

void LocaleManager::init(const std::string& jsonString, const std::string& sourceName, const std::string& launchLanguage,
                         const std::string& deviceLanguage)
{
    // The first call wins, even if its table failed to load: `inited` is set at the end either
    // way, so a later call neither retries nor changes the language.
    if (inited) return;
    // A language chosen at launch (--lang) stands in for the device's. The developer override stays
    // for the developer menu and the capture tools: it warns on every lookup, which a player's run
    // must not do.
    if (!launchLanguage.empty()) langCode = launchLanguage;
    else langCode = deviceLanguage.empty() ? "EN" : deviceLanguage;

    library.reset();
    loadIssues_.clear();
    Json doc;
    std::string parseError;
    if (!ParseJson(jsonString, sourceName, doc, parseError)) loadIssues_.push_back(parseError);
    // An empty issue list means that all went well so far. After a parse error `doc` is not looked
    // at, which keeps one cause from being reported twice.
    if (loadIssues_.empty() && !doc.is_object())
        loadIssues_.push_back(sourceName + ": the top level must be an object of text ids, found " + Describe(doc));

    if (loadIssues_.empty()) {
        // The table is filled on the side and handed to `library` when complete. From here on an
        // issue skips one id or one language and the rest is still used, so `library` stays null
        // only when the document failed to parse or is not an object.
        auto table = std::make_shared<Library>();
        for (auto& [id, value] : doc.items()) {
            std::string where = sourceName + " /" + PointerPart(id);
            if (!value.is_object()) {
                loadIssues_.push_back(where + ": expected an object of language codes to texts, found " + Describe(value));
                continue;
            }
            Entry entry;
            for (auto& [lang, text] : value.items()) {
                std::string at = where + "/" + PointerPart(lang);
                if (!IsLanguageCode(lang)) {
                    loadIssues_.push_back(at + ": a language code is two upper-case letters such as \"DE\"");
                    continue;
                }
                if (!text.is_string()) {
                    loadIssues_.push_back(at + ": expected a string, found " + Describe(text));
                    continue;
                }
                entry[lang] = text.get<std::string>();
            }
            (*table)[id] = std::move(entry);
        }
        library = std::move(table);
    }

    for (size_t i = 0; i < loadIssues_.size() && i < kMaxLoggedIssues; ++i) Log::Error("[Localization] " + loadIssues_[i]);
    // With 25 problems, 20 are logged one by one and this line reports 5 more.
    if (loadIssues_.size() > kMaxLoggedIssues)
        Log::Error("[Localization] ... and " + std::to_string(loadIssues_.size() - kMaxLoggedIssues) + " more problems in " + sourceName);
    if (!library) Log::Error("[Localization] no text table: texts show their ids");
    inited = true;
}

// Case rules differ between languages, so the current language goes along with the text.
std::string LocaleManager::Upper(const std::string& text, bool toUpper) const
{
    return toUpper ? ToUpper(text, currentLanguage()) : text;
}

std::string LocaleManager::getText(const std::string& id, bool toUpper)
{
    std::string lang = langCode;
    if (!OVERRIDE_LOCALE.empty()) {
        lang = OVERRIDE_LOCALE;
        // Every lookup is logged; the terminal hears of each language once.
        bool warn = !overrideIntended && warnedOverride_ != OVERRIDE_LOCALE;
        warnedOverride_ = OVERRIDE_LOCALE;
        Log::Write(warn ? LogLevel::Warning : LogLevel::Info, "[LOCALIZATION] USING OVERRIDE LOCALE:" + OVERRIDE_LOCALE);
    }
    // Without a table the id itself is shown. That differs from an id missing from a loaded table,
    // which gives an empty string.
    if (!library) {
        if (!warnedNoTable_) {
            warnedNoTable_ = true;
            Log::Warning("[Localization] no text table loaded; showing text ids");
        }
        return Upper(id, toUpper);
    }
    std::string result;
    auto found = library->find(id);
    if (found == library->end()) return Upper(result, toUpper);
    const Entry& entry = found->second;
    if (auto t = entry.find(lang); t != entry.end()) result = t->second;
    // An empty text in the wanted language falls back just like a missing one. With an empty "FR"
    // text, the default language is tried next and then "EN"; if neither has a text the result
    // stays empty.
    if (result.empty()) {
        // Only a language with a text counts: an empty string is as good as missing.
        auto usable = [&](const std::string& code) {
            auto t = entry.find(code);
            // The pointer leads into the table's own entry, which is why the text is copied into
            // `result` before it is returned.
            return t != entry.end() && !t->second.empty() ? &t->second : nullptr;
        };
        const std::string* fallback = usable(defaultLang);
        if (!fallback) fallback = usable("EN");
        if (fallback) {
            result = *fallback;
        } else if (warnedIds_.insert(id).second) {
            // Once per id: screens ask again every frame.
            Log::Warning("[Localization] id not found: " + id);
        }
    }
    return Upper(result, toUpper);
}

std::string LocaleManager::fixText(const std::string& input, bool toUpper)
{
    std::string text = input;
    // The first match of \{([^)]*)\}: the leftmost "{" that has a "}" after it before any ")",
    // running greedily to the last such "}".
    size_t open = std::string::npos, close = std::string::npos;
    // In "{x) {id}" the first brace fails, because no "}" comes before the ")" at index 2. The
    // search moves on to the brace at index 4 and ends with `open` 4 and `close` 7.
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        size_t stop = text.find(')', at + 1);
        size_t limit = stop == std::string::npos ? text.size() : stop;
        size_t last = text.rfind('}', limit == 0 ? 0 : limit - 1);
        if (last != std::string::npos && last > at) {
            open = at;
            close = last;
            break;
        }
    }
    if (open != std::string::npos) {
        std::string whole = text.substr(open, close - open + 1);
        std::string inner = text.substr(open + 1, close - open - 1);
        for (const std::string& x : {whole, inner}) {
            std::string placeholder = "{" + x + "}";
            // Looked up without upper-casing, since the finished text is upper-cased as a whole at
            // the end.
            std::string replacement = getText(x, false);
            std::string out;
            size_t from = 0;
            // Builds the new text piece by piece and goes on searching behind each placeholder in
            // the old one, so braces inside a replacement are not expanded again in this pass. For
            // "Play {id}" the inner part "id" makes the placeholder "{id}", and each place it
            // occurs is replaced.
            for (size_t hit = text.find(placeholder); hit != std::string::npos; hit = text.find(placeholder, from)) {
                out.append(text, from, hit - from);
                out += replacement;
                from = hit + placeholder.size();
            }
            out.append(text, from, std::string::npos);
            text = std::move(out);
        }
    }
    return Upper(text, toUpper);
}

// Empty when the world has no launch options or no language was asked for. init reads an empty
// launch language as not given and uses the device's instead.
std::string LocaleManager::LaunchLanguage(const World& world)
{
    const LaunchOptions* launch = world.GetSubsystem<LaunchOptions>();
    return launch ? LanguageHelper::NormaliseCode(launch->lang) : std::string();
}

// An empty result here makes init settle on "EN", unless a launch language was given.
std::string LocaleManager::DeviceLanguage(const World& world)
{
    const LaunchOptions* launch = world.GetSubsystem<LaunchOptions>();
    return launch ? LanguageHelper::NormaliseCode(launch->deviceLanguage) : std::string();
}

std::string FillPlaceholder(std::string text, std::string_view name, std::string_view value)
{
    // Appended, not "{" + string: GCC 12 at -O3 warns falsely (stringop-overflow) on that form.
    std::string placeholder = "{";
    placeholder += name;
    placeholder += '}';
    // The search resumes behind the inserted value. A value that itself contains the placeholder
    // would otherwise be replaced for ever. "Level {n}" with name "n" and value "7" becomes "Level
    // 7", and a text without the placeholder comes back unchanged.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string TextTablePath(const std::string& contentDir) { return contentDir + "/text/locale.json"; }

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) { return ReadWholeFile(path, out, error); }

const std::vector<std::string>& GameLanguages()
{
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const std::vector<std::string> codes = {"EN", "DE", "ES", "FR", "IT", "JA", "KO", "PT", "RU", "ZH", "ZT"};
    return codes;
}

} // namespace gh::game
