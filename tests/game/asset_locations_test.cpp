/*
 * Checks where AssetLocations::Find looks for an assets folder, in which order, and what it
 * reports when none turns up. Each test lays out folders in a temporary tree, calls Find with an
 * executable path inside it, and compares the found folder and the list of searched ones. No file
 * is created at the executable path; the folders placed around it decide the answers.
 */
#include "scene_data/asset_locations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace unpark {
namespace {

namespace fs = std::filesystem;

class AssetLocationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and a random number keep test runs that share the temp directory out of each
    // other's trees.
    root_ = fs::temp_directory_path() / ("unpark_assets_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "prefix" / "bin");
  }
  void TearDown() override {
    std::error_code ignored;
    // This overload puts a failure in its argument instead of throwing, so a failed cleanup does
    // not fail the test.
    fs::remove_all(root_, ignored);
  }
  // An assets folder is one that holds the scene file.
  fs::path MakeAssets(const fs::path& dir) const {
    fs::create_directories(dir / "scene");
    std::ofstream(dir / "scene" / "scene.json") << "{}";
    return dir;
  }
  fs::path Executable() const { return root_ / "prefix" / "bin" / "unpark"; }

  fs::path root_;
};

TEST_F(AssetLocationsTest, PrefersTheInstalledLayoutThenBesideTheExecutableThenTheSourceTree) {
  const fs::path source = MakeAssets(root_ / "source" / "assets");
  // Folders are added from the least preferred to the most preferred and none is removed, so each
  // changed answer comes from precedence alone.
  EXPECT_EQ(AssetLocations::Find(Executable(), source).found, source);
  const fs::path beside = MakeAssets(root_ / "prefix" / "bin" / "assets");
  EXPECT_EQ(AssetLocations::Find(Executable(), source).found, beside);
  const fs::path installed = MakeAssets(root_ / "prefix" / "share" / "unpark" / "assets");
  EXPECT_EQ(AssetLocations::Find(Executable(), source).found, installed);
}

TEST_F(AssetLocationsTest, AnOverrideIsTheOnlyPlaceLookedAtAndIsHandedOnEvenWhenEmpty) {
  MakeAssets(root_ / "prefix" / "share" / "unpark" / "assets");
  const fs::path mine = root_ / "mine";
  const AssetSearch search = AssetLocations::Find(Executable(), {}, mine);
  // The folder was never created and a complete installed one exists, yet the override is still
  // the answer.
  EXPECT_EQ(search.found, mine) << "the loader then names what is missing in it";
  EXPECT_EQ(search.searched, std::vector<fs::path>{mine});
}

TEST_F(AssetLocationsTest, WithNoAssetsAnywhereTheErrorNamesEveryFolderTried) {
  const fs::path source = root_ / "gone" / "assets";
  const AssetSearch search = AssetLocations::Find(Executable(), source);
  ASSERT_FALSE(search.found);
  ASSERT_EQ(search.searched.size(), 3u);
  const std::string error = search.Error();
  for (const fs::path& dir : search.searched)
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
  // The loop above only compares the error with the search's own list; this spells out one
  // expected path independently.
  EXPECT_NE(error.find((root_ / "prefix" / "share" / "unpark" / "assets").string()),
            std::string::npos);
  EXPECT_NE(error.find("--assets"), std::string::npos);
}

}  // namespace
}  // namespace unpark
