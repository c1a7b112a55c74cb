/*
 * Checks file access at two levels: FileIO works on whole paths, while the Files part of a world
 * resolves names inside that world's data folder, or refuses when it has none. Failures come back
 * as false with an error text, whose exact wording is checked.
 */
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <filesystem>

namespace gh {
namespace {

using test::TempFolder;

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile)
{
    TempFolder dir;
    std::string error, text;
    const std::string path = dir / "a.txt";
    ASSERT_TRUE(FileIO::WriteAtomic(path, "first version, rather long", error)) << error;
    // The length is given because a plain literal would end at the zero byte. The text is also
    // shorter than the first one, so a leftover tail would show.
    ASSERT_TRUE(FileIO::WriteAtomic(path, std::string("new\0bytes", 9), error)) << error;
    ASSERT_TRUE(FileIO::Read(path, text, error)) << error;
    EXPECT_EQ(text, std::string("new\0bytes", 9));
    EXPECT_FALSE(FileIO::Exists(FileIO::TempPathFor(path)));
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().string(), path);

    EXPECT_FALSE(FileIO::WriteAtomic(dir / "missing/a.txt", "x", error));
    EXPECT_EQ(error, "cannot create " + dir.path() + "/missing/a.txt.tmp: No such file or directory");
    EXPECT_FALSE(FileIO::Read(dir / "nothing", text, error));
    EXPECT_EQ(error, "cannot open " + dir.path() + "/nothing: No such file or directory");
}

TEST(Files, JoinKeepsOneSlash)
{
    EXPECT_EQ(FileIO::Join("a", "b"), "a/b");
    EXPECT_EQ(FileIO::Join("a/", "b"), "a/b");
    // An empty folder adds no slash, which would turn a relative name into an absolute path.
    EXPECT_EQ(FileIO::Join("", "b"), "b");
}

TEST(Files, ThePersistentFolderIsMadeOnFirstWrite)
{
    TempFolder dir;
    World world(WorldOptions{.dataDir = dir / "data"});
    Files& files = world.Sub<Files>();
    EXPECT_TRUE(files.available());
    EXPECT_EQ(files.PathOf("crosspromo.json"), dir / "data/crosspromo.json");
    std::string error, text;
    // The name has a folder of its own, so both "data" and "Temp" inside it have to be made.
    ASSERT_TRUE(files.WriteText("Temp/input.json", "{}\n", error)) << error;
    EXPECT_TRUE(files.Exists("Temp/input.json"));
    ASSERT_TRUE(files.ReadText("Temp/input.json", text, error)) << error;
    EXPECT_EQ(text, "{}\n");
}

TEST(Files, AWorldWithoutAFolderRefusesWritesWithAReason)
{
    World world;
    Files& files = world.Sub<Files>();
    EXPECT_FALSE(files.available());
    EXPECT_EQ(files.PathOf("x"), "");
    std::string error, text;
    EXPECT_FALSE(files.WriteText("x", "y", error));
    EXPECT_EQ(error, "no persistent folder (this world keeps everything in memory)");
    EXPECT_FALSE(files.ReadText("x", text, error));
    EXPECT_FALSE(files.Exists("x"));
}

} // namespace
} // namespace gh
