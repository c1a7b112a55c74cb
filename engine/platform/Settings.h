// The game's settings: addresses, provider modes and API keys, never constants in code.
//
// Layers, each overriding the one before:
//   1. content/settings.json        {"format": 1, "settings": {"adProviderMode": "normal", ...}}
//      which names every setting and gives its type by its default value (string, number or boolean);
//   2. <persistent folder>/settings.json, the same shape, for a machine's own values;
//   3. variables of the launch environment <PREFIX><NAME>, where the program gives the prefix and the
//      variables (WorldOptions) and NAME is the setting's name in upper case with an underscore before
//      each inner capital: with the prefix "GAME_SETTING_", "analyticsCollectorAddress" is read from
//      GAME_SETTING_ANALYTICS_COLLECTOR_ADDRESS. The process environment itself is never read;
//   4. Set() from code (the command line).
// Settings whose name contains "key", "secret" or "token" (any case) are secrets: their values never
// appear in the log, not even in error messages.
#pragma once
#include "engine/core/Subsystem.h"
#include <nlohmann/json.hpp>
#include <map>
#include <string>
#include <string_view>

namespace gh {

class World;

class Settings : public Subsystem {
public:
    static constexpr const char* kFileName = "settings.json";
    struct Environment {
        std::string prefix; // empty: no variable overrides a setting
        std::map<std::string, std::string> variables;
    };

    // Loads the layers from the world's content and persistent folders and its launch environment.
    explicit Settings(World& world);
    // Loads from these folders; an empty `dataDir` skips the machine's file.
    Settings(const std::string& contentDir, const std::string& dataDir, Environment environment = {});

    // False when content/settings.json is missing or broken: the game should not start.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    bool Has(std::string_view name) const;
    // Typed reads; a missing setting or one of another type gives `fallback`.
    std::string GetString(std::string_view name, std::string_view fallback = {}) const;
    int GetInt(std::string_view name, int fallback = 0) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    double GetDouble(std::string_view name, double fallback = 0.0) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    // Overrides a known setting (the command line does this); false, logged, for an unknown name or a
    // value of the wrong type.
    bool Set(std::string_view name, const nlohmann::json& value, std::string_view source = "code");
    // Where the current value came from: "content", the machine's file path, "environment" or a Set() source.
    std::string SourceOf(std::string_view name) const;

    static bool IsSecret(std::string_view name);
    static std::string EnvironmentName(std::string_view prefix, std::string_view name);
    // The value as it may be logged: secrets are "<hidden>" (or "<empty>" when unset).
    std::string Printable(std::string_view name) const;

private:
    struct Entry {
        nlohmann::json value;
        std::string source;
    };
    void Load(const std::string& contentDir, const std::string& dataDir);
    void ApplyFile(const std::string& path, bool required);
    void ApplyEnvironment();
    bool Override(const std::string& name, const nlohmann::json& value, const std::string& source, std::string& problem);
    std::string Shown(const std::string& name, const nlohmann::json& value) const;

    std::map<std::string, Entry, std::less<>> entries_;
    Environment environment_;
    std::string error_;
};

} // namespace gh
