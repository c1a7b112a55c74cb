// The text table and the player's language: every player-visible word that depends on the language
// is looked up here by id, with fallbacks, and placeholders in authored texts ("{level} 5") are filled.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gh {
class World;
}

namespace gh::game {

class LocaleManager {
public:
    // id -> (language code -> text)
    using Entry = std::unordered_map<std::string, std::string>;
    using Library = std::unordered_map<std::string, Entry>;

    bool inited = false;
    std::string langCode = "EN";
    std::string defaultLang = "EN";
    std::shared_ptr<const Library> library;  // null: no table was loaded
    std::string OVERRIDE_LOCALE;
    // The override is what the run is for (the language pictures): its lookups are logged as
    // information, not warned about.
    bool overrideIntended = false;

    // Loads the table once; later calls change nothing. Problems in the document are logged with
    // where they are ("<source>: line 3, column 7: ..." or "<source> /level/DE: ...") and kept in
    // `loadIssues`. A document that does not parse, or whose top level is not an object, leaves no
    // table: lookups then show the ids themselves, so missing texts are visible rather than blank.
    // `launchLanguage` is the language asked for at launch (`--lang XX`, see LaunchLanguage); it
    // becomes the override, as the developer menu's choice would. `deviceLanguage` is the device's
    // system language (see DeviceLanguage); empty means "EN".
    void init(const std::string& jsonString, const std::string& sourceName = "text table",
              const std::string& launchLanguage = "", const std::string& deviceLanguage = "");
    void setLanguage(const std::string& code) { langCode = code; }

    std::string getText(const std::string& id, bool toUpper);
    std::string fixText(const std::string& input, bool toUpper);

    // The language lookups use now: the override when set, else the device language.
    const std::string& currentLanguage() const { return OVERRIDE_LOCALE.empty() ? langCode : OVERRIDE_LOCALE; }
    const std::vector<std::string>& loadIssues() const { return loadIssues_; }

    // The `--lang` code of this run from the world's launch options, normalised; "" for none.
    static std::string LaunchLanguage(const World& world);
    // The device's system language that the program put in the world's launch options; "" for none
    // (a test's world), which init reads as "EN".
    static std::string DeviceLanguage(const World& world);

private:
    std::string Upper(const std::string& text, bool toUpper) const;

    std::vector<std::string> loadIssues_;
    std::set<std::string, std::less<>> warnedIds_;
    bool warnedNoTable_ = false;
    std::string warnedOverride_; // the override last warned about: one warning a language
};

// The eleven languages the text table is written in, English first.
const std::vector<std::string>& GameLanguages();

// Replaces every "{name}" in `text` by `value`; for texts that carry a number filled in by code
// ("play_level": "Play level {LEVEL}").
std::string FillPlaceholder(std::string text, std::string_view name, std::string_view value);

// Where the game's text table lives under the content folder.
std::string TextTablePath(const std::string& contentDir);
// Reads a whole text file; false with a message naming the file when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

} // namespace gh::game
