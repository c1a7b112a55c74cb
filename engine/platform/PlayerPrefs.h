// The preferences store: the player's saved progress as keys with 32-bit integer, float or string values,
// kept in memory and written to "prefs.json" in the persistent folder on Save().
//
// Types: a key holds one value of one type. Reading it as another type gives the caller's default with
// no conversion (GetInt on a float key returns the default, not a rounded float); HasKey is true whatever
// the type; setting a key with another type replaces both value and type.
//
// Durability: Save() writes a temporary file, flushes it to disk and renames it over the old one, so the
// file on disk is always one complete saved state. A file that cannot be read is moved aside as
// "prefs.json.corrupt-<time>" (a file of a newer format as "prefs.json.newer-<time>"), logged, and the
// store starts from what could be read. A failed write is logged and play goes on with the values in
// memory; the next Save() tries again. Changes not yet saved are written when the store goes away with
// its world (a normal exit); a killed process loses them.
#pragma once
#include "engine/core/Subsystem.h"
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gh {

class World;

class PlayerPrefs : public Subsystem {
public:
    static constexpr const char* kFileName = "prefs.json";
    static constexpr int kFormatVersion = 1;
    // A real store is a few kilobytes; a larger file is set aside rather than read (it would take many
    // times its size in memory), and a store that would grow past it is not saved.
    static constexpr size_t kMaxFileBytes = size_t(4) << 20;
    enum class Type { None, Int, Float, String };

    // Stored in the world's persistent folder (WorldOptions::dataDir); memory-only when it is empty.
    explicit PlayerPrefs(World& world);
    // Stored in `folder`; memory-only when it is empty.
    explicit PlayerPrefs(std::string folder);
    ~PlayerPrefs() override;
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Flushes to permanent storage. False (logged) when the file could not be written; the values stay
    // in memory. A memory-only store has nothing to flush and returns true.
    bool Save();

    Type TypeOf(std::string_view key) const;
    std::vector<std::string> Keys() const;
    bool persistent() const { return !path_.empty(); }
    const std::string& filePath() const { return path_; }
    // True when something changed since the last successful Save().
    bool unsaved() const { return dirty_; }
    const std::string& lastError() const { return lastError_; }
    // Where the damaged file of the last load was moved, or "".
    const std::string& backupPath() const { return backupPath_; }

    // The file's text for a set of values, and the values read back from a text; exposed for tests and
    // tools. Parse returns false when the text is unusable as a whole; `problems` lists what was skipped.
    using Value = std::variant<int32_t, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;
    static std::string Serialize(const Map& values);
    static bool Parse(std::string_view text, Map& out, std::vector<std::string>& problems, bool& newerFormat);

private:
    void Load();
    void SetValue(std::string_view key, Value v);
    std::string MoveAside(const char* why);

    std::string folder_;
    std::string path_;
    Map values_;
    bool dirty_ = false;
    std::string lastError_;
    std::string backupPath_;
};

} // namespace gh
