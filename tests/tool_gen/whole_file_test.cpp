// A file written whole or not at all; through a link to its target; a
// device or FIFO written as it is; nothing left behind by a signal.
#include "whole_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#if !defined(_WIN32)
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <sys/wait.h>
#  include <unistd.h>
#endif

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

TEST_F(WholeFile, OneAtATime) {
  zor_reflect::WholeFile first(dir_ / "first.h");
  EXPECT_THROW(zor_reflect::WholeFile(dir_ / "second.h"), std::logic_error);
  first.write("one");
  first.commit();
  EXPECT_EQ(contents(dir_ / "first.h"), "one");
  // The slot is free again.
  zor_reflect::writeFileWhole(dir_ / "second.h", "two");
  EXPECT_EQ(contents(dir_ / "second.h"), "two");
}

#if !defined(_WIN32)

mode_t modeOf(const fs::path& p) {
  struct stat status {};
  return lstat(p.c_str(), &status) == 0 ? status.st_mode : 0;
}

TEST_F(WholeFile, AReplacedFileKeepsItsPermissions) {
  const fs::path target = dir_ / "out.h";
  zor_reflect::writeFileWhole(target, "first");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  zor_reflect::writeFileWhole(target, "second");
  EXPECT_EQ(contents(target), "second");
  EXPECT_EQ(modeOf(target) & 07777, 0640u);
}

// A link stays a link: the file at the end of its chain gets the text, and a
// link that leads nowhere yet gets its file made.
TEST_F(WholeFile, WritesThroughLinksToTheirFile) {
  fs::create_directories(dir_ / "real");
  zor_reflect::writeFileWhole(dir_ / "real" / "out.h", "old");
  fs::create_symlink("real/out.h", dir_ / "link.h");
  fs::create_symlink("link.h", dir_ / "link2.h");
  fs::create_symlink(dir_ / "real" / "new.h", dir_ / "dangling.h");
  struct Case {
    const char* link;
    const char* file;
  } cases[] = {{"link.h", "real/out.h"}, {"link2.h", "real/out.h"}, {"dangling.h", "real/new.h"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    zor_reflect::writeFileWhole(dir_ / c.link, std::string("through ") + c.link);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / c.link)));
    EXPECT_EQ(contents(dir_ / c.file), std::string("through ") + c.link);
  }
  EXPECT_EQ(entries(), 4u);
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator())), 2u);
}

// A FIFO is written into, not replaced: its reader gets the text.
TEST_F(WholeFile, WritesAFifoAsItIs) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened for reading first, so that the writer does not wait; the text fits
  // in the pipe's buffer.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  zor_reflect::writeFileWhole(fifo, "through the pipe");
  char buffer[64] = {};
  const ssize_t got = read(reader, buffer, sizeof buffer);
  close(reader);
  EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
  EXPECT_EQ(entries(), 1u);
}

// A device is written as it is: a failed write is an error, and the device
// stays a device.
TEST_F(WholeFile, WritesADeviceAsItIs) {
  zor_reflect::writeFileWhole("/dev/null", "nothing");
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
  try {
    zor_reflect::writeFileWhole("/dev/full", "more than there is room for");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), std::string("cannot write /dev/full: ") + std::strerror(ENOSPC));
  }
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
  EXPECT_THROW(zor_reflect::writeFileWhole(dir_, "text"), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(dir_));
}

// A signal that ends the process while the file is written leaves the old
// file as it was and no temporary file beside it, and still ends the process;
// a signal the process ignores stays ignored. Each case in a child process.
TEST_F(WholeFile, ASignalLeavesNothingBehind) {
  struct Case {
    int signal;
    bool ignored;
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  const fs::path target = dir_ / "out.h";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : ""));
    zor_reflect::writeFileWhole(target, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.ignored) std::signal(c.signal, SIG_IGN);
      zor_reflect::WholeFile file(target);
      file.write("half of the ");
      raise(c.signal);
      file.write("text");
      file.commit();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(contents(target), "half of the text");
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
      EXPECT_EQ(contents(target), "old");
    }
    EXPECT_EQ(entries(), 1u);
  }
}

// The handlers a process had before (the Java VM's) are its own again
// once the file is written.
void noteSignal(int) {}

TEST_F(WholeFile, GivesTheSignalsBackAfterwards) {
  struct sigaction mine {};
  mine.sa_handler = noteSignal;
  sigemptyset(&mine.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGTERM, &mine, &before), 0);
  zor_reflect::writeFileWhole(dir_ / "out.h", "text");
  EXPECT_THROW(zor_reflect::writeFileWhole(dir_ / "missing" / "out.h", "text"), std::runtime_error);
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGTERM, &before, &after), 0);
  EXPECT_EQ(after.sa_handler, &noteSignal);
}

#endif

}  // namespace
