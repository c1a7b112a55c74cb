/*
 * Holds typed key-value pairs in a sorted map and carries them to and from one JSON file.
 * Construction runs Load, which reads the file through Parse; setters and deletions touch only the
 * map and raise dirty_; Save, also run by the destructor when something is unsaved, writes the
 * text Serialize makes. Text that JSON cannot carry travels as hex under a second field name, so
 * PutText and GetText must stay in step. A file that cannot be read in full is renamed by
 * MoveAside, and the entries that did parse stay in use.
 */
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/WallClock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/reflect/JsonReader.h"
#include <nlohmann/json.hpp>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>

namespace gh {
namespace {

// nlohmann refuses to write strings that are not UTF-8; such keys and values are kept as hex instead,
// so any bytes a caller stores come back unchanged.
bool IsWritableText(const std::string& s)
{
    // The writer itself is the judge: dump() throws type_error on bytes that are not UTF-8,
    // exactly as it would later in Serialize.
    try {
        (void)Json(s).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

std::string ToHex(const std::string& s)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    // The unsigned type matters: byte 0xE9 held in a signed char would be negative and index
    // before the table. Here it gives 14 and 9, so "e9".
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Undoes ToHex and takes upper-case digits too: "4A" gives 4 * 16 + 10 = 74. After a bad digit
// `out` holds the bytes decoded so far, so it must not be used when this returns false.
bool FromHex(const std::string& hex, std::string& out)
{
    if (hex.size() % 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
    }
    return true;
}

void PutText(Json& entry, const char* name, const std::string& text)
{
    if (IsWritableText(text)) entry[name] = text;
    else entry[std::string(name) + "Hex"] = ToHex(text);
}

// Reads "name" or "nameHex"; false when neither is a usable string.
bool GetText(const Json& entry, const char* name, std::string& out)
{
    if (auto it = entry.find(name); it != entry.end()) {
        // A plain field of the wrong type fails at once; the hex field is tried only when the
        // plain one is absent.
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    }
    if (auto it = entry.find(std::string(name) + "Hex"); it != entry.end())
        return it->is_string() && FromHex(it->get<std::string>(), out);
    return false;
}

std::string TimeStamp()
{
    return WallClock::Format("%Y%m%d-%H%M%S");
}

} // namespace

PlayerPrefs::PlayerPrefs(World& world) : PlayerPrefs(world.options().dataDir) {}

// With an empty folder path_ stays empty, and that is how Load, Save and persistent() recognise a
// memory-only store.
PlayerPrefs::PlayerPrefs(std::string folder) : folder_(std::move(folder))
{
    if (!folder_.empty()) path_ = FileIO::Join(folder_, kFileName);
    Load();
}

// Save logs a failure itself, but there is no later try from here: values it could not write go
// with the object.
PlayerPrefs::~PlayerPrefs()
{
    // A normal exit keeps what was set since the last flush.
    if (dirty_) Save();
}

// ---- values -----------------------------------------------------------------------------------

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another type: after SetFloat("volume", 0.5f),
    // GetInt("volume", 7) returns 7.
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PlayerPrefs::SetValue(std::string_view key, Value v)
{
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(v));
        dirty_ = true;
        return;
    }
    // Variants are equal only when both type and value match, so integer 1 over float 1 is still a
    // change. A NaN never equals itself, so setting it again marks the store unsaved each time.
    if (it->second == v) return;
    it->second = std::move(v);
    dirty_ = true;
}

// The index picks the variant's alternative outright, with no conversion deciding it. TypeOf
// switches on the same 0, 1 and 2, so reordering Value means changing both.
void PlayerPrefs::SetInt(std::string_view key, int32_t value) { SetValue(key, Value(std::in_place_index<0>, value)); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { SetValue(key, Value(std::in_place_index<1>, value)); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    SetValue(key, Value(std::in_place_index<2>, std::string(value)));
}

bool PlayerPrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PlayerPrefs::DeleteKey(std::string_view key)
{
    // Deleting a key that is not there leaves dirty_ alone, so it causes no write.
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PlayerPrefs::DeleteAll()
{
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

PlayerPrefs::Type PlayerPrefs::TypeOf(std::string_view key) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return Type::None;
    switch (it->second.index()) {
    case 0: return Type::Int;
    case 1: return Type::Float;
    default: return Type::String;
    }
}

// Copies of the keys in the map's ascending order; later changes to the store do not affect them.
std::vector<std::string> PlayerPrefs::Keys() const
{
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (auto& [k, v] : values_) out.push_back(k);
    return out;
}

// ---- the file ---------------------------------------------------------------------------------

std::string PlayerPrefs::Serialize(const Map& values)
{
    // One entry a line: small, and readable when someone has to look at a player's file.
    std::string out = "{\n \"format\": " + std::to_string(kFormatVersion) + ",\n \"entries\": [";
    // True until an entry is written. It picks a line break or a comma before each entry, and
    // closes an empty store as "entries": [] on one line.
    bool first = true;
    for (auto& [key, value] : values) {
        Json e = Json::object();
        PutText(e, "key", key);
        if (auto* i = std::get_if<int32_t>(&value)) {
            e["int"] = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity; they are written as words.
            if (std::isnan(*f)) e["float"] = "nan";
            else if (std::isinf(*f)) e["float"] = *f > 0 ? "inf" : "-inf";
            else e["float"] = double(*f);
        } else {
            PutText(e, "string", std::get<std::string>(value));
        }
        out += first ? "\n  " : ",\n  ";
        out += e.dump();
        first = false;
    }
    out += first ? "]\n}\n" : "\n ]\n}\n";
    return out;
}

// Fails at two levels. A broken document, a missing or newer format, or no entry list returns
// false with `out` empty; a bad entry only adds a problem and is skipped, and the result is still
// true. A caller must therefore look at `problems` as well as the result.
bool PlayerPrefs::Parse(std::string_view text, Map& out, std::vector<std::string>& problems, bool& newerFormat)
{
    newerFormat = false;
    out.clear();
    Json doc;
    std::string error;
    if (!ParseJson(text, kFileName, doc, error)) {
        problems.push_back(error);
        return false;
    }
    if (!doc.is_object() || !doc.contains("format") || !doc["format"].is_number_integer()) {
        problems.push_back("not a preferences file (no \"format\" number)");
        return false;
    }
    int64_t format = doc["format"].get<int64_t>();
    // Set apart from damage so that Load can name the moved file "newer" instead of "corrupt".
    if (format > kFormatVersion) {
        newerFormat = true;
        problems.push_back("format " + std::to_string(format) + " is newer than this game understands (" + std::to_string(kFormatVersion) + ")");
        return false;
    }
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_array()) {
        problems.push_back("/entries: expected an array of entries");
        return false;
    }
    for (size_t i = 0; i < entries->size(); ++i) {
        const Json& e = (*entries)[i];
        std::string where = "/entries/" + std::to_string(i) + ": ";
        std::string key;
        if (!e.is_object() || !GetText(e, "key", key)) {
            problems.push_back(where + "expected {\"key\": ..., \"int\"|\"float\"|\"string\": ...}");
            continue;
        }
        // The first field found decides the type, in the order int, float, string; a bad "int"
        // skips the entry even if a "float" stands beside it.
        if (auto it = e.find("int"); it != e.end()) {
            // The range is checked in 64 bits before narrowing: 3000000000 is reported here, where
            // a plain cast to int32_t would change its value.
            if (!it->is_number_integer() || it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                it->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                problems.push_back(where + "\"int\" must be a 32-bit whole number");
                continue;
            }
            // When a key appears twice, the later usable entry replaces the earlier one, type
            // included.
            out[key] = Value(std::in_place_index<0>, int32_t(it->get<int64_t>()));
        } else if (auto it = e.find("float"); it != e.end()) {
            float f = 0;
            if (it->is_number() && std::fabs(it->get<double>()) > double(std::numeric_limits<float>::max())) {
                // Read as a float it would become infinity, and be saved back as "inf".
                problems.push_back(where + "\"float\" " + it->dump() + " is beyond the range of a float");
                continue;
            } else if (it->is_number()) {
                f = float(it->get<double>());
            } else if (it->is_string() && (*it == "nan" || *it == "inf" || *it == "-inf")) {
                // These are the three words Serialize writes for values JSON has no number for;
                // other strings are refused.
                f = *it == "nan" ? std::numeric_limits<float>::quiet_NaN()
                                 : (*it == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
            } else {
                problems.push_back(where + "\"float\" must be a number");
                continue;
            }
            out[key] = Value(std::in_place_index<1>, f);
        } else {
            std::string s;
            if (!GetText(e, "string", s)) {
                problems.push_back(where + "entry \"" + key + "\" has no int, float or string value");
                continue;
            }
            out[key] = Value(std::in_place_index<2>, std::move(s));
        }
    }
    return true;
}

// Renames the store and returns its new path, or "" once a failure is logged. The stamp counts
// whole seconds, so a second file in the same second gets "-2", the next "-3", and no earlier
// backup is overwritten.
std::string PlayerPrefs::MoveAside(const char* why)
{
    std::string base = path_ + "." + why + "-" + TimeStamp();
    std::string target = base;
    for (int n = 2; FileIO::Exists(target); ++n) target = base + "-" + std::to_string(n);
    std::string error;
    if (!FileIO::Move(path_, target, error)) {
        Log::Error("preferences: " + error);
        return "";
    }
    return target;
}

void PlayerPrefs::Load()
{
    values_.clear();
    dirty_ = false;
    if (path_.empty()) return;
    // A temporary file left by a save that was cut short never became the store.
    FileIO::Remove(FileIO::TempPathFor(path_));
    // No file is the normal state of a first start, not a problem to log.
    if (!FileIO::Exists(path_)) return;
    std::string text, error;
    std::vector<std::string> problems;
    bool newer = false;
    bool whole = false;
    // `whole` tells whether the structure was usable, `problems` whether anything went wrong. With
    // one bad entry in ten, `whole` is true, nine values stay and dirty_ ends up set; with broken
    // JSON, `whole` is false, no values remain and dirty_ stays false, so loading alone causes no
    // empty store to be written.
    if (!FileIO::Read(path_, text, error, kMaxFileBytes)) problems.push_back(error);
    else whole = Parse(text, values_, problems, newer);
    if (problems.empty()) return;

    // Keep the damaged file as it is, so nothing the player saved is lost, and go on with what was read.
    backupPath_ = MoveAside(newer ? "newer" : "corrupt");
    std::string summary;
    for (auto& p : problems) summary += "\n  " + p;
    std::string kept = backupPath_.empty() ? "it could not be moved aside" : "it is kept as " + backupPath_;
    std::string start = whole ? "going on with the " + std::to_string(values_.size()) + " entries that could be read"
                              : "starting from defaults";
    Log::Error("preferences: " + path_ + " cannot be read in full; " + kept + "; " + start + ":" + summary);
    // What was read must reach the disk again even if nothing changes.
    dirty_ = whole && !values_.empty();
}

bool PlayerPrefs::Save()
{
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    // The file's existence is checked too, so a store whose file was deleted, or never made, is
    // written even with nothing changed.
    if (!dirty_ && FileIO::Exists(path_)) return true;
    std::string error;
    std::string text = Serialize(values_);
    // A store the next start would refuse is not written over the one it can read.
    if (text.size() > kMaxFileBytes)
        error = "the store would be " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(kMaxFileBytes) + " it may have";
    // The tests run left to right and stop at the first failure, so an oversized store touches
    // neither folder nor file. dirty_ stays set on failure, which makes the next Save try again.
    if (!error.empty() || !FileIO::CreateFolder(folder_, error) || !FileIO::WriteAtomic(path_, text, error)) {
        lastError_ = error;
        Log::Error("preferences not saved: " + error + "; play goes on with the values in memory");
        return false;
    }
    lastError_.clear();
    dirty_ = false;
    return true;
}

} // namespace gh
