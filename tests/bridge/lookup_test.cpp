// The bin-directory lookup over a fake platform with Windows paths.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bridge/Common/Code/detail/locator.h"
#include "fake_platform.h"

namespace {

using zor_ebutil_detail::GetInstallBinDir;
using zor_ebutil_detail::GetZORBinDir;
using zortest::FakePlatform;
using Strings = std::vector<std::string>;

// The mark is neither a zero nor a character of any expected directory, so a byte that still holds
// it was not written, and a zero found in the buffer was put there by the lookup.
constexpr char kUntouched = '#';
constexpr int kGuard = 16;  // bytes past the caller's size that must stay untouched

// Where the first layout puts the bin directory when the installation directory is C:\Apps\. It is
// 29 characters long, so it needs a capacity of 30; kBinKW, the second layout, is two characters
// longer and needs 32. The capacity cases below depend on these lengths.
const char* const kBin = "C:\\Apps\\ZOR64\\bin\\bin.x86_64\\";
const char* const kBinKW = "C:\\Apps\\ZOR64KW\\bin\\bin.x86_64\\";

// Joins without adding a separator, so dir must already end in one, as kBin and kBinKW do.
std::string in(const std::string& dir, const std::string& file) { return dir + file; }

// The caller's buffer: `size` bytes followed by a guard, all set to a mark.
struct CallerBuffer {
  // The byte count uses the parameter, cast to an unsigned type, so a negative size would wrap to
  // a huge count; callers must pass zero or more. Size 0 leaves just the guard.
  explicit CallerBuffer(int size) : size(size), bytes(static_cast<std::size_t>(size) + kGuard, kUntouched) {}
  char* data() { return bytes.data(); }
  // Reads up to the first zero. If nothing was written, it stops at the string's own terminator
  // and returns all the marks, so a comparison with a directory fails instead of running off the
  // buffer.
  std::string text() const { return std::string(bytes.data()); }
  // Checks the half-open range from..to. An empty range counts as untouched, which is what a
  // buffer of size 0 relies on.
  bool untouched(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      if (bytes[i] != kUntouched) return false;
    }
    return true;
  }
  // Same half-open range, used to check that a confirmed result clears the buffer after its text
  // up to the caller's size.
  bool zero(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      if (bytes[i] != '\0') return false;
    }
    return true;
  }
  int size;
  std::string bytes;
};

// One row of the table: what the fake platform offers, the arguments of the call, and what must
// come out. A result of 0 does not imply an untouched dir, because a candidate that was copied but
// not confirmed stays there; result and dir are therefore separate expectations.
struct LookupCase {
  const char* title;
  std::vector<std::pair<std::string, std::string>> vyb;  // values under Software\Talvox\VYB
  const char* installDir;                                // nullptr: installation not registered
  const char* exe;                                       // "": no executable path to be had
  Strings files;
  const char* valueName;
  const char* libraryFile;
  int size;
  // 1 when a directory was confirmed by finding the library file in it, otherwise 0. A row with 1
  // must also give a dir, since the test body measures its length.
  int result;
  const char* dir;  // what `dir` holds afterwards; nullptr: untouched
  Strings probes;   // every existence probe, in order
};

// GoogleTest finds this overload through the namespace of the type and prints the title for a
// failing case; without it, the parameter would be shown as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.title; }

const char* const kExe = "C:\\App\\bin\\run.exe";

// The last three rows step through the size limit with D:\Prod, which has 7 characters. Size 9
// holds the text, the added backslash and the zero. Size 8 holds the text and its zero but not the
// backslash, so the lookup ends with 0 and does not go on to the executable's directory, although
// that holds the file too. Size 7 cannot hold even the text with its zero, so nothing is copied.
// In each of these rows the probe still takes place, so confirmation comes before the check for
// the separator's room.
const LookupCase kLookupCases[] = {
    {"size 0 takes nothing even when a directory is confirmed",
     {{"ZorDir", "D:\\Prod"}}, nullptr, kExe, {"D:\\Prod\\zor.dll"},
     nullptr, nullptr, 0, 0, nullptr, {"D:\\Prod\\zor.dll"}},
    {"a null value name reads ZorDir and probes for zor.dll, not the caller's file",
     {{"ZorDir", "D:\\Prod"}}, nullptr, kExe, {"D:\\Prod\\mine.dll", "C:\\App\\bin\\mine.dll"},
     nullptr, "mine.dll", 64, 0, "C:\\App\\bin", {"D:\\Prod\\zor.dll", "C:\\App\\bin\\zor.dll"}},
    {"default lookup confirmed in D:\\Prod",
     {{"ZorDir", "D:\\Prod"}}, nullptr, kExe, {"D:\\Prod\\zor.dll"},
     nullptr, nullptr, 64, 1, "D:\\Prod\\", {"D:\\Prod\\zor.dll"}},
    {"a value ending in a slash gets no backslash",
     {{"ZorDir", "D:\\Prod/"}}, nullptr, kExe, {"D:\\Prod/zor.dll"},
     nullptr, nullptr, 64, 1, "D:\\Prod/", {"D:\\Prod/zor.dll"}},
    {"source 1 empty: confirmed in the executable's directory",
     {}, nullptr, kExe, {"C:\\App\\bin\\zor.dll"},
     "ZorDir", "zor.dll", 64, 1, "C:\\App\\bin\\", {"C:\\App\\bin\\zor.dll"}},
    {"an empty value counts as no value",
     {{"ZorDir", ""}}, nullptr, kExe, {"C:\\App\\bin\\zor.dll"},
     nullptr, nullptr, 64, 1, "C:\\App\\bin\\", {"C:\\App\\bin\\zor.dll"}},
    {"no library file, source 1 empty, not registered: dir untouched",
     {}, nullptr, kExe, {"C:\\App\\bin\\zor.dll"},
     "ZorDir", nullptr, 64, 0, nullptr, {}},
    {"no library file, source 1 empty: straight to the installation",
     {}, "C:\\Apps\\", kExe, {in(kBin, "zorde.exe")},
     "ZorDir", nullptr, 64, 0, kBin, {in(kBin, "zorde.exe")}},
    {"no library file: dir holds the installation's bin directory",
     {{"ZorDir", "D:\\Prod"}}, "C:\\Apps\\", "C:\\App\\run.exe", {in(kBin, "zorde.exe")},
     "ZorDir", nullptr, 64, 0, kBin, {in(kBin, "zorde.exe")}},
    {"no library file, not registered: dir holds the executable's directory",
     {{"ZorDir", "D:\\Prod"}}, nullptr, kExe, {},
     "ZorDir", nullptr, 64, 0, "C:\\App\\bin", {}},
    {"the installation's directory is confirmed twice",
     {}, "C:\\Apps\\", kExe, {in(kBin, "zorde.exe"), in(kBin, "zor.dll")},
     nullptr, nullptr, 64, 1, kBin,
     {"C:\\App\\bin\\zor.dll", in(kBin, "zorde.exe"), in(kBin, "zor.dll")}},
    {"the marker without the library file confirms nothing",
     {}, "C:\\Apps\\", kExe, {in(kBin, "zorde.exe")},
     nullptr, nullptr, 64, 0, kBin,
     {"C:\\App\\bin\\zor.dll", in(kBin, "zorde.exe"), in(kBin, "zor.dll")}},
    {"only the second layout holds the marker",
     {}, "C:\\Apps\\", kExe, {in(kBinKW, "zorde.exe"), in(kBinKW, "zor.dll")},
     nullptr, nullptr, 64, 1, kBinKW,
     {"C:\\App\\bin\\zor.dll", in(kBin, "zorde.exe"), in(kBinKW, "zorde.exe"),
      in(kBinKW, "zor.dll")}},
    {"no executable path ends the lookup before the installation",
     {}, "C:\\Apps\\", "", {in(kBin, "zorde.exe"), in(kBin, "zor.dll")},
     nullptr, nullptr, 64, 0, nullptr, {}},
    {"an executable path without a backslash stays whole",
     {}, nullptr, "run.exe", {"run.exe\\zor.dll"},
     "Other", "zor.dll", 64, 1, "run.exe\\", {"run.exe\\zor.dll"}},
    {"an executable in the root of a drive lives in that root, not on the drive",
     {}, nullptr, "C:\\run.exe", {},
     "Other", "zor.dll", 64, 0, "C:\\", {"C:\\zor.dll"}},
    {"an executable in the root of a drive does not end the lookup",
     {}, "C:\\Apps\\", "C:\\run.exe", {in(kBin, "zorde.exe"), in(kBin, "zor.dll")},
     nullptr, nullptr, 64, 1, kBin, {"C:\\zor.dll", in(kBin, "zorde.exe"), in(kBin, "zor.dll")}},
    {"an executable in the root of the current drive lives in that root",
     {}, nullptr, "\\run.exe", {"\\zor.dll"},
     "Other", "zor.dll", 64, 1, "\\", {"\\zor.dll"}},
    {"a registry directory confirmed before the executable's",
     {{"Custom", "E:\\Tools"}}, nullptr, kExe, {"E:\\Tools\\lib.dll", "C:\\App\\bin\\lib.dll"},
     "Custom", "lib.dll", 64, 1, "E:\\Tools\\", {"E:\\Tools\\lib.dll"}},
    {"an unconfirmed registry directory passes on to the executable's",
     {{"Custom", "E:\\Tools"}}, nullptr, kExe, {"C:\\App\\bin\\lib.dll"},
     "Custom", "lib.dll", 64, 1, "C:\\App\\bin\\", {"E:\\Tools\\lib.dll", "C:\\App\\bin\\lib.dll"}},
    {"length size - 1 fits",
     {{"ZorDir", "D:\\Prod"}}, nullptr, kExe, {"D:\\Prod\\zor.dll"},
     nullptr, nullptr, 9, 1, "D:\\Prod\\", {"D:\\Prod\\zor.dll"}},
    {"length size does not fit, and the lookup ends",
     {{"ZorDir", "D:\\Prod"}}, nullptr, kExe, {"D:\\Prod\\zor.dll", "C:\\App\\bin\\zor.dll"},
     nullptr, nullptr, 8, 0, "D:\\Prod", {"D:\\Prod\\zor.dll"}},
    {"a candidate longer than the buffer is not copied",
     {{"ZorDir", "D:\\Prod"}}, nullptr, kExe, {"D:\\Prod\\zor.dll"},
     nullptr, nullptr, 7, 0, nullptr, {"D:\\Prod\\zor.dll"}},
};

class LookupTable : public ::testing::TestWithParam<LookupCase> {};

// Runs one row: fills the fake platform, makes a single call, then checks the result, the caller's
// bytes inside and past the size, and the order of the probes.
TEST_P(LookupTable, FindsWhatTheSourcesGive) {
  const LookupCase& c = GetParam();
  FakePlatform platform;
  for (const auto& value : c.vyb) platform.setValue(FakePlatform::kVYB, value.first, value.second);
  // Skipping the call leaves the installation unregistered, which is a different case from
  // registering an empty directory.
  if (c.installDir != nullptr) platform.setInstallDir(c.installDir);
  platform.exePath = c.exe;
  platform.files.insert(c.files.begin(), c.files.end());

  CallerBuffer dir(c.size);
  EXPECT_EQ(GetZORBinDir(platform, dir.data(), c.size, c.valueName, c.libraryFile), c.result);
  const std::size_t size = static_cast<std::size_t>(c.size);
  // A null dir in the row means not one byte may change, not even a terminator at the start. For
  // size 0 this range is empty, and the guard check further down does the work.
  if (c.dir == nullptr) {
    EXPECT_TRUE(dir.untouched(0, size)) << dir.bytes;
  } else {
    EXPECT_EQ(dir.text(), c.dir);
  }
  if (c.result == 1) {
    EXPECT_TRUE(dir.zero(std::char_traits<char>::length(c.dir), size));
  }
  EXPECT_TRUE(dir.untouched(size, size + kGuard)) << "written past size";
  // Compares the whole sequence, so an extra, missing, repeated or reordered probe fails the row
  // even when the result is right.
  EXPECT_EQ(platform.probes(), c.probes);
}

// A test name made of the case's title.
template <typename Case>
std::string titleOf(const ::testing::TestParamInfo<Case>& info) {
  // GoogleTest accepts only letters, digits and underscores in these names and needs them to be
  // unique within a suite, so two titles may not differ in punctuation alone. For example,
  // "default lookup confirmed in D:\Prod" becomes default_lookup_confirmed_in_D_Prod.
  std::string name;
  for (const char* p = info.param.title; *p != '\0'; ++p) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    const bool word = std::isalnum(static_cast<unsigned char>(*p)) != 0;
    if (word) {
      name.push_back(*p);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// The template argument is spelled out because the name generator's type cannot be deduced from
// the bare template name here.
INSTANTIATE_TEST_SUITE_P(Cases, LookupTable, ::testing::ValuesIn(kLookupCases), titleOf<LookupCase>);

// With Linux paths: the executable /app lives in /, which is probed, and the
// registered installation is still tried after it.
TEST(Lookup, AnExecutableInTheRootDirectoryLivesInTheRoot) {
  FakePlatform platform;
  // The separator and both layouts have to change together: the layouts carry their own slashes,
  // while the separator is what gets appended to directories such as /opt/apps.
  platform.sep = '/';
  platform.layouts[0] = "%sZOR%s/bin/%s/";
  platform.layouts[1] = "%sZOR%sKW/bin/%s/";
  platform.exePath = "/app";
  // Registered without a trailing slash, so the expected probes also show that a separator is
  // added before the layout's ZOR64 part.
  platform.setInstallDir("/opt/apps");
  platform.files = {"/opt/apps/ZOR64/bin/bin.x86_64/zorde.exe",
                    "/opt/apps/ZOR64/bin/bin.x86_64/zor.dll"};
  CallerBuffer dir(64);
  EXPECT_EQ(GetZORBinDir(platform, dir.data(), 64, nullptr, nullptr), 1);
  EXPECT_EQ(dir.text(), "/opt/apps/ZOR64/bin/bin.x86_64/");
  EXPECT_EQ(platform.probes(), (Strings{"/zor.dll", "/opt/apps/ZOR64/bin/bin.x86_64/zorde.exe",
                                        "/opt/apps/ZOR64/bin/bin.x86_64/zor.dll"}));

  // The root now holds the library file as well. The installation could still be confirmed, but
  // the executable's directory comes first, so the answer changes to the root. It already ends in
  // a separator and must not become a double slash.
  platform.files.insert("/zor.dll");
  CallerBuffer root(64);
  EXPECT_EQ(GetZORBinDir(platform, root.data(), 64, nullptr, nullptr), 1);
  EXPECT_EQ(root.text(), "/");
}

// The value and the file would confirm D:\Prod if the lookup got that far, so a 0 can only come
// from the argument check. Size 0 is not part of this early return: the first row of the table
// still expects a probe.
TEST(Lookup, NullDirOrNegativeSizeReturnsAtOnceWithoutAPlatformCall) {
  FakePlatform platform;
  platform.setValue(FakePlatform::kVYB, "ZorDir", "D:\\Prod");
  platform.files.insert("D:\\Prod\\zor.dll");
  platform.exePath = kExe;
  char dir[64];
  EXPECT_EQ(GetZORBinDir(platform, nullptr, 64, nullptr, nullptr), 0);
  EXPECT_EQ(GetZORBinDir(platform, dir, -1, nullptr, nullptr), 0);
  EXPECT_TRUE(platform.calls.empty());
}

// No file exists, so no candidate is confirmed and the lookup has to walk through all its sources.
// The log then shows the full order: registry value, executable, installation.
TEST(Lookup, SourcesAreAskedInTheirOrder) {
  FakePlatform platform;
  platform.setValue(FakePlatform::kVYB, "ZorDir", "D:\\Prod");
  platform.setInstallDir("C:\\Apps\\");
  platform.exePath = kExe;
  char dir[64];
  EXPECT_EQ(GetZORBinDir(platform, dir, 64, nullptr, nullptr), 0);
  // This log holds registry reads and the executable path request as well as probes, so it pins
  // down when each source is asked. The executable path, for instance, is not requested until the
  // registry directory has failed its probe.
  EXPECT_EQ(platform.calls,
            (Strings{"registry Software\\Talvox\\VYB|ZorDir", "exists D:\\Prod\\zor.dll", "exe",
                     "exists C:\\App\\bin\\zor.dll", "registry Software\\Talvox\\ZOR\\6.4|InstallDir",
                     std::string("exists ") + kBin + "zorde.exe",
                     std::string("exists ") + kBinKW + "zorde.exe"}));
  // The executable's directory replaced D:\Prod in the buffer. The installation had no marker in
  // either layout and wrote nothing, so the last copied candidate remains.
  EXPECT_STREQ(dir, "C:\\App\\bin");
}

// A name that matches nothing is not read; the lookup goes on as for a name
// given whose value is absent (no default library file), whatever the
// registry holds under that name or under "ZorDir".
TEST(Lookup, ANameThatMatchesNothingIsNotReadAndCountsAsAbsent) {
  // The library file decides the path taken. Without one, the lookup skips the executable and goes
  // straight to the installation; with one, the executable's directory is probed first.
  for (const char* libraryFile : {static_cast<const char*>(nullptr), "mine.dll"}) {
    FakePlatform platform;
    // Values are present under both names, so a lookup that read either one would show an extra
    // registry call in the log and use D:\Prod as a candidate.
    platform.setValue(FakePlatform::kVYB, "", "D:\\Prod");
    platform.setValue(FakePlatform::kVYB, "ZorDir", "D:\\Prod");
    platform.setInstallDir("C:\\Apps\\");
    platform.exePath = kExe;
    // Only the marker is placed, not mine.dll. The installation's directory is therefore copied to
    // dir, but the result stays 0 with or without a library file.
    platform.files.insert(std::string(kBin) + "zorde.exe");
    char dir[64];
    EXPECT_EQ(GetZORBinDir(platform, dir, 64, "", libraryFile,
                           zor_ebutil_detail::ValueName::MatchesNothing),
              0);
    Strings expected;
    if (libraryFile != nullptr) {
      expected = {"exe", "exists C:\\App\\bin\\mine.dll"};
    }
    expected.push_back("registry Software\\Talvox\\ZOR\\6.4|InstallDir");
    expected.push_back(std::string("exists ") + kBin + "zorde.exe");
    // The marker only shows that the layout exists. When a library file is named, it is probed for
    // in the same directory afterwards, and here it is absent.
    if (libraryFile != nullptr) expected.push_back(std::string("exists ") + kBin + "mine.dll");
    EXPECT_EQ(platform.calls, expected) << (libraryFile ? libraryFile : "no library file");
    EXPECT_STREQ(dir, kBin);
  }
}

// Counterpart of the zero check in the table: a candidate that was not confirmed is written with
// its terminator and nothing more.
TEST(Lookup, AnUnconfirmedCandidateLeavesTheRestOfDirAsItWas) {
  FakePlatform platform;
  platform.setValue(FakePlatform::kVYB, "ZorDir", "D:\\Prod");
  platform.exePath = "";  // the lookup ends after source 1
  CallerBuffer dir(32);
  EXPECT_EQ(GetZORBinDir(platform, dir.data(), 32, "ZorDir", "zor.dll"), 0);
  // The explicit length of 8 takes in the terminator after the 7 characters, so the comparison
  // covers the zero as well.
  EXPECT_EQ(dir.bytes.substr(0, 8), std::string("D:\\Prod", 8));
  EXPECT_TRUE(dir.untouched(8, 32 + kGuard));
}

// ---- registry values and the 260-byte working buffer --------------------------

std::string longValue(std::size_t length) { return "D:\\" + std::string(length - 3, 'A'); }

// A value of 260 bytes without a zero fills the working buffer completely, so there is no end of
// text to find. It must be dropped rather than read past the buffer or shortened. The caller's
// 1024 bytes have room to spare, so their size cannot be the reason for the refusal.
TEST(Lookup, ValueFillingTheWorkingBufferWithoutATerminatorIsNoCandidate) {
  for (const char* libraryFile : {static_cast<const char*>(nullptr), "zor.dll"}) {
    FakePlatform platform;
    platform.setRawValue(FakePlatform::kVYB, "ZorDir", longValue(260));
    platform.exePath = kExe;
    CallerBuffer dir(1024);
    EXPECT_EQ(GetZORBinDir(platform, dir.data(), 1024, "ZorDir", libraryFile), 0);
    // With no library file, an empty source 1 leads directly to the installation, which is not
    // registered here, so dir stays untouched and the executable path is not requested. With one,
    // the executable's directory is copied and probed, without success.
    if (libraryFile == nullptr) {
      EXPECT_TRUE(dir.untouched(0, 1024 + kGuard)) << "source 1 must yield nothing";
      EXPECT_FALSE(platform.asked("exe"));
    } else {
      EXPECT_EQ(dir.text(), "C:\\App\\bin");
      EXPECT_EQ(platform.probes(), Strings{"C:\\App\\bin\\zor.dll"});
    }
  }
}

TEST(Lookup, ValueTooLargeForTheWorkingBufferIsNoCandidate) {
  FakePlatform platform;
  // One byte more than the working buffer holds. The terminator counts towards the stored size, so
  // a text of 260 characters is already too long.
  platform.setValue(FakePlatform::kVYB, "ZorDir", longValue(260));  // 261 bytes with its zero
  CallerBuffer dir(1024);
  EXPECT_EQ(GetZORBinDir(platform, dir.data(), 1024, "ZorDir", nullptr), 0);
  EXPECT_TRUE(dir.untouched(0, 1024 + kGuard));
}

TEST(Lookup, ValuesThatEndInsideTheWorkingBufferAreCandidates) {
  // 259 bytes stored without a zero end on the cleared buffer's zero; 259
  // characters with their zero fill it exactly.
  for (bool terminated : {false, true}) {
    FakePlatform platform;
    if (terminated) {
      platform.setValue(FakePlatform::kVYB, "ZorDir", longValue(259));
    } else {
      platform.setRawValue(FakePlatform::kVYB, "ZorDir", longValue(259));
    }
    CallerBuffer dir(1024);
    EXPECT_EQ(GetZORBinDir(platform, dir.data(), 1024, "ZorDir", "zor.dll"), 0);
    // Finding the whole value in dir proves that it was accepted as a candidate. The result is
    // still 0, since no library file has been placed anywhere.
    EXPECT_EQ(dir.text(), longValue(259)) << "terminated " << terminated;
  }
}

TEST(Lookup, ALongestCandidateStillGetsItsSeparator) {
  // On a platform with longer paths, a 259-character directory with its
  // separator is a directory like any other.
  FakePlatform platform;
  // The probe path has 267 characters: 259 for the directory, one separator and 7 for zor.dll. The
  // limit has to be raised for it to be found at all.
  platform.pathLimit = 4096;
  platform.setValue(FakePlatform::kVYB, "ZorDir", longValue(259));
  platform.files.insert(longValue(259) + "\\zor.dll");
  CallerBuffer dir(1024);
  EXPECT_EQ(GetZORBinDir(platform, dir.data(), 1024, nullptr, nullptr), 1);
  EXPECT_EQ(dir.text(), longValue(259) + "\\");
  // The directory with its separator takes 260 characters, so the cleared part starts at index
  // 260. The separator must fit although the value with its zero already fills a 260-byte buffer.
  EXPECT_TRUE(dir.zero(260, 1024));
}

// ---- the probe path and the platform's path limit ---------------------------

TEST(Lookup, ProbePathBeyondThePathLimitIsNotFoundNorCut) {
  struct {
    std::size_t fileLength;  // "D:\Prod\" is 8 characters
    int result;
    Strings probes;
  } cases[] = {
      {251, 1, {}},  // 259 characters: within MAX_PATH with its zero
      {252, 0, {}},  // 260 characters: beyond it
  };
  cases[0].probes = {"D:\\Prod\\" + std::string(251, 'f')};
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.setValue(FakePlatform::kVYB, "Lib", "D:\\Prod");
    const std::string file(c.fileLength, 'f');
    const std::string full = "D:\\Prod\\" + file;
    platform.files.insert(full);
    // For the file name of 252 characters, this is the path without its last character. If the
    // lookup shortened the path to fit, it would find this file and wrongly report success. For
    // 251 it equals the full path and adds nothing.
    platform.files.insert(full.substr(0, 259));  // what a cut path would name
    CallerBuffer dir(64);
    EXPECT_EQ(GetZORBinDir(platform, dir.data(), 64, "Lib", file.c_str()), c.result);
    EXPECT_EQ(platform.probes(), c.probes) << c.fileLength;
  }
}

// ---- GetInstallBinDir ----------------------------------------------------------

struct InstallCase {
  const char* title;
  const char* installDir;  // nullptr: not registered
  Strings files;
  int capacity;
  int result;
  const char* dir;  // nullptr: untouched
  Strings probes;
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.title; }

// The capacity rows rest on the 29 characters of kBin. A capacity of 30 holds it with its zero,
// but not the 31 characters of kBinKW, so only the first layout is probed. A capacity of 29 holds
// neither, and no probe is made: room is checked before existence, so a file that is there but
// does not fit is not even looked for.
const InstallCase kInstallCases[] = {
    {"not registered", nullptr, {in(kBin, "zorde.exe")}, 64, 0, nullptr, {}},
    {"first layout", "C:\\Apps\\", {in(kBin, "zorde.exe"), in(kBinKW, "zorde.exe")}, 64, 1, kBin,
     {in(kBin, "zorde.exe")}},
    {"only the second layout", "C:\\Apps\\", {in(kBinKW, "zorde.exe")}, 64, 1, kBinKW,
     {in(kBin, "zorde.exe"), in(kBinKW, "zorde.exe")}},
    {"no marker in either layout", "C:\\Apps\\", {}, 64, 0, nullptr,
     {in(kBin, "zorde.exe"), in(kBinKW, "zorde.exe")}},
    {"a separator is appended to the installation directory", "C:\\Apps",
     {in(kBin, "zorde.exe")}, 64, 1, kBin, {in(kBin, "zorde.exe")}},
    {"a slash counts as a separator", "C:\\Apps/",
     {"C:\\Apps/ZOR64\\bin\\bin.x86_64\\zorde.exe"}, 64, 1, "C:\\Apps/ZOR64\\bin\\bin.x86_64\\",
     {"C:\\Apps/ZOR64\\bin\\bin.x86_64\\zorde.exe"}},
    {"an empty installation directory becomes a separator", "",
     {"\\ZOR64\\bin\\bin.x86_64\\zorde.exe"}, 64, 1, "\\ZOR64\\bin\\bin.x86_64\\",
     {"\\ZOR64\\bin\\bin.x86_64\\zorde.exe"}},
    {"capacity of the length plus one fits", "C:\\Apps\\", {in(kBin, "zorde.exe")}, 30, 1, kBin,
     {in(kBin, "zorde.exe")}},
    {"capacity of the length: neither layout is tried", "C:\\Apps\\",
     {in(kBin, "zorde.exe"), in(kBinKW, "zorde.exe")}, 29, 0, nullptr, {}},
    {"the first layout fits, the second does not", "C:\\Apps\\", {in(kBinKW, "zorde.exe")}, 30, 0,
     nullptr, {in(kBin, "zorde.exe")}},
    {"capacity 0", "C:\\Apps\\", {in(kBin, "zorde.exe")}, 0, 0, nullptr, {}},
    {"negative capacity", "C:\\Apps\\", {in(kBin, "zorde.exe")}, -1, 0, nullptr, {}},
};

class InstallTable : public ::testing::TestWithParam<InstallCase> {};

// Runs one row of the installation table. The capacity goes in as the buffer's size and comes back
// as the length of the text, so it is checked together with the bytes.
TEST_P(InstallTable, FindsTheInstallationsBinDirectory) {
  const InstallCase& c = GetParam();
  FakePlatform platform;
  if (c.installDir != nullptr) platform.setInstallDir(c.installDir);
  platform.files.insert(c.files.begin(), c.files.end());
  // A negative capacity would wrap to a huge size in the cast, so the buffer is made with 0 bytes
  // and a guard, while the call below still receives the negative number.
  const std::size_t size = c.capacity > 0 ? static_cast<std::size_t>(c.capacity) : 0;
  CallerBuffer dir(static_cast<int>(size));
  // A copy, because the call writes to it on success and the row's own value is needed afterwards
  // for comparison.
  int capacity = c.capacity;
  EXPECT_EQ(GetInstallBinDir(platform, dir.data(), &capacity), c.result);
  if (c.dir == nullptr) {
    EXPECT_TRUE(dir.untouched(0, size));
    // On failure the capacity must keep its value, so a caller can go on using it as the size of
    // the buffer.
    EXPECT_EQ(capacity, c.capacity);
  } else {
    EXPECT_EQ(dir.text(), c.dir);
    // On success it holds the length without the terminator, for example 29 for kBin, whatever
    // capacity was passed in.
    EXPECT_EQ(capacity, static_cast<int>(std::char_traits<char>::length(c.dir)));
    EXPECT_TRUE(dir.zero(std::char_traits<char>::length(c.dir), size));
  }
  EXPECT_TRUE(dir.untouched(size, size + kGuard));
  EXPECT_EQ(platform.probes(), c.probes);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallTable, ::testing::ValuesIn(kInstallCases), titleOf<InstallCase>);

// Everything needed for a hit is in place, so the zeros come from the null arguments alone. The
// empty log shows that they are checked before the registry is read.
TEST(InstallBinDir, NullArgumentsGiveZero) {
  FakePlatform platform;
  platform.setInstallDir("C:\\Apps\\");
  platform.files.insert(in(kBin, "zorde.exe"));
  char dir[64];
  int capacity = 64;
  EXPECT_EQ(GetInstallBinDir(platform, nullptr, &capacity), 0);
  EXPECT_EQ(GetInstallBinDir(platform, dir, nullptr), 0);
  EXPECT_TRUE(platform.calls.empty());
}

// The parent key and a neighbouring version both hold a usable directory, and the marker exists. A
// lookup that fell back to either key would succeed, so 0 together with a single registry read
// shows that it does not.
TEST(InstallBinDir, ReadsInstallDirOfTheVersionKeyOnly) {
  FakePlatform platform;
  platform.setValue("Software\\Talvox\\ZOR", "InstallDir", "C:\\Apps\\");
  platform.setValue("Software\\Talvox\\ZOR\\6.3", "InstallDir", "C:\\Apps\\");
  platform.files.insert(in(kBin, "zorde.exe"));
  char dir[64];
  int capacity = 64;
  EXPECT_EQ(GetInstallBinDir(platform, dir, &capacity), 0);
  EXPECT_EQ(platform.calls, Strings{"registry Software\\Talvox\\ZOR\\6.4|InstallDir"});
}

TEST(InstallBinDir, InstallDirFillingItsBufferWithoutATerminatorIsNotRead) {
  FakePlatform platform;
  platform.setRawValue(FakePlatform::kInstall, "InstallDir", longValue(260));
  char dir[1024];
  int capacity = 1024;
  EXPECT_EQ(GetInstallBinDir(platform, dir, &capacity), 0);
  // The value fills 260 bytes with no terminator, so it is treated as not registered: no path is
  // built from it, and neither layout is probed.
  EXPECT_TRUE(platform.probes().empty());
}

TEST(InstallBinDir, ALongestInstallDirStillGetsItsSeparator) {
  FakePlatform platform;
  platform.pathLimit = 4096;
  platform.setInstallDir(longValue(259));
  // The separator and the first layout add 22 characters to the 259 of the directory, giving 281,
  // and the marker makes the probe 290. The result is longer than the 260-byte limit on the
  // registry value, so the two lengths must not be tied together.
  const std::string bin = longValue(259) + "\\ZOR64\\bin\\bin.x86_64\\";
  platform.files.insert(bin + "zorde.exe");
  std::vector<char> dir(1024, kUntouched);
  int capacity = 1024;
  EXPECT_EQ(GetInstallBinDir(platform, dir.data(), &capacity), 1);
  EXPECT_EQ(std::string(dir.data()), bin);
  EXPECT_EQ(capacity, static_cast<int>(bin.size()));
}

TEST(InstallBinDir, MarkerProbeBeyondThePathLimitIsNotFound) {
  // The first layout adds 21 characters and the marker 9: an installation
  // directory of 229 characters probes 259, one of 230 probes 260.
  for (std::size_t length : {229u, 230u}) {
    FakePlatform platform;
    // The drive prefix takes 3 characters and the closing backslash 1, so the total is exactly
    // length. As the separator is already there, the lookup adds none and the sums above hold.
    const std::string install = "C:\\" + std::string(length - 4, 'i') + "\\";
    platform.setInstallDir(install);
    const std::string probe = install + "ZOR64\\bin\\bin.x86_64\\zorde.exe";
    // Stops the test if the layout or marker text changes length, since the two cases would then
    // no longer sit on either side of the limit.
    ASSERT_EQ(probe.size(), length + 30);
    platform.files.insert(probe);
    // For 230 this is the probe path cut to 259 characters. It exists, so a lookup that cut the
    // path would find it and return 1 instead of 0.
    platform.files.insert(probe.substr(0, 259));
    // Large enough for both lengths: the bin directory has at most 251 characters plus its zero,
    // so a failure at 230 comes from the probe's length and not from the capacity.
    char dir[260];
    int capacity = 260;
    EXPECT_EQ(GetInstallBinDir(platform, dir, &capacity), length == 229 ? 1 : 0) << length;
    // Also covers the second layout, which is two characters longer and so out of reach at 230
    // too. Neither path may get as far as an existence probe.
    for (const std::string& p : platform.probes()) EXPECT_LT(p.size(), 260u);
  }
}

}  // namespace
