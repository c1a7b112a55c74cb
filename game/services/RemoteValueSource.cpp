/*
 * Collects remote values as text from a web answer and a local file, in whichever order they
 * arrive. Start sends the request and sets the time the file is due; Update reads the file once
 * that time has come. Both routes go through Parse and then Apply, which checks the values, merges
 * them into values_ and tells the listeners. A source that fails is logged and leaves the stored
 * values alone.
 */
#include "game/services/RemoteValueSource.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/WebRequests.h"
#include "engine/reflect/JsonReader.h"
#include "game/services/RemoteKeys.h"
#include <filesystem>

namespace gh::game {

RemoteValueSource::RemoteValueSource(WebRequests* web, Options options) : web_(web), options_(std::move(options)) {}

bool RemoteValueSource::Parse(const std::string& text, const std::string& source, std::map<std::string, std::string>& out,
                              std::string& error)
{
    Json doc;
    if (!ParseJson(text, source, doc, error)) return false;
    if (!doc.is_object()) {
        error = "expected an object of key: value";
        return false;
    }
    // Gathered apart from out, so a document rejected halfway leaves the caller's map untouched.
    // One null, array or nested object rejects the whole document.
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        // Every remote value is read as text.
        if (v.is_string()) values[it.key()] = v.get<std::string>();
        else if (v.is_boolean()) values[it.key()] = v.get<bool>() ? "true" : "false";
        else if (v.is_number_integer()) values[it.key()] = std::to_string(v.get<int64_t>());
        else if (v.is_number()) values[it.key()] = v.dump();
        else {
            error = "value of \"" + it.key() + "\" must be text, a number or true/false";
            return false;
        }
    }
    out = std::move(values);
    return true;
}

void RemoteValueSource::Start(double nowSeconds)
{
    if (started_) return;
    started_ = true;
    // Counted on the caller's clock: started at 10 with the default delay, the file is due at
    // 10.25. Update must be given the same clock.
    fileDueAt_ = nowSeconds + options_.fileDelaySeconds;
    fileDone_ = options_.filePath.empty();
    if (!options_.address.empty() && web_) {
        WebRequest req;
        req.url = options_.address;
        req.timeoutMs = options_.timeoutMs;
        req.maxResponseBytes = kMaxDocumentBytes;
        web_->Send(std::move(req), [this](const WebResponse& res) {
            if (!res.ok()) {
                Log::Warning("[REMOTE CONFIG] no values from the remote address: " + res.error);
                return;
            }
            std::map<std::string, std::string> incoming;
            std::string error;
            if (!Parse(res.text, "the answer", incoming, error)) {
                Log::Warning("[REMOTE CONFIG] the remote answer is ignored: " + error);
                return;
            }
            Apply(incoming, "the remote address");
        });
    }
}

void RemoteValueSource::Update(double nowSeconds)
{
    if (!started_ || fileDone_ || nowSeconds < fileDueAt_) return;
    // Set before the file is looked at, so it gets a single attempt; one that is missing or broken
    // now is not tried again.
    fileDone_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(options_.filePath, ec)) return;
    std::string text;
    std::map<std::string, std::string> incoming;
    std::string error;
    // Parse runs only if the read succeeded, so error holds the message of the step that failed.
    if (!ReadWholeFile(options_.filePath, text, error, kMaxDocumentBytes) || !Parse(text, options_.filePath, incoming, error)) {
        Log::Warning("[REMOTE CONFIG] " + options_.filePath + " is ignored: " + error);
        return;
    }
    Apply(incoming, options_.filePath);
}

void RemoteValueSource::Apply(std::map<std::string, std::string> incoming, const std::string& from)
{
    CheckRemoteValues(incoming, *options_.guard, from);
    // Merged key by key: a later arrival overwrites the keys it carries and leaves the others.
    // With a=1, b=2 stored, an arrival of b=3 gives a=1, b=3.
    for (auto& [k, v] : incoming) values_[k] = v;
    ready_ = true;
    Log::Debug("[REMOTE CONFIG] " + std::to_string(incoming.size()) + " values from " + from);
    // Comes last, so a listener that calls Get already sees the new values and a ready source.
    onUpdated.Invoke();
}

std::string RemoteValueSource::Get(const std::string& key, const std::string& fallback) const
{
    if (!ready_) return fallback;
    auto it = values_.find(key);
    // A key stored with empty text returns that empty text; the fallback is for missing keys.
    return it == values_.end() ? fallback : it->second;
}

} // namespace gh::game
