// Types come into the registry only through the start-up calls (RegisterEngineTypes,
// RegisterGameTypes, RegisterSampleScenes), each folder listing its own. A type left out of its
// folder's list is unknown to every template that names it: this reads the content and the sources
// and names what is missing.
#include "engine/EngineTypes.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameTypes.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace gh {
namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// name -> the first file that names it
std::map<std::string, std::string> Matches(const std::string& folder, const std::set<std::string>& extensions, const std::regex& re)
{
    std::map<std::string, std::string> out;
    fs::path root = fs::path(GRAVHAND_SOURCE_DIR);
    for (auto& e : fs::recursive_directory_iterator(root / folder)) {
        if (!e.is_regular_file() || !extensions.count(e.path().extension().string())) continue;
        std::string text = ReadAll(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
            out.emplace((*it)[1].str(), fs::relative(e.path(), root).string());
    }
    return out;
}

TEST(Registration, EveryTypeTheContentNamesIsRegistered)
{
    auto named = Matches("content", {".json"}, std::regex(R"re("type"\s*:\s*"([A-Za-z_][A-Za-z0-9_]*)")re"));
    ASSERT_GT(named.size(), 50u) << "the content was not found under " << GRAVHAND_SOURCE_DIR;
    for (auto& [type, file] : named)
        EXPECT_NE(TypeRegistry::Find(type), nullptr) << file << " names the type \"" << type << "\", which no start-up "
                                                     << "registration adds: list it in its folder's <Folder>Types.cpp";
}

TEST(Registration, EveryReflectedTypeInTheSourcesIsRegistered)
{
    std::regex reflected(R"((?:^|\n)\s*GH_REFLECT(?:_DERIVED)?\((\w+))");
    size_t count = 0;
    for (const char* folder : {"engine", "game", "samples"})
        for (auto& [type, file] : Matches(folder, {".cpp"}, reflected)) {
            ++count;
            EXPECT_NE(TypeRegistry::Find(type), nullptr) << file << " reflects " << type << ", but no start-up registration "
                                                         << "adds it: list it in its folder's <Folder>Types.cpp";
        }
    EXPECT_GT(count, 200u);
}

TEST(Registration, RegisteringAgainChangesNothing)
{
    const TypeInfo* before = TypeRegistry::Find("Rigidbody");
    ASSERT_NE(before, nullptr);
    size_t types = TypeRegistry::All().size();
    RegisterEngineTypes();
    RegisterGameTypes();
    EXPECT_EQ(TypeRegistry::All().size(), types);
    EXPECT_EQ(TypeRegistry::Find("Rigidbody"), before);
}

} // namespace
} // namespace gh
