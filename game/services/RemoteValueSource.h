// Where the analytics service's remote values come from: a JSON file in the persistent folder and, when
// an address is set, an HTTP answer. Both arrive asynchronously; until one has arrived the values are
// not ready and every reader gets its default. A broken or slow answer changes nothing and is logged.
#pragma once
#include "engine/core/EventList.h"
#include "game/services/RemoteKeys.h"
#include <map>
#include <memory>
#include <string>

namespace gh {
class WebRequests;
}

namespace gh::game {

class RemoteValueSource {
public:
    struct Options {
        std::string filePath;          // e.g. <data>/remote_config.json; empty: none
        std::string address;           // http(s) address answering the same JSON; empty: none
        float fileDelaySeconds = 0.25f; // a local file still arrives "later", as a real service would
        long timeoutMs = 4000;
        // The values the game ships with, which stand in for a value that arrives malformed.
        std::shared_ptr<RemoteValueGuard> guard = std::make_shared<RemoteValueGuard>();
    };
    RemoteValueSource(WebRequests* web, Options options);

    // Starts reading; `nowSeconds` is the real clock.
    void Start(double nowSeconds);
    // Applies what has arrived. Call every frame.
    void Update(double nowSeconds);

    bool ready() const { return ready_; }
    // The value as text, or `fallback` while not ready or when the key is missing.
    std::string Get(const std::string& key, const std::string& fallback) const;
    const std::map<std::string, std::string>& values() const { return values_; }

    // Invoked each time new values have been applied.
    EventList<> onUpdated;

    // Parses {"key": "text" | number | bool, ...}; false with a message for anything else.
    // `source` names the document in messages.
    static bool Parse(const std::string& text, const std::string& source, std::map<std::string, std::string>& out, std::string& error);
    static constexpr size_t kMaxDocumentBytes = size_t(1) << 20;

private:
    void Apply(std::map<std::string, std::string> incoming, const std::string& from);

    WebRequests* web_;
    Options options_;
    bool started_ = false;
    bool fileDone_ = false;
    double fileDueAt_ = 0;
    bool ready_ = false;
    std::map<std::string, std::string> values_;
};

} // namespace gh::game
