#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace gh {
namespace {

using test::TempFolder;

// These names and types are what the other layers are held to in the tests below: a name that is
// not here counts as unknown. One number is whole and one is a fraction, so numeric reads can be
// tested both ways.
const char* kContent = R"({"format": 1, "settings": {
    "adProviderMode": "normal",
    "collectorAddress": "",
    "batchSize": 20,
    "volume": 0.5,
    "verbose": false,
    "attributionApiKey": "",
    "clientSecret": "",
    "sessionToken": ""}})";

// ASSERT_TRUE returns from this helper only. A failed write marks the test as failed, but the
// calling test runs on.
void Write(const std::string& path, const std::string& text)
{
    std::string error;
    ASSERT_TRUE(FileIO::WriteAtomic(path, text, error)) << error;
}

// Keeps the two folders apart, as the layers are. The constructor writes only the content file; a
// test that wants the machine's layer writes data / "settings.json" itself before constructing
// Settings.
struct SettingsFolders {
    TempFolder content, data;
    SettingsFolders(const std::string& contentText = kContent) { Write(content / "settings.json", contentText); }
};

TEST(Settings, TheGamesOwnSettingsFileLoads)
{
    World world;
    Settings& s = world.Sub<Settings>();
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s.GetString("adProviderMode"), "normal");
    // The fallback differs from the expected value, so a missing name would come back as "x" and
    // fail instead of passing unnoticed.
    EXPECT_EQ(s.GetString("analyticsCollectorAddress", "x"), "");
    EXPECT_EQ(s.GetString("remoteConfigAddress", "x"), "");
    EXPECT_TRUE(s.Has("attributionApiKey"));
    EXPECT_TRUE(s.Has("inWorldAdsApiKey"));
}

TEST(Settings, TypedReadsFollowTheDefaultsType)
{
    SettingsFolders f;
    Settings s(f.content.path(), "");
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s.GetInt("batchSize"), 20);
    EXPECT_EQ(s.GetFloat("batchSize"), 20.0f) << "a whole number reads as a float too";
    EXPECT_EQ(s.GetFloat("volume"), 0.5f);
    EXPECT_EQ(s.GetInt("volume", -1), -1) << "a fraction is not cut into a whole number";
    // The fallback is the opposite of the stored value, so false can only have come from the file.
    EXPECT_EQ(s.GetBool("verbose", true), false);
    // A value of another type is treated like a missing name: the number 20 is not turned into
    // text, the fallback comes back.
    EXPECT_EQ(s.GetString("batchSize", "fallback"), "fallback");
    EXPECT_EQ(s.GetString("nothing", "fallback"), "fallback");
    EXPECT_FALSE(s.Has("nothing"));
    EXPECT_EQ(s.SourceOf("volume"), "content");
}

TEST(Settings, EnvironmentNamesSplitCamelCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"analyticsCollectorAddress", "GRAVHAND_SETTING_ANALYTICS_COLLECTOR_ADDRESS"},
        {"adProviderMode", "GRAVHAND_SETTING_AD_PROVIDER_MODE"},
        {"batchSize", "GRAVHAND_SETTING_BATCH_SIZE"},
        {"level2Url", "GRAVHAND_SETTING_LEVEL2_URL"},
        {"HTTPTimeout", "GRAVHAND_SETTING_HTTPTIMEOUT"},
        {"dotted.name", "GRAVHAND_SETTING_DOTTED_NAME"},
    };
    for (auto& [name, var] : cases) EXPECT_EQ(Settings::EnvironmentName("GRAVHAND_SETTING_", name), var);
}

TEST(Settings, TheMachinesFileThenTheEnvironmentThenCodeOverride)
{
    SettingsFolders f;
    Write(f.data / "settings.json", R"({"format": 1, "settings": {"adProviderMode": "slow", "batchSize": 5, "volume": 1,
        "verbose": "yes", "mystery": 1}})");
    LogCapture log;
    Settings s(f.content.path(), f.data.path(),
               {"GRAVHAND_SETTING_", {{"GRAVHAND_SETTING_BATCH_SIZE", "7"}, {"GRAVHAND_SETTING_VOLUME", "loud"},
                                      {"GRAVHAND_SETTING_VERBOSE", "on"}, {"GRAVHAND_SETTING_MISSPELT", "1"}, {"OTHER_BATCH_SIZE", "9"}}});
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.GetString("adProviderMode"), "slow");
    EXPECT_EQ(s.SourceOf("adProviderMode"), f.data / "settings.json");
    EXPECT_EQ(s.GetInt("batchSize"), 7);
    EXPECT_EQ(s.SourceOf("batchSize"), "environment GRAVHAND_SETTING_BATCH_SIZE");
    EXPECT_EQ(s.GetFloat("volume"), 1.0f) << "the bad environment value is ignored, the file's stays";
    EXPECT_TRUE(s.GetBool("verbose"));
    const std::string file = f.data / "settings.json";
    for (const std::string& line : {
             "[SETTINGS] adProviderMode = \"slow\" (" + file + ")",
             "settings: " + file + ": /settings/verbose: expected true or false, found \"yes\"",
             "settings: " + file + ": /settings/mystery: unknown setting \"mystery\"",
             std::string("settings: GRAVHAND_SETTING_VOLUME: expected a number, found \"loud\" (ignored)"),
             std::string("settings: GRAVHAND_SETTING_MISSPELT names no setting (ignored)"),
             std::string("[SETTINGS] batchSize = 7 (environment GRAVHAND_SETTING_BATCH_SIZE)")})
        EXPECT_TRUE(log.Contains(line)) << line;

    EXPECT_TRUE(s.Set("adProviderMode", "fail", "command line"));
    EXPECT_EQ(s.GetString("adProviderMode"), "fail");
    EXPECT_FALSE(s.Set("adProviderMode", 3));
    EXPECT_FALSE(s.Set("unknownThing", "x"));
    EXPECT_EQ(s.GetString("adProviderMode"), "fail");
}

TEST(Settings, SecretsNeverReachTheLog)
{
    SettingsFolders f;
    const std::string secret = "S3CR3TVALUE0123456789ABCDEFGHIJK";
    Write(f.data / "settings.json", R"({"format": 1, "settings": {"attributionApiKey": ")" + secret + R"(", "clientSecret": 12345}})");
    LogCapture log;
    Settings s(f.content.path(), f.data.path(), {"GRAVHAND_SETTING_", {{"GRAVHAND_SETTING_SESSION_TOKEN", secret + "tok"}}});
    s.Set("clientSecret", secret + "code");
    s.Set("attributionApiKey", 99);
    EXPECT_EQ(s.GetString("attributionApiKey"), secret);
    EXPECT_EQ(s.GetString("sessionToken"), secret + "tok");
    EXPECT_EQ(s.GetString("clientSecret"), secret + "code");
    EXPECT_EQ(s.Printable("attributionApiKey"), "<hidden>");
    EXPECT_EQ(s.Printable("adProviderMode"), "\"normal\"");
    EXPECT_GE(log.lines().size(), 4u);
    EXPECT_TRUE(log.Contains("[SETTINGS] attributionApiKey = <hidden>"));
    EXPECT_TRUE(log.Contains("/settings/clientSecret: expected a string"));
    // The temporary folder's random name may hold any digits, so only what the line says besides the path counts.
    const std::string folder = f.data.path();
    for (auto& line : log.lines()) {
        std::string text = line.text;
        for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
        EXPECT_EQ(text.find(secret), std::string::npos) << line.text;
        EXPECT_EQ(text.find("12345"), std::string::npos) << line.text;
        EXPECT_EQ(text.find("99"), std::string::npos) << line.text;
    }
    // A password or key inside an address is no setting of its own, but is kept out of the log all the same.
    LogCapture addressLog;
    s.Set("collectorAddress", "http://u:PASS" + secret + "@host/collect?token=" + secret + "&apikey=" + secret);
    EXPECT_TRUE(addressLog.Contains("[SETTINGS] collectorAddress = \"http://host/collect?token=***&apikey=***\""));
    for (auto& line : addressLog.lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    for (const char* name : {"apiKey", "KEYSTORE", "clientSecret", "accessToken", "monkeys"}) EXPECT_TRUE(Settings::IsSecret(name)) << name;
    EXPECT_FALSE(Settings::IsSecret("adProviderMode"));
}

TEST(Settings, ABrokenContentFileIsRefusedWithWhereAndWhat)
{
    struct Case { const char* what; std::string text; std::string message; };
    // Positions are line and column, both from 1: in the syntax case the stray brace is the 20th
    // character of the second line. The list case leaves out the format and is faulted only for
    // its value, so a missing format is accepted.
    const Case cases[] = {
        {"syntax", "{\"format\": 1,\n \"settings\": {\"a\": }}", ":2:20: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"no settings", "{\"format\": 1}", ": /settings: expected an object of settings"},
        {"newer", "{\"format\": 3, \"settings\": {}}", ": /format: format 3 is newer than this game understands (1)"},
        {"list value", "{\"settings\": {\"a\": [1]}}", ": /settings/a: expected a string, number or true/false"},
        {"not an object", "7", ": expected a JSON object {\"format\": 1, \"settings\": {...}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsFolders f(c.text);
        LogCapture log;
        Settings s(f.content.path(), "");
        EXPECT_FALSE(s.ok());
        // The slash binds tighter than the plus: the path is joined first, then the message is
        // appended to it.
        EXPECT_EQ(s.error(), f.content / "settings.json" + c.message);
        EXPECT_TRUE(log.Contains(s.error()));
    }
    TempFolder empty;
    Settings missing(empty.path(), "");
    EXPECT_EQ(missing.error(), "cannot open " + empty.path() + "/settings.json: No such file or directory");
}

TEST(Settings, ABrokenMachineFileIsLeftOut)
{
    // "{ not json" fails at column 4 because the n could still begin null and only the o rules
    // that out. In the last case 13 characters come before the brackets, so column 141 is the
    // 128th bracket, which with the outer object makes level 129.
    struct Case {
        std::string text, message;
    } cases[] = {
        {"{ not json", "settings.json:1:4: syntax error"},
        {"{\"settings\": {\"adProviderMode\": 1e400}}", "settings.json:1:33: number overflow parsing '1e400'"},
        {"{\"settings\": " + std::string(200000, '['), "settings.json:1:141: nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SettingsFolders f;
        Write(f.data / "settings.json", c.text);
        LogCapture log;
        Settings s(f.content.path(), f.data.path());
        // Unlike a broken content file, a broken machine file does not make Settings fail; the
        // content file's values stay in force.
        EXPECT_TRUE(s.ok());
        EXPECT_EQ(s.GetString("adProviderMode"), "normal");
        EXPECT_TRUE(log.Contains(f.data / c.message)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(log.Contains("(the file is ignored)"));
    }
}

} // namespace
} // namespace gh
