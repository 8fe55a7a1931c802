// The Linux platform for real: a registry file, directories and files in a
// temporary folder, and the path of this test program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/Common/Code/LoadZorLibrary.h"
#include "bridge/Common/Code/detail/platform.h"

namespace {

namespace fs = std::filesystem;
using zor_ebutil_detail::nativePlatform;

// Runs the library lookup and the Linux platform operations against actual files. In the fixture,
// a test gets a temporary folder and an environment variable naming a registry file in it; it
// writes that file and the directories it needs, calls lookUp, and compares the return value and
// the text left in dir_. The variable must be set before the lookup, which reads the file afresh
// at each call. The later tests call nativePlatform() directly and pin down sizes, terminating
// zeros and strict text conversion.
std::string executableDir() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// Escapes `text` for a string of the registry file.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The text a\b is written "a\\b"; without the extra backslash the reader would take the b as
    // escaped.
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

class LinuxPlatform : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zor_bridge_XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    root_ = pattern;
    registry_ = root_ + "/registry.reg";
    ASSERT_EQ(setenv("ZOR_EBUTIL_REGISTRY", registry_.c_str(), 1), 0);
  }
  void TearDown() override {
    unsetenv("ZOR_EBUTIL_REGISTRY");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Replaces the whole file. vybValues must be complete lines with their newlines, while
  // installDir is plain text that is quoted here; when it is empty, the installation key is left
  // out rather than written blank.
  void writeRegistry(const std::string& vybValues, const std::string& installDir = "") {
    std::ofstream out(registry_, std::ios::binary | std::ios::trunc);
    out << "Windows Registry Editor Version 5.00\n\n"
        << "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n"
        << vybValues;
    if (!installDir.empty()) {
      out << "\n[HKEY_LOCAL_MACHINE\\Software\\Talvox\\ZOR\\6.4]\n"
          << "\"InstallDir\"=" << quoted(installDir) << "\n";
    }
  }
  std::string makeDir(const std::string& relative) {
    const std::string path = root_ + "/" + relative;
    fs::create_directories(path);
    return path;
  }
  std::string makeFile(const std::string& relative) {
    const std::string path = root_ + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
    return path;
  }

  // The lookup into a 260-byte buffer marked beforehand.
  int lookUp(const char* valueName, const char* libraryFile) {
    // The buffer has 261 bytes but the lookup is told 260; the last byte stays zero, so dir_ can
    // be read as a string even if nothing terminates it. The marks let dirUntouched tell an
    // unwritten buffer from a written one.
    std::memset(dir_, '#', sizeof dir_);
    dir_[sizeof dir_ - 1] = '\0';
    return ZOR_EBUTIL_GetZORBinDir(dir_, 260, valueName, libraryFile);
  }
  std::string dir() const { return dir_; }
  bool dirUntouched() const { return std::string(dir_) == std::string(sizeof dir_ - 1, '#'); }

  std::string root_;
  std::string registry_;
  char dir_[261];
};

TEST_F(LinuxPlatform, DefaultLookupIsConfirmedInTheRegistryDirectory) {
  const std::string prod = makeDir("prod");
  makeFile("prod/zor.dll");
  writeRegistry("\"ZorDir\"=" + quoted(prod) + "\n");
  EXPECT_EQ(lookUp(nullptr, nullptr), 1);
  EXPECT_EQ(dir(), prod + "/");
}

TEST_F(LinuxPlatform, RegistryStringsTakeEscapedBackslashesAndQuotes) {
  const std::string odd = makeDir("we\"ird\\dir");
  makeFile("we\"ird\\dir/zor.dll");
  // The value name is in lower case here and ZorDir elsewhere, and both are found. On Linux the
  // backslash is an ordinary character, so this is one folder name.
  writeRegistry("\"zordir\"=" + quoted(odd) + "\n");
  EXPECT_EQ(lookUp(nullptr, nullptr), 1);
  EXPECT_EQ(dir(), odd + "/");
}

TEST_F(LinuxPlatform, TheExecutablesDirectoryIsTheSecondSource) {
  // This test program exists in its own directory.
  const std::string exe = fs::read_symlink("/proc/self/exe").filename().string();
  // No registry file exists in this test, so the hit has to come from the program's own directory.
  EXPECT_EQ(lookUp("Missing", exe.c_str()), 1);
  EXPECT_EQ(dir(), executableDir() + "/");
}

TEST_F(LinuxPlatform, UnconfirmedDefaultLookupLeavesTheExecutablesDirectory) {
  // prod exists but holds no zor.dll, so nothing confirms it. The result is 0 and the program's
  // directory without a final slash, unlike the confirmed cases. The test needs a build folder
  // that has no zor.dll.
  writeRegistry("\"ZorDir\"=" + quoted(makeDir("prod")) + "\n");
  EXPECT_EQ(lookUp(nullptr, nullptr), 0);
  EXPECT_EQ(dir(), executableDir());
}

TEST_F(LinuxPlatform, TheInstallationsLayoutsUseSlashes) {
  struct {
    const char* installDir;  // below the temporary folder
    const char* marker;
    const char* bin;
  } cases[] = {
      {"apps", "apps/ZOR64/bin/bin.x86_64/zorde.exe", "apps/ZOR64/bin/bin.x86_64/"},
      {"apps/", "apps/ZOR64/bin/bin.x86_64/zorde.exe", "apps/ZOR64/bin/bin.x86_64/"},
      {"kw", "kw/ZOR64KW/bin/bin.x86_64/zorde.exe", "kw/ZOR64KW/bin/bin.x86_64/"},
  };
  for (const auto& c : cases) {
    makeFile(c.marker);
    writeRegistry("", root_ + "/" + c.installDir);
    // zorde.exe is enough to choose a layout, but zor.dll is absent, so the directory is filled in
    // while the result stays 0. For "apps" and "apps/" the path comes out the same, with one
    // slash.
    EXPECT_EQ(lookUp("Missing", nullptr), 0);
    EXPECT_EQ(dir(), root_ + "/" + c.bin) << c.installDir;
  }
}

// An executable whose path is longer than Windows' 260 bytes still has a
// directory on Linux, and the lookup goes on past it to the registered
// installation. This program runs a copy of itself from a deep folder; the
// copy runs only the test below it.
TEST_F(LinuxPlatform, AnExecutableWithALongPathStillReachesTheInstallation) {
  makeFile("apps/ZOR64/bin/bin.x86_64/zorde.exe");
  makeFile("apps/ZOR64/bin/bin.x86_64/zor.dll");
  writeRegistry("", root_ + "/apps");
  std::string deep = "deep";
  // The path is made of many short parts because one file name is limited to 255 bytes; the whole
  // passes 400 characters, well over 260.
  for (int i = 0; deep.size() < 400; ++i) deep += "/folder_of_a_long_path_" + std::to_string(i);
  const std::string exe = makeDir(deep) + "/lookup";
  ASSERT_GT(exe.size(), 400u);
  std::error_code failed;
  // A symbolic link would not do, since /proc/self/exe names its target. If the hard link fails
  // the file is copied, and copy_file resets the same error code, so the assertion judges the last
  // attempt.
  fs::create_hard_link("/proc/self/exe", exe, failed);
  if (failed) fs::copy_file(fs::read_symlink("/proc/self/exe"), exe, failed);
  ASSERT_FALSE(failed) << failed.message();
  // The registry file goes under another name because the child's SetUp overwrites
  // ZOR_EBUTIL_REGISTRY. The quotes keep the shell from splitting the paths.
  const std::string command = "ZORTEST_PARENT_REGISTRY='" + registry_ +
                              "' ZORTEST_EXPECTED_BIN_DIR='" + root_ +
                              "/apps/ZOR64/bin/bin.x86_64/' '" + exe +
                              "' --gtest_filter=LinuxPlatform.LongPathChild > '" + root_ +
                              "/child.out' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(root_ + "/child.out");
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << output;
  // A skipped child exits with 0 too, so the output must also say that one test passed.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// Run only as the copy above: the lookup from the deep folder, with the
// registry file and installation the parent prepared.
TEST_F(LinuxPlatform, LongPathChild) {
  const char* expected = std::getenv("ZORTEST_EXPECTED_BIN_DIR");
  if (expected == nullptr) GTEST_SKIP() << "run by AnExecutableWithALongPathStillReachesTheInstallation";
  ASSERT_GT(fs::read_symlink("/proc/self/exe").string().size(), 260u);
  // SetUp pointed the variable at this process's own empty folder; it has to go back to the
  // parent's file before the lookup.
  ASSERT_EQ(setenv("ZOR_EBUTIL_REGISTRY", std::getenv("ZORTEST_PARENT_REGISTRY"), 1), 0);
  EXPECT_EQ(lookUp(nullptr, nullptr), 1);
  EXPECT_EQ(dir(), expected);
}

TEST_F(LinuxPlatform, TheInstallationConfirmsWithTheLibraryFile) {
  makeFile("apps/ZOR64/bin/bin.x86_64/zorde.exe");
  makeFile("apps/ZOR64/bin/bin.x86_64/zor.dll");
  writeRegistry("", root_ + "/apps");
  EXPECT_EQ(lookUp(nullptr, nullptr), 1);
  EXPECT_EQ(dir(), root_ + "/apps/ZOR64/bin/bin.x86_64/");
}

TEST_F(LinuxPlatform, TheRegistryFileIsReadAtEveryLookup) {
  const std::string one = makeDir("one");
  const std::string two = makeDir("two");
  makeFile("one/zor.dll");
  makeFile("two/zor.dll");
  writeRegistry("\"ZorDir\"=" + quoted(one) + "\n");
  EXPECT_EQ(lookUp(nullptr, nullptr), 1);
  EXPECT_EQ(dir(), one + "/");
  writeRegistry("\"ZorDir\"=" + quoted(two) + "\n");
  EXPECT_EQ(lookUp(nullptr, nullptr), 1);
  EXPECT_EQ(dir(), two + "/");
}

TEST_F(LinuxPlatform, ARegistryFileThatCannotBeReadIsAnEmptyRegistry) {
  const std::string prod = makeDir("prod");
  const std::string value = "\"Custom\"=" + quoted(prod) + "\n";
  const std::string valid = "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n" + value;
  writeRegistry(value);
  // A control: Custom is read but prod has no zor.dll, so the program's directory is left in the
  // buffer. When the registry cannot be read the buffer stays unwritten, and that difference is
  // what the loop tests.
  ASSERT_EQ(lookUp("Custom", nullptr), 0);
  ASSERT_EQ(dir(), executableDir()) << "the valid file is read";

  struct {
    const char* what;
    std::string path;
  } unreadable[] = {
      {"missing", root_ + "/absent.reg"},
      {"a directory", makeDir("folder.reg")},
      {"a FIFO", root_ + "/fifo.reg"},
      {"larger than 1 MiB", root_ + "/large.reg"},
      {"without a header", root_ + "/noheader.reg"},
      {"unreadable", root_ + "/secret.reg"},
  };
  // Opening a FIFO to read normally waits for a writer, and none comes, so a plain open would hang
  // the test. The indexes here follow the order of the table.
  ASSERT_EQ(mkfifo(unreadable[2].path.c_str(), 0600), 0);
  // The content is valid up to the padding of 1048576 semicolons, so a reader that ignored the
  // size could still find Custom.
  std::ofstream(unreadable[3].path) << valid << std::string(1 << 20, ';') << "\n";
  std::ofstream(unreadable[4].path) << value;
  std::ofstream(unreadable[5].path) << valid;
  chmod(unreadable[5].path.c_str(), 0);
  const bool root = geteuid() == 0;  // root reads the file all the same
  for (const auto& u : unreadable) {
    if (root && std::string(u.what) == "unreadable") continue;
    setenv("ZOR_EBUTIL_REGISTRY", u.path.c_str(), 1);
    EXPECT_EQ(lookUp("Custom", nullptr), 0) << u.what;
    EXPECT_TRUE(dirUntouched()) << u.what << ": " << dir();
  }
}

TEST_F(LinuxPlatform, ALibraryFileNameBeyondPathMaxIsNotFound) {
  const std::string prod = makeDir("prod");
  writeRegistry("\"ZorDir\"=" + quoted(prod) + "\n");
  const std::string file(PATH_MAX, 'f');
  EXPECT_EQ(lookUp("ZorDir", file.c_str()), 0);
  EXPECT_EQ(dir(), executableDir());
}

// ---- the platform operations themselves ---------------------------------------

TEST(LinuxPlatformOperations, ExecutablePathIsTheRealOne) {
  char buffer[260];
  const std::string expected = fs::read_symlink("/proc/self/exe").string();
  ASSERT_LT(expected.size(), sizeof buffer);
  EXPECT_EQ(nativePlatform().executablePath(buffer, sizeof buffer),
            static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(buffer), expected);
  // A path that does not fit is not had at all, rather than cut.
  char small[8];
  EXPECT_EQ(nativePlatform().executablePath(small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  const int exact = static_cast<int>(expected.size());
  // The size includes the terminating zero: a path of 50 characters needs 51, and with 50 the
  // result is 0.
  std::string fits(expected.size() + 1, '#');
  EXPECT_EQ(nativePlatform().executablePath(&fits[0], exact + 1), exact);
  EXPECT_EQ(nativePlatform().executablePath(&fits[0], exact), 0);
}

TEST(LinuxPlatformOperations, PathsAreCutAtTheLastSlash) {
  char path[] = "/usr/lib/jvm/bin/java";
  nativePlatform().cutAtLastSeparator(path);
  EXPECT_STREQ(path, "/usr/lib/jvm/bin");
  // Only the slash separates on Linux, so a path with backslashes alone is left whole.
  char whole[] = "C:\\App\\run.exe";
  nativePlatform().cutAtLastSeparator(whole);
  EXPECT_STREQ(whole, "C:\\App\\run.exe");
}

TEST(LinuxPlatformOperations, FileProbe) {
  EXPECT_TRUE(nativePlatform().fileExists("/proc/self/exe"));
  EXPECT_TRUE(nativePlatform().fileExists("/"));
  EXPECT_FALSE(nativePlatform().fileExists("/no/such/zor.dll"));
  EXPECT_FALSE(nativePlatform().fileExists(""));
}

TEST(LinuxPlatformOperations, BoundedCopyPadsWithZeros) {
  char out[8];
  std::memset(out, '#', sizeof out);
  nativePlatform().copyBounded(out, "abc", 6);
  // Size 6 writes three letters and three zeros and leaves the last two marks. The second copy
  // fills its 4 bytes with no zero, so it is compared by length.
  EXPECT_EQ(std::string(out, 8), std::string("abc\0\0\0##", 8));
  nativePlatform().copyBounded(out, "abcdefgh", 4);
  EXPECT_EQ(std::string(out, 4), "abcd");
}

TEST(LinuxPlatformOperations, EnvironmentReadReportsLengthOrNeededSize) {
  setenv("ZOR_TEST_PLATFORM_ENV", "12345", 1);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // Five characters and a zero fit in 6 bytes, giving the length 5; with 5 bytes the result is the
  // needed 6 and the buffer is not written.
  EXPECT_EQ(nativePlatform().readEnvironment("ZOR_TEST_PLATFORM_ENV", buffer, 6), 5);
  EXPECT_STREQ(buffer, "12345");
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(nativePlatform().readEnvironment("ZOR_TEST_PLATFORM_ENV", buffer, 5), 6);
  EXPECT_EQ(buffer[0], '#');
  unsetenv("ZOR_TEST_PLATFORM_ENV");
  EXPECT_EQ(nativePlatform().readEnvironment("ZOR_TEST_PLATFORM_ENV", buffer, 8), 0);
}

TEST(LinuxPlatformOperations, SlashLayouts) {
  EXPECT_EQ(nativePlatform().separator(), '/');
  // The first slot takes the folder with its slash: "apps/", "64" and "bin.x86_64" make
  // apps/ZOR64/bin/bin.x86_64/.
  EXPECT_STREQ(nativePlatform().installLayout(0), "%sZOR%s/bin/%s/");
  EXPECT_STREQ(nativePlatform().installLayout(1), "%sZOR%sKW/bin/%s/");
  EXPECT_EQ(nativePlatform().maxPath(), PATH_MAX);
}

// The text conversions of the JNI native method: strict UTF-8 both ways.
TEST(LinuxPlatformText, Utf8ToUtf16IsStrict) {
  struct Case {
    const char* bytes;
    const char16_t* text;  // null: refused
  } cases[] = {
      {"", u""},
      {"/opt/zor", u"/opt/zor"},
      {"pr\xC3\xB6" "d", u"pr\u00F6d"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"\x80", nullptr},                 // a trail byte alone
      {"\xC0\x80", nullptr},             // the VM's form of U+0000 (overlong)
      {"\xC1\xBF", nullptr},             // overlong
      {"\xE0\x9F\xBF", nullptr},         // overlong
      {"\xF0\x8F\xBF\xBF", nullptr},     // overlong
      {"\xED\xA0\xBD\xED\xB8\x80", nullptr},  // surrogates, as modified UTF-8 has them
      {"\xF4\x90\x80\x80", nullptr},     // beyond U+10FFFF
      {"\xF5\x80\x80\x80", nullptr},
      {"\xFF", nullptr},
      {"ab\xE2\x82", nullptr},           // cut at the end
      {"\xE2\x82" "a", nullptr},          // cut in the middle
  };
  for (const Case& c : cases) {
    std::uint16_t out[16];
    const int n = nativePlatform().utf16FromNarrow(c.bytes, out, 16);
    // A refusal is a negative number; 0 is a valid result, for the empty text.
    EXPECT_EQ(n >= 0, c.text != nullptr) << c.bytes;
    if (c.text != nullptr && n >= 0) {
      EXPECT_EQ(std::u16string(out, out + n), c.text) << c.bytes;
    }
  }
  // The capacity is the caller's: a text needing more units does not fit.
  std::uint16_t out[3] = {7, 7, 7};
  EXPECT_EQ(nativePlatform().utf16FromNarrow("ab", out, 2), 2);
  EXPECT_EQ(out[2], 7);
  EXPECT_EQ(nativePlatform().utf16FromNarrow("abc", out, 2), -1);
  // One unit for the letter and two for the pair make three, over the capacity of 2; the third
  // element must stay as it was.
  EXPECT_EQ(nativePlatform().utf16FromNarrow("a\xF0\x9F\x98\x80", out, 2), -1);
  EXPECT_EQ(out[2], 7);
}

TEST(LinuxPlatformText, Utf16ToUtf8RefusesLoneSurrogates) {
  const char16_t lead = 0xD83D, trail = 0xDE00;
  struct Case {
    std::u16string text;
    const char* bytes;  // null: refused
  } cases[] = {
      {u"", ""},
      {u"ZorDir", "ZorDir"},
      {std::u16string(1, u'\0') + u"a", nullptr},  // set below: U+0000 is one zero byte
      {u"Z\u00F6r", "Z\xC3\xB6r"},
      {u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
      {std::u16string{lead, trail}, "\xF0\x9F\x98\x80"},
      {std::u16string{lead}, nullptr},
      {std::u16string{trail}, nullptr},
      {std::u16string{trail, lead}, nullptr},
      {std::u16string{lead, u'a'}, nullptr},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    std::vector<std::uint16_t> units(c.text.begin(), c.text.end());
    const bool ok = nativePlatform().narrowFromUtf16(units.data(), units.size(), out);
    // A plain C string ends at its first zero byte, so this row is checked against a string with a
    // length, and its null does not mean refusal.
    if (!c.text.empty() && c.text[0] == u'\0') {
      EXPECT_TRUE(ok);
      EXPECT_EQ(out, std::string("\0a", 2));
      continue;
    }
    EXPECT_EQ(ok, c.bytes != nullptr) << out;
    if (c.bytes != nullptr) {
      EXPECT_EQ(out, c.bytes);
    }
  }
}

}  // namespace
