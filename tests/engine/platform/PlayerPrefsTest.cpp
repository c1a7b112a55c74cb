/*
 * Follows saved preferences through their life: values are set in memory, written to prefs.json by
 * Save or at a normal exit, and read back by another PlayerPrefs on the same folder. Damaged or
 * newer files are planted to see that they are kept as a backup while play goes on with defaults
 * or with the entries that could be read. Saves that fail must leave the old file whole and the
 * new values in memory. A LogCapture, made before the step under test, shows what was logged or
 * that nothing was.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <filesystem>
#include <limits>

namespace gh {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Returns the full paths of files whose names start with "prefs.json.", the kind and a dash. The
// order is whatever the folder listing gives, so callers expect exactly one.
std::vector<std::string> Backups(const std::string& folder, const std::string& kind)
{
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(std::string("prefs.json.") + kind + "-", 0) == 0) out.push_back(e.path().string());
    return out;
}

// A failed read marks the test as failed but still returns, so the caller's comparison runs as
// well.
std::string ReadSaved(const std::string& path)
{
    std::string text, error;
    EXPECT_TRUE(FileIO::Read(path, text, error)) << error;
    return text;
}

// ASSERT_TRUE returns from the function it stands in, so this helper must be void, and a failure
// here does not stop the calling test.
void WriteRaw(const std::string& path, const std::string& text)
{
    std::string error;
    ASSERT_TRUE(FileIO::WriteAtomic(path, text, error)) << error;
}

TEST(PlayerPrefs, EveryValueAndAnyBytesRoundTrip)
{
    TempFolder dir;
    // The explicit length of 8 keeps the zero byte and the three letters after it.
    const std::string nul("with\0nul", 8);
    // These bytes are not valid UTF-8, yet they must survive a text file both as a key and as a
    // value.
    const std::string notUtf8 = "\xff\xfe\x80 bytes";
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"skin", "skin_fire"},
        {"", "empty key"},
        {"quotes \"and\" \\backslashes\\", "value \"quoted\" \\ / \b\f\t"},
        {"multi\nline\r\nkey", "line one\nline two\n"},
        {"ユーザー名", "Grüße, 你好, 🙂"},
        {nul, nul},
        {notUtf8, notUtf8},
        {"emptyValue", ""},
    };
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"coins", 1234}, {"min", std::numeric_limits<int32_t>::min()}, {"max", std::numeric_limits<int32_t>::max()}, {"zero", 0}, {"neg", -1}};
    // The extremes include values for which JSON has no number, the infinities, and the smallest
    // float there is, which careless printing would turn into 0.
    const std::vector<std::pair<std::string, float>> floats = {
        {"unlockLevel", 0.334f}, {"third", 1.0f / 3.0f}, {"tiny", std::numeric_limits<float>::denorm_min()},
        {"big", std::numeric_limits<float>::max()}, {"lowest", std::numeric_limits<float>::lowest()},
        {"negZero", -0.0f}, {"inf", std::numeric_limits<float>::infinity()}, {"-inf", -std::numeric_limits<float>::infinity()}};
    {
        PlayerPrefs prefs(dir.path());
        for (auto& [k, v] : strings) prefs.SetString(k, v);
        for (auto& [k, v] : ints) prefs.SetInt(k, v);
        for (auto& [k, v] : floats) prefs.SetFloat(k, v);
        // Kept out of the table because NaN is not equal even to itself; it is checked with isnan
        // instead.
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(prefs.Save()) << prefs.lastError();
        EXPECT_FALSE(prefs.unsaved());
    }
    LogCapture log;
    PlayerPrefs back(dir.path());
    // The message reads the first line only when the check fails, and then there is one.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    for (auto& [k, v] : strings) {
        EXPECT_EQ(back.TypeOf(k), PlayerPrefs::Type::String) << k;
        EXPECT_EQ(back.GetString(k, "absent"), v) << k;
    }
    for (auto& [k, v] : ints) EXPECT_EQ(back.GetInt(k, 77), v) << k;
    for (auto& [k, v] : floats) {
        EXPECT_EQ(back.GetFloat(k, 77.0f), v) << k;
        // -0.0 compares equal to 0.0, so only the sign bit shows whether the minus was kept.
        EXPECT_EQ(std::signbit(back.GetFloat(k)), std::signbit(v)) << k;
    }
    EXPECT_TRUE(std::isnan(back.GetFloat("nan")));
    // The extra one is "nan". The total also shows that no two keys were merged and none was
    // added.
    EXPECT_EQ(back.Keys().size(), strings.size() + ints.size() + floats.size() + 1);
    EXPECT_FALSE(back.unsaved());
}

TEST(PlayerPrefs, MissingKeysAndTypeMismatchesGiveTheDefault)
{
    PlayerPrefs prefs(std::string{});
    prefs.SetInt("i", 7);
    prefs.SetFloat("f", 0.7f);
    prefs.SetString("s", "12");
    // A row gives what each getter should return for one key: the stored value from the getter of
    // its own type, the passed default from the others.
    struct Case { const char* key; int32_t asInt; float asFloat; const char* asString; bool has; };
    const Case cases[] = {
        {"absent", -5, -0.5f, "dflt", false},
        {"i", 7, -0.5f, "dflt", true},      // an integer is not read as a float ...
        {"f", -5, 0.7f, "dflt", true},      // ... a float is not rounded into an integer ...
        {"s", -5, -0.5f, "12", true},       // ... and a string of digits stays a string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.GetInt(c.key, -5), c.asInt);
        EXPECT_EQ(prefs.GetFloat(c.key, -0.5f), c.asFloat);
        EXPECT_EQ(prefs.GetString(c.key, "dflt"), c.asString);
        EXPECT_EQ(prefs.HasKey(c.key), c.has);
    }
    EXPECT_EQ(prefs.GetInt("absent"), 0);
    EXPECT_EQ(prefs.GetFloat("absent"), 0.0f);
    EXPECT_EQ(prefs.GetString("absent"), "");
    // Setting another type replaces the value and its type.
    prefs.SetString("i", "now text");
    EXPECT_EQ(prefs.TypeOf("i"), PlayerPrefs::Type::String);
    // The old 7 must not shine through once the key holds text, so the default of -1 comes back.
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    // A key that exists with the value 0 is still present (an owned skin stores 1, but any value counts).
    prefs.SetInt("skin_zero", 0);
    EXPECT_TRUE(prefs.HasKey("skin_zero"));
}

TEST(PlayerPrefs, DeletesReachTheFileOnlyOnSave)
{
    TempFolder dir;
    {
        PlayerPrefs prefs(dir.path());
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.SetInt("c", 3);
        ASSERT_TRUE(prefs.Save());
        prefs.DeleteKey("b");
        // Deleting a key that was never set is allowed and does not hinder the save.
        prefs.DeleteKey("never there");
        EXPECT_FALSE(prefs.HasKey("b"));
        // Not flushed yet: another reader still sees the saved state.
        EXPECT_TRUE(PlayerPrefs(dir.path()).HasKey("b"));
        ASSERT_TRUE(prefs.Save());
    }
    {
        PlayerPrefs prefs(dir.path());
        EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"a", "c"}));
        prefs.DeleteAll();
        EXPECT_TRUE(prefs.Keys().empty());
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_TRUE(PlayerPrefs(dir.path()).Keys().empty());
}

TEST(PlayerPrefs, ANormalExitWritesUnsavedChanges)
{
    TempFolder dir;
    {
        // The world's scope stands for one run of the game: leaving it takes the preferences down,
        // and that writes them. The check inside the scope shows that setting a value alone writes
        // nothing.
        World world(WorldOptions{.dataDir = dir.path()});
        PlayerPrefs& prefs = world.Sub<PlayerPrefs>();
        EXPECT_EQ(prefs.filePath(), dir / "prefs.json");
        prefs.SetInt("coins", 250);
        EXPECT_FALSE(FileIO::Exists(dir / "prefs.json"));
    }
    EXPECT_EQ(PlayerPrefs(dir.path()).GetInt("coins"), 250);
}

TEST(PlayerPrefs, AWorldWithoutAFolderKeepsValuesInMemory)
{
    World world;
    PlayerPrefs& prefs = world.Sub<PlayerPrefs>();
    EXPECT_FALSE(prefs.persistent());
    prefs.SetString("levelGroup", "LevelGroupA");
    // Saving without a folder counts as success, so callers need no special case for a world that
    // lives in memory.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.GetString("levelGroup"), "LevelGroupA");
    // The world hands out the same object each time, so values set through one reference are seen
    // through the next.
    EXPECT_EQ(&world.Sub<PlayerPrefs>(), &prefs);
}

TEST(PlayerPrefs, AnUnreadableFileIsKeptAsideAndPlayStartsFromDefaults)
{
    struct Case { const char* what; std::string text; };
    // The last two rows are well-formed JSON and are refused for other reasons: 100000 nested
    // lists are too deep, and padding with kMaxFileBytes spaces pushes the file over the cap. The
    // binary row needs its length of 4, or it would end at its first byte.
    const Case cases[] = {
        {"garbage", "this is not json at all"},
        {"cut short", "{\n \"format\": 1,\n \"entries\": [\n  {\"key\":\"coins\",\"int\":5},\n  {\"key\":\"sk"},
        {"empty", ""},
        {"not an object", "[1, 2, 3]"},
        {"no format", "{\"entries\": []}"},
        {"entries not a list", "{\"format\": 1, \"entries\": {\"coins\": 5}}"},
        {"binary", std::string("\x00\x01\x02\xff", 4)},
        {"number beyond a double", R"({"format": 1, "entries": [{"key": "coins", "int": 1e400}]})"},
        {"nested too deep", "{\"format\": 1, \"entries\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"over the size cap", "{\"format\": 1, \"entries\": [" + std::string(PlayerPrefs::kMaxFileBytes, ' ') + "]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        WriteRaw(dir / "prefs.json", c.text);
        LogCapture log;
        PlayerPrefs prefs(dir.path());
        EXPECT_TRUE(prefs.Keys().empty());
        auto backups = Backups(dir.path(), "corrupt");
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(prefs.backupPath(), backups[0]);
        EXPECT_EQ(ReadSaved(backups[0]), c.text) << "the backup holds the file exactly as it was";
        // One error line for the whole file, not one for each problem found.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("prefs.json cannot be read in full; it is kept as " + backups[0] + "; starting from defaults"))
            << log.lines()[0].text;
        // Play goes on and saves a sound file again.
        prefs.SetInt("coins", 9);
        ASSERT_TRUE(prefs.Save());
        // A second capture, so the error logged above does not count against the newly saved file.
        LogCapture quiet;
        EXPECT_EQ(PlayerPrefs(dir.path()).GetInt("coins"), 9);
        EXPECT_TRUE(quiet.lines().empty());
    }
}

TEST(PlayerPrefs, APipeInPlaceOfTheFileIsKeptAsideWithoutBlocking)
{
    TempFolder dir;
    // Opening a pipe for reading normally waits for a writer. There is none here, so a loader that
    // simply opened the path would hang in the constructor.
    ASSERT_EQ(mkfifo((dir / "prefs.json").c_str(), 0600), 0);
    LogCapture log;
    PlayerPrefs prefs(dir.path());
    EXPECT_TRUE(log.Contains("prefs.json: not a regular file")) << (log.lines().empty() ? "" : log.lines()[0].text);
    // The pipe itself was moved aside, which frees the name for the regular file that Save makes.
    ASSERT_EQ(Backups(dir.path(), "corrupt").size(), 1u);
    prefs.SetInt("coins", 3);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(PlayerPrefs(dir.path()).GetInt("coins"), 3);
}

TEST(PlayerPrefs, BadEntriesAreSkippedAndTheRestIsKept)
{
    TempFolder dir;
    // Entries count from 0. Number 1 is beyond 32 bits (the largest is 2147483647), 3 has no
    // value, 4 has no key and 6 holds text as a float. That leaves 0, 2 and 5.
    const std::string text = R"({"format": 1, "entries": [
        {"key": "coins", "int": 120},
        {"key": "huge", "int": 99999999999},
        {"key": "skin", "string": "skin_fire"},
        {"key": "novalue"},
        {"int": 3},
        {"key": "unlockLevel", "float": 2.5},
        {"key": "oddFloat", "float": "lots"}]})";
    WriteRaw(dir / "prefs.json", text);
    LogCapture log;
    {
        PlayerPrefs prefs(dir.path());
        EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"coins", "skin", "unlockLevel"}));
        EXPECT_EQ(prefs.GetInt("coins"), 120);
        EXPECT_EQ(prefs.GetFloat("unlockLevel"), 2.5f);
        EXPECT_TRUE(prefs.unsaved()) << "what was read is written back even if nothing changes";
        // All four problems are gathered in one line, each with the path of its entry.
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find("going on with the 3 entries that could be read"), std::string::npos) << line;
        for (const char* part : {"/entries/1: \"int\" must be a 32-bit whole number", "/entries/3: entry \"novalue\" has no int",
                                 "/entries/4: expected {\"key\"", "/entries/6: \"float\" must be a number"})
            EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
        auto backups = Backups(dir.path(), "corrupt");
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(ReadSaved(backups[0]), text);
    }
    // Save was not called above: the preferences wrote the three good entries as they went out of
    // scope.
    EXPECT_EQ(PlayerPrefs(dir.path()).Keys().size(), 3u);
}

TEST(PlayerPrefs, AFileOfANewerFormatIsKeptAside)
{
    TempFolder dir;
    // The entry itself would be readable, but the higher format number alone keeps it from being
    // used. The backup is marked "newer" rather than "corrupt".
    const std::string text = R"({"format": 2, "entries": [{"key": "coins", "int": 5}]})";
    WriteRaw(dir / "prefs.json", text);
    LogCapture log;
    PlayerPrefs prefs(dir.path());
    EXPECT_FALSE(prefs.HasKey("coins"));
    auto backups = Backups(dir.path(), "newer");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(ReadSaved(backups[0]), text);
    EXPECT_TRUE(log.Contains("format 2 is newer than this game understands (1)"));
}

TEST(PlayerPrefs, AWriteFailureIsLoggedAndPlayGoesOnInMemory)
{
    TempFolder dir;
    {
        PlayerPrefs prefs(dir.path());
        prefs.SetInt("coins", 10);
        ASSERT_TRUE(prefs.Save());
    }
    // Loaded while the way is still clear, so it holds the saved 10 before the obstacle appears.
    PlayerPrefs prefs(dir.path());
    // A folder where the temporary file must go makes every write fail, even for the super-user.
    fs::create_directory(dir / "prefs.json.tmp");
    prefs.SetInt("coins", 20);
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    // A failed save keeps the changes marked as unsaved, so a later save still has something to
    // write.
    EXPECT_TRUE(prefs.unsaved());
    EXPECT_EQ(prefs.GetInt("coins"), 20);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("preferences not saved: cannot create " + dir.path() + "/prefs.json.tmp: Is a directory; play goes on with the values in memory"))
        << log.lines()[0].text;
    EXPECT_EQ(PlayerPrefs(dir.path()).GetInt("coins"), 10) << "the old file is untouched";
    // Once the obstacle is gone the next save lands.
    fs::remove(dir / "prefs.json.tmp");
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(PlayerPrefs(dir.path()).GetInt("coins"), 20);
}

TEST(PlayerPrefs, AFullDiskLeavesTheOldFileWhole)
{
    TempFolder dir;
    // 2000 bytes fit under the limit of 4096 set below, while the 20000 of the second value do
    // not.
    const std::string small(2000, 's');
    {
        PlayerPrefs prefs(dir.path());
        prefs.SetString("blob", small);
        ASSERT_TRUE(prefs.Save());
    }
    // A file size limit fails writes the way a full disk does (the signal it raises is ignored).
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process. Ignored, the write returns an error that Save can
    // report. The old handler is kept so it can be put back.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise it again
    // afterwards.
    tight.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    PlayerPrefs prefs(dir.path());
    prefs.SetString("blob", std::string(20000, 'b'));
    LogCapture log;
    bool saved = prefs.Save();
    // The limit applies to the whole process, so it is lifted before any check runs. The signal's
    // handler comes back after that, when no write can raise it any more.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains("preferences not saved: cannot write " + dir.path() + "/prefs.json.tmp: File too large")) << prefs.lastError();
    EXPECT_FALSE(FileIO::Exists(dir / "prefs.json.tmp")) << "the partial file is removed";
    // The failure hit the temporary file, so a fresh reader still finds the first value.
    EXPECT_EQ(PlayerPrefs(dir.path()).GetString("blob"), small);
    EXPECT_EQ(prefs.GetString("blob").size(), 20000u) << "play goes on with the value in memory";
    EXPECT_TRUE(prefs.Save()) << "and it lands once there is room";
    EXPECT_EQ(PlayerPrefs(dir.path()).GetString("blob").size(), 20000u);
}

TEST(PlayerPrefs, AReadOnlyFolderFailsTheSave)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user (the folder-in-the-way case covers it)";
    TempFolder dir;
    PlayerPrefs prefs(dir.path());
    prefs.SetInt("coins", 3);
    // Without write permission no temporary file can be created in the folder. Read and execute
    // stay, so it can still be listed and entered.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains("Permission denied")) << prefs.lastError();
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_TRUE(prefs.Save());
}

TEST(PlayerPrefs, AFolderThatCannotBeMadeFailsTheSave)
{
    TempFolder dir;
    WriteRaw(dir / "file", "in the way");
    // "file" is a plain file, so no folder can be made below it, whoever runs the test.
    // Construction goes through; the trouble shows only when saving.
    PlayerPrefs prefs(dir / "file/sub");
    prefs.SetInt("coins", 1);
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains("preferences not saved: cannot create the folder " + dir.path() + "/file/sub")) << prefs.lastError();
}

TEST(PlayerPrefs, ATemporaryFileLeftByAnInterruptedSaveIsIgnored)
{
    TempFolder dir;
    {
        PlayerPrefs prefs(dir.path());
        prefs.SetInt("coins", 10);
        ASSERT_TRUE(prefs.Save());
    }
    // The leftover stops in the middle of a key, as an interrupted write would leave it. The
    // finished prefs.json must win, and the leftover is removed without a word in the log.
    WriteRaw(dir / "prefs.json.tmp", "{\"format\": 1, \"entries\": [{\"key\": \"coi");
    LogCapture log;
    PlayerPrefs prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("coins"), 10);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(FileIO::Exists(dir / "prefs.json.tmp"));
}

TEST(PlayerPrefs, TheFileIsSmallAndReadable)
{
    PlayerPrefs::Map values;
    // The index picks the type held: 0 is the whole number and 2 the string.
    values["coins"] = PlayerPrefs::Value(std::in_place_index<0>, 5);
    values["skin"] = PlayerPrefs::Value(std::in_place_index<2>, std::string("skin_fire"));
    // Members come out in alphabetical order, so "int" stands before "key" but "string" after it.
    // Each entry takes one line.
    EXPECT_EQ(PlayerPrefs::Serialize(values),
              "{\n \"format\": 1,\n \"entries\": [\n  {\"int\":5,\"key\":\"coins\"},\n  {\"key\":\"skin\",\"string\":\"skin_fire\"}\n ]\n}\n");
    // With no entries the list closes on the same line.
    EXPECT_EQ(PlayerPrefs::Serialize({}), "{\n \"format\": 1,\n \"entries\": []\n}\n");
}

} // namespace
} // namespace gh
