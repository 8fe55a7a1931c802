// A file written whole or not at all.
#include "whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WholeFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zor_whole_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Every name in the folder: nothing is left behind beside the target.
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }
  fs::path dir_;
};

TEST_F(WholeFile, WritesANewFileAndReplacesAnOldOne) {
  const fs::path target = dir_ / "out.h";
  zor_reflect::writeFileWhole(target, std::string("first\n\0x", 8));
  EXPECT_EQ(contents(target), std::string("first\n\0x", 8));
  zor_reflect::writeFileWhole(target, "second");
  EXPECT_EQ(contents(target), "second");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WholeFile, AFailureLeavesNothingAndTheOldFileAsItWas) {
  // The target is a folder: the rename fails after the text is written.
  fs::create_directories(dir_ / "taken" / "inside");
  EXPECT_THROW(zor_reflect::writeFileWhole(dir_ / "taken", "text"), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(dir_ / "taken" / "inside"));
  EXPECT_EQ(entries(), 1u);
  // A folder that does not exist: the message names the file.
  try {
    zor_reflect::writeFileWhole(dir_ / "missing" / "out.h", "text");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((fs::path("missing") / "out.h").u8string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
