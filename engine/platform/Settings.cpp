/*
 * Builds one table of named settings from several layers and answers typed reads from it. Load
 * takes the content file first, since it fixes the names and kinds; the machine's file, the launch
 * variables and Set() then go through Override, which refuses an unknown name or another kind and
 * remembers where the value came from. A failure in the content file sets error_ and ends loading,
 * while one in a later layer is logged and skipped. Shown masks secrets and addresses before a
 * value is logged.
 */
#include "engine/platform/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/WebRequests.h"
#include "engine/reflect/JsonReader.h"
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>


namespace gh {
namespace {

// Whole numbers are tested before is_number(), which is true for them as well. The last text
// serves null, arrays and objects.
const char* KindName(const Json& v)
{
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "true or false";
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number()) return "a number";
    return "a string, number or true/false";
}

// May `value` replace a setting whose default is `def`?
bool SameKind(const Json& def, const Json& value)
{
    if (def.is_string()) return value.is_string();
    if (def.is_boolean()) return value.is_boolean();
    if (def.is_number_integer()) {
        if (value.is_number_integer()) return true;
        // JSON may write a whole number as 3.0, which is accepted, while 3.5 is not. The size
        // limit keeps the later conversion to int64_t in range.
        return value.is_number_float() && std::floor(value.get<double>()) == value.get<double>() && std::fabs(value.get<double>()) < 2.0e9;
    }
    if (def.is_number()) return value.is_number();
    return false;
}

// The default's kind decides how the text is read, so "1" is a string, true or the number 1
// depending on the setting. When this returns false, `out` is left as it was.
bool ParseEnvValue(const Json& def, const std::string& text, Json& out)
{
    if (def.is_string()) {
        out = text;
        return true;
    }
    if (def.is_boolean()) {
        std::string t;
        for (char c : text) t += char(std::tolower(static_cast<unsigned char>(c)));
        if (t == "true" || t == "1" || t == "yes" || t == "on") { out = true; return true; }
        if (t == "false" || t == "0" || t == "no" || t == "off") { out = false; return true; }
        return false;
    }
    const char* b = text.data();
    const char* e = b + text.size();
    if (def.is_number_integer()) {
        long long v = 0;
        auto r = std::from_chars(b, e, v);
        // The whole text must be used up: "12ms" stops at the m and is refused. So are "3.0", an
        // empty text and a number too large for long long.
        if (r.ec != std::errc() || r.ptr != e) return false;
        out = v;
        return true;
    }
    if (def.is_number()) {
        char* end = nullptr;
        std::string copy = text;
        double v = std::strtod(copy.c_str(), &end);
        // strtod gives 0 for an empty text, infinity for "1e999" and accepts "nan", so each is
        // ruled out here.
        if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
        out = v;
        return true;
    }
    return false;
}

} // namespace

Settings::Settings(World& world)
    : Settings(world.contentDir(), world.options().dataDir, {world.options().settingsPrefix, world.options().environment})
{
}

Settings::Settings(const std::string& contentDir, const std::string& dataDir, Environment environment)
    : environment_(std::move(environment))
{
    // environment_ is filled before this, because Load ends by reading it.
    Load(contentDir, dataDir);
}

// A plain search inside the lower-cased name, so a name such as "keyboardLayout" counts as a
// secret too.
bool Settings::IsSecret(std::string_view name)
{
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("key") != std::string::npos || lower.find("secret") != std::string::npos ||
           lower.find("token") != std::string::npos;
}

// An underscore goes in where a capital follows a small letter or a digit, so "adURL" becomes
// AD_URL and "level2Speed" LEVEL2_SPEED. A character that is neither letter nor digit turns into
// an underscore: "ad.mode" and "adMode" both give AD_MODE.
std::string Settings::EnvironmentName(std::string_view prefix, std::string_view name)
{
    std::string out(prefix);
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isupper(c) && i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) || std::isdigit(static_cast<unsigned char>(name[i - 1]))))
            out += '_';
        out += std::isalnum(c) ? char(std::toupper(c)) : '_';
    }
    return out;
}

std::string Settings::Shown(const std::string& name, const Json& value) const
{
    // An empty secret is told apart, so the log can show that it has no value without giving away
    // one that does.
    if (IsSecret(name)) return value.is_string() && value.get<std::string>().empty() ? "<empty>" : "<hidden>";
    // Addresses may carry a password or a key of their own.
    if (value.is_string() && value.get<std::string>().find("://") != std::string::npos)
        return Json(LoggableAddress(value.get<std::string>())).dump();
    return value.dump();
}

std::string Settings::Printable(std::string_view name) const
{
    auto it = entries_.find(name);
    if (it == entries_.end()) return "<unknown>";
    return Shown(it->first, it->second.value);
}

void Settings::Load(const std::string& contentDir, const std::string& dataDir)
{
    ApplyFile(FileIO::Join(contentDir, kFileName), true);
    // Without a complete content file there is no full list of names and kinds to check the later
    // layers against.
    if (!ok()) return;
    if (!dataDir.empty()) {
        std::string own = FileIO::Join(dataDir, kFileName);
        if (FileIO::Exists(own)) ApplyFile(own, false);
    }
    ApplyEnvironment();
}

void Settings::ApplyFile(const std::string& path, bool required)
{
    std::string error;
    Json doc;
    // The content file defines the settings: when it is broken nothing can be trusted. A machine's own
    // file that is broken is reported and left out.
    auto fail = [&](const std::string& message) {
        if (required) {
            error_ = message;
            Log::Error("settings: " + message);
        } else {
            Log::Warning("settings: " + message + " (the file is ignored)");
        }
    };
    if (!ReadJsonFile(path, doc, error)) return fail(error);
    if (!doc.is_object()) return fail(path + ": expected a JSON object {\"format\": 1, \"settings\": {...}}");
    // A file without "format" is accepted; a number above 1, or a value that is not a whole
    // number, is refused.
    if (doc.contains("format")) {
        if (!doc["format"].is_number_integer()) return fail(path + ": /format: expected a whole number");
        if (doc["format"].get<int64_t>() > 1) return fail(path + ": /format: format " + std::to_string(doc["format"].get<int64_t>()) + " is newer than this game understands (1)");
    }
    if (!doc.contains("settings") || !doc["settings"].is_object()) return fail(path + ": /settings: expected an object of settings");
    for (auto it = doc["settings"].begin(); it != doc["settings"].end(); ++it) {
        const std::string& name = it.key();
        const Json& value = it.value();
        std::string where = path + ": /settings/" + name + ": ";
        if (required) {
            if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
                fail(where + "expected a string, number or true/false");
                return;
            }
            // Only this layer adds entries; the value stored here is the default whose kind the
            // later layers must match.
            entries_[name] = Entry{value, "content"};
            continue;
        }
        std::string problem;
        // One bad entry costs only itself; the rest of the machine's file still applies.
        if (!Override(name, value, path, problem)) Log::Warning("settings: " + where + problem);
    }
}

// The one way for the later layers and Set() to change an entry. On failure the entry is untouched
// and the reason goes to `problem` for the caller to log.
bool Settings::Override(const std::string& name, const Json& value, const std::string& source, std::string& problem)
{
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        problem = "unknown setting \"" + name + "\" (content/settings.json names every setting)";
        return false;
    }
    if (!SameKind(it->second.value, value)) {
        // For a secret the message names only the expected kind, so a mistyped key does not reach
        // the log.
        problem = std::string("expected ") + KindName(it->second.value) + (IsSecret(name) ? "" : ", found " + (value.is_string() ? Shown(name, value) : JsonPreview(value)));
        return false;
    }
    // The content file's default fixes the kind: 1 given for a fractional setting stays a fraction.
    const Json& def = it->second.value;
    // A whole-number setting given 3.0 stores the integer 3, because GetInt would not read a
    // floating-point value.
    if (def.is_number_integer()) it->second.value = Json(value.is_number_integer() ? value.get<int64_t>() : int64_t(value.get<double>()));
    else if (def.is_number()) it->second.value = Json(value.get<double>());
    else it->second.value = value;
    it->second.source = source;
    Log::Info("[SETTINGS] " + name + " = " + Shown(name, it->second.value) + " (" + source + ")");
    return true;
}

void Settings::ApplyEnvironment()
{
    const std::string& prefix = environment_.prefix;
    // With an empty prefix, each variable of the environment that matches no setting would be
    // reported below.
    if (prefix.empty()) return;
    const auto& vars = environment_.variables;
    for (auto& [name, entry] : entries_) {
        std::string var = EnvironmentName(prefix, name);
        auto found = vars.find(var);
        if (found == vars.end()) continue;
        const char* text = found->second.c_str();
        Json value;
        if (!ParseEnvValue(entry.value, text, value)) {
            Log::Warning("settings: " + var + ": expected " + KindName(entry.value) +
                         (IsSecret(name) ? "" : ", found " + Shown(name, Json(std::string(text)))) + " (ignored)");
            continue;
        }
        std::string problem;
        if (!Override(name, value, "environment " + var, problem)) Log::Warning("settings: " + var + ": " + problem);
    }
    // A misspelt variable would otherwise be silently ignored.
    for (const auto& [var, text] : vars) {
        if (var.compare(0, prefix.size(), prefix) != 0) continue;
        bool known = false;
        for (auto& [name, entry] : entries_)
            if (EnvironmentName(prefix, name) == var) { known = true; break; }
        if (!known) Log::Warning("settings: " + var + " names no setting (ignored)");
    }
}

bool Settings::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

std::string Settings::GetString(std::string_view name, std::string_view fallback) const
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.value.is_string()) return std::string(fallback);
    return it->second.value.get<std::string>();
}

// A whole number outside the int range, such as 3000000000, gives the fallback instead of a
// wrapped value.
int Settings::GetInt(std::string_view name, int fallback) const
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.value.is_number_integer()) return fallback;
    int64_t v = it->second.value.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return fallback;
    return int(v);
}

float Settings::GetFloat(std::string_view name, float fallback) const { return float(GetDouble(name, fallback)); }

// Whole-number settings can be read here too, while GetInt refuses a fractional setting even when
// it holds 2.0.
double Settings::GetDouble(std::string_view name, double fallback) const
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.value.is_number()) return fallback;
    return it->second.value.get<double>();
}

bool Settings::GetBool(std::string_view name, bool fallback) const
{
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.value.is_boolean()) return fallback;
    return it->second.value.get<bool>();
}

// Makes the same checks as the later layers; the reason for a refusal goes to the log, not to the
// caller.
bool Settings::Set(std::string_view name, const Json& value, std::string_view source)
{
    std::string problem;
    if (Override(std::string(name), value, std::string(source), problem)) return true;
    Log::Warning("settings: " + std::string(name) + ": " + problem);
    return false;
}

std::string Settings::SourceOf(std::string_view name) const
{
    auto it = entries_.find(name);
    return it == entries_.end() ? std::string() : it->second.source;
}

} // namespace gh
