// Opens an address with the system's handler (a browser, a store). A headless world only records what
// it was asked to open, so tests and scripted runs can check it without leaving the game.
#pragma once
#include "engine/core/Subsystem.h"
#include <string>
#include <vector>

namespace gh {

class World;

class UrlOpener : public Subsystem {
public:
    explicit UrlOpener(World& world);

    // True when the system took the address (or, headless, when it was recorded).
    bool Open(const std::string& url);
    const std::vector<std::string>& opened() const { return opened_; }

private:
    bool headless_ = true;
    std::vector<std::string> opened_;
};

} // namespace gh
