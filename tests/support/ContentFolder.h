// A content folder made for one test: write scene, template and asset files into it, then build a world
// on it.
#pragma once
#include "support/TempFolder.h"
#include <filesystem>
#include <fstream>
#include <string>

namespace gh::test {

class ContentFolder {
public:
    // `relative` like "scenes/Level.json".
    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::path p = std::filesystem::path(dir_.path()) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }

private:
    TempFolder dir_;
};

} // namespace gh::test
