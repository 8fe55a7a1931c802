// The Windows platform for real: Wine's registry below HKEY_LOCAL_MACHINE,
// real folders and files, the program's own path, the ANSI code page's
// multi-byte routines and the process environment. The program runs from a
// folder whose name ends in a character of the code page under test (表 in
// 932, whose trail byte is 0x5C; "Zürich" in 1252), and so do the folders
// it makes.
#include <gtest/gtest.h>

#include <windows.h>
#include <mbctype.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/Common/Code/EBUtils.h"
#include "bridge/Common/Code/LoadZorLibrary.h"
#include "bridge/Common/Code/detail/locator.h"
#include "bridge/Common/Code/detail/platform.h"

namespace {

namespace fs = std::filesystem;
using zor_ebutil_detail::nativePlatform;

const char* const kVYB = "Software\\Talvox\\VYB";
const char* const kZOR = "Software\\Talvox\\ZOR";
const char* const kVersion = "Software\\Talvox\\ZOR\\6.4";
const char* const kBin = "ZOR64\\bin\\bin.x86_64\\";
const char* const kBinKW = "ZOR64KW\\bin\\bin.x86_64\\";

bool doubleByteCodePage() { return GetACP() == 932; }

// A folder name ending in a character of the code page that is not ASCII:
// in 932 表 (0x95 0x5C) and ソ (0x83 0x5C), in 1252 "Zürich".
std::string tricky() { return doubleByteCodePage() ? "\x95\x5C" : "Z\xFCrich"; }
std::string tricky2() { return doubleByteCodePage() ? "\x83\x5C" : "Gen\xE8ve"; }

std::wstring widen(const std::string& ansi) {
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.c_str(), -1, nullptr, 0);
  EXPECT_GT(n, 0) << "not text of the code page";
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], n);
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

std::string narrow(const std::wstring& wide) {
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
  std::string ansi(static_cast<size_t>(n > 0 ? n : 1), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &ansi[0], n, nullptr, &lossy);
  EXPECT_FALSE(lossy) << "a path the code page cannot spell";
  ansi.resize(std::strlen(ansi.c_str()));
  return ansi;
}

// The program's folder, found through the UTF-16 path (not the routines
// under test) and given in the ANSI code page.
std::string programFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring wide(path, n);
  return narrow(wide.substr(0, wide.rfind(L'\\')));
}

void makeFolders(const std::string& ansi) {
  std::error_code error;
  fs::create_directories(fs::path(widen(ansi)), error);
  ASSERT_FALSE(error) << ansi;
}

void makeFile(const std::string& ansi) {
  HANDLE file = CreateFileA(ansi.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ansi;
  CloseHandle(file);
}

void setValue(const char* key, const char* name, const std::string& data, DWORD type = REG_SZ) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY,
                            nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(opened, name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>(data.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(opened);
}

// The caller's buffer of the lookup, filled with 'x' beforehand.
struct Answer {
  int result;
  std::vector<char> bytes;
  std::string text() const { return std::string(bytes.data(), strnlen(bytes.data(), bytes.size())); }
  // Every byte after the terminator is zero.
  bool clearedAfterText() const {
    for (size_t i = text().size(); i < bytes.size(); ++i) {
      if (bytes[i] != '\0') return false;
    }
    return true;
  }
};

Answer lookup(const char* valueName, const char* libraryFile, int size = 260) {
  Answer a{0, std::vector<char>(static_cast<size_t>(size) + 1, 'x')};
  a.bytes.back() = '\0';
  a.result = ZOR_EBUTIL_GetZORBinDir(a.bytes.data(), size, valueName, libraryFile);
  a.bytes.pop_back();
  return a;
}

// Each test starts with no Talvox keys and an empty work folder beside the
// program.
class Win32Platform : public ::testing::Test {
protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Talvox");
    program = programFolder();
    work = program + "\\work";
    std::error_code error;
    fs::remove_all(fs::path(widen(work)), error);
    fs::remove(fs::path(widen(program + "\\zor.dll")), error);
    makeFolders(work);
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Talvox");
    std::error_code error;
    fs::remove(fs::path(widen(program + "\\zor.dll")), error);
  }

  // A registered installation at `installDir` with "zorde.exe" in the bin
  // folder of the layout `layout`, below `folder` (the installation folder
  // with its separator); the bin folder's path.
  std::string install(const std::string& installDir, const std::string& folder,
                      const char* layout) {
    const std::string dir = folder + layout;
    makeFolders(dir);
    makeFile(dir + "zorde.exe");
    setValue(kVersion, "InstallDir", installDir);
    return dir;
  }

  std::string program;
  std::string work;
};

TEST_F(Win32Platform, RunsInTheCodePageAskedForFromAFolderEndingInIt) {
  if (const char* asked = std::getenv("ZOR_TEST_CODE_PAGE")) {
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(asked)));
  }
  // The C runtime's multi-byte routines follow the ANSI code page.
  EXPECT_EQ(_getmbcp(), static_cast<int>(GetACP()));
  const std::string end = tricky();
  ASSERT_GE(program.size(), end.size());
  EXPECT_EQ(program.substr(program.size() - end.size()), end);
}

TEST_F(Win32Platform, EndsInSeparatorLooksAtTheLastCharacter) {
  const zor_ebutil_detail::Platform& platform = nativePlatform();
  struct {
    std::string dir;
    bool expected;
  } cases[] = {
      {"C:\\Prod\\", true},
      {"C:\\Prod/", true},
      {"C:\\Prod", false},
      {"", false},
      {"C:\\" + tricky(), false},
      {"C:\\" + tricky2(), false},
      {"C:\\" + tricky() + "\\", true},
      {"C:\\" + tricky() + "/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(platform.endsInSeparator(c.dir.c_str()), c.expected) << c.dir;
}

TEST_F(Win32Platform, CutAtLastSeparatorSkipsTrailBytes) {
  const zor_ebutil_detail::Platform& platform = nativePlatform();
  struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"C:\\App\\" + tricky(), "C:\\App"},
      {"C:\\" + tricky() + "\\run.exe", "C:\\" + tricky()},
      {"C:\\" + tricky() + tricky2(), "C:"},
      {"run.exe", "run.exe"},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    platform.cutAtLastSeparator(&path[0]);
    EXPECT_EQ(std::string(path.c_str()), c.expected) << c.path;
  }
}

TEST_F(Win32Platform, ProgramPathAndFileProbe) {
  const zor_ebutil_detail::Platform& platform = nativePlatform();
  char path[MAX_PATH];
  const int n = platform.executablePath(path, MAX_PATH);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(path, static_cast<size_t>(n)), program + "\\win32_platform_tests.exe");
  // Too small a buffer gives nothing rather than a cut path.
  EXPECT_EQ(platform.executablePath(path, n), 0);
  EXPECT_EQ(path[0], '\0');

  // Any directory entry that matches counts: a file, a folder, a pattern.
  makeFile(work + "\\zor.dll");
  makeFolders(work + "\\folder.dll");
  EXPECT_TRUE(platform.fileExists((work + "\\zor.dll").c_str()));
  EXPECT_TRUE(platform.fileExists((work + "\\folder.dll").c_str()));
  EXPECT_TRUE(platform.fileExists((work + "\\z?r.dll").c_str()));
  EXPECT_FALSE(platform.fileExists((work + "\\zorde.exe").c_str()));
  EXPECT_FALSE(platform.fileExists((work + "\\missing\\zor.dll").c_str()));
}

TEST_F(Win32Platform, RegistryValuesAreReadWhateverTheirTypeUpTo260Bytes) {
  const zor_ebutil_detail::Platform& platform = nativePlatform();
  char buffer[260];
  EXPECT_FALSE(platform.readRegistryValue(kVYB, nullptr, "ZorDir", buffer, sizeof buffer));
  setValue(kVYB, "ZorDir", "D:\\" + tricky());
  EXPECT_FALSE(platform.readRegistryValue(kVYB, nullptr, "Other", buffer, sizeof buffer));
  ASSERT_TRUE(platform.readRegistryValue(kVYB, nullptr, "ZorDir", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), "D:\\" + tricky());

  // The subkey of the version, and a value that is no string.
  setValue(kVersion, "InstallDir", "E:\\Apps", REG_BINARY);
  ASSERT_TRUE(platform.readRegistryValue(kZOR, "6.4", "InstallDir", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "E:\\Apps");
  EXPECT_FALSE(platform.readRegistryValue(kZOR, "6.5", "InstallDir", buffer, sizeof buffer));

  // 259 characters and the terminator fill the 260 bytes; one more does not fit.
  setValue(kVYB, "Long", std::string(259, 'a'));
  ASSERT_TRUE(platform.readRegistryValue(kVYB, nullptr, "Long", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), std::string(259, 'a'));
  setValue(kVYB, "Long", std::string(260, 'a'));
  EXPECT_FALSE(platform.readRegistryValue(kVYB, nullptr, "Long", buffer, sizeof buffer));
}

// ---- the lookup over the real platform ------------------------------------------

TEST_F(Win32Platform, ProgramFolderConfirmedByTheLibrary) {
  // Without zor.dll beside the program and nothing registered, the answer is
  // the program's folder without a separator.
  Answer none = lookup(nullptr, nullptr);
  EXPECT_EQ(none.result, 0);
  EXPECT_EQ(none.text(), program);

  makeFile(program + "\\zor.dll");
  Answer found = lookup(nullptr, nullptr);
  EXPECT_EQ(found.result, 1);
  EXPECT_EQ(found.text(), program + "\\");
  EXPECT_TRUE(found.clearedAfterText());
}

TEST_F(Win32Platform, RegistryValueConfirmedByTheLibraryFile) {
  const std::string prod = work + "\\" + tricky();
  makeFolders(prod);
  makeFile(prod + "\\zor.dll");
  setValue(kVYB, "ZorDir", prod);
  Answer a = lookup(nullptr, nullptr);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.text(), prod + "\\");
  EXPECT_TRUE(a.clearedAfterText());

  // A value that ends in a slash gets no backslash.
  setValue(kVYB, "ZorDir", prod + "/");
  EXPECT_EQ(lookup(nullptr, nullptr).text(), prod + "/");

  // The caller's value name and library file.
  const std::string other = work + "\\" + tricky2();
  makeFolders(other);
  makeFile(other + "\\mine.dll");
  setValue(kVYB, "MyDir", other);
  Answer mine = lookup("MyDir", "mine.dll");
  EXPECT_EQ(mine.result, 1);
  EXPECT_EQ(mine.text(), other + "\\");
}

TEST_F(Win32Platform, WithoutAValueNameTheLibraryFileIsZorDll) {
  const std::string prod = work + "\\" + tricky();
  makeFolders(prod);
  makeFile(prod + "\\mine.dll");
  setValue(kVYB, "ZorDir", prod);
  // mine.dll is not looked for: the defaults come together.
  Answer a = lookup(nullptr, "mine.dll");
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.text(), program);
  makeFile(prod + "\\zor.dll");
  EXPECT_EQ(lookup(nullptr, "mine.dll").result, 1);
}

TEST_F(Win32Platform, RegisteredInstallationInEitherLayout) {
  // Nothing registered and no value: 0, the buffer untouched.
  Answer untouched = lookup("NotSet", nullptr);
  EXPECT_EQ(untouched.result, 0);
  EXPECT_EQ(untouched.text(), std::string(260, 'x'));

  const std::string apps = work + "\\Apps" + tricky();  // no separator at its end
  const std::string bin = install(apps, apps + "\\", kBin);

  // With a value name, nothing is confirmed, but the buffer holds the
  // installation's bin folder: the value that is not set, and one that names
  // a folder without the library.
  Answer named = lookup("NotSet", nullptr);
  EXPECT_EQ(named.result, 0);
  EXPECT_EQ(named.text(), bin);
  setValue(kVYB, "Prod", "D:\\Prod");
  EXPECT_EQ(lookup("Prod", nullptr).text(), bin);

  // The full lookup confirms the bin folder with zor.dll.
  makeFile(bin + "zor.dll");
  Answer full = lookup(nullptr, nullptr);
  EXPECT_EQ(full.result, 1);
  EXPECT_EQ(full.text(), bin);

  // Only the second layout holds zorde.exe.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Talvox");
  const std::string kw = install(work + "\\KW\\", work + "\\KW\\", kBinKW);
  EXPECT_EQ(lookup("NotSet", nullptr).text(), kw);
  char dir[260];
  int capacity = static_cast<int>(kw.size()) + 1;
  ASSERT_EQ(zor_ebutil_detail::GetInstallBinDir(nativePlatform(), dir, &capacity), 1);
  EXPECT_EQ(std::string(dir), kw);
  EXPECT_EQ(capacity, static_cast<int>(kw.size()));
  capacity = static_cast<int>(kw.size());
  EXPECT_EQ(zor_ebutil_detail::GetInstallBinDir(nativePlatform(), dir, &capacity), 0);
}

TEST_F(Win32Platform, TheCallersSizeAndThePathLimit) {
  const std::string prod = work + "\\" + tricky();
  makeFolders(prod);
  makeFile(prod + "\\zor.dll");
  setValue(kVYB, "ZorDir", prod);
  const int length = static_cast<int>(prod.size()) + 1;  // with its separator
  EXPECT_EQ(lookup(nullptr, nullptr, length + 1).result, 1);
  EXPECT_EQ(lookup(nullptr, nullptr, length).result, 0);
  // Size 0: nothing fits, and nothing is written, not even a terminator.
  char untouched[8];
  std::memset(untouched, 'x', sizeof untouched);
  EXPECT_EQ(ZOR_EBUTIL_GetZORBinDir(untouched, 0, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(untouched, sizeof untouched), std::string(sizeof untouched, 'x'));

  // A probe path of 259 bytes is looked up; one of 260 is beyond MAX_PATH
  // and not found, even though the file is there.
  const std::string folder = prod + "\\";
  const std::string file259(259 - folder.size(), 'f');
  makeFile(folder + file259);
  EXPECT_EQ(lookup("ZorDir", file259.c_str()).result, 1);
  const std::wstring file260 = widen(file259 + "f");
  HANDLE longFile = CreateFileW((L"\\\\?\\" + widen(folder) + file260).c_str(), GENERIC_WRITE, 0,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(longFile, INVALID_HANDLE_VALUE);
  CloseHandle(longFile);
  EXPECT_EQ(lookup("ZorDir", (file259 + "f").c_str()).result, 0);
}

// The program's own path at the path limit: a copy of this program in a
// folder that makes its path 259 bytes long (it fits MAX_PATH with its
// terminator) and one that makes it 260, each run with
// ZOR_TEST_PATH_REPORT set, which makes it report and stop at once.
std::string runCopyAt(const std::string& folder, int length, const std::string& report) {
  const std::string name = "\\win32_platform_tests.exe";
  const std::string parent = folder + "\\" + std::to_string(length);
  const int rest = length - static_cast<int>(parent.size() + 1 + name.size());
  EXPECT_GT(rest, 0);
  const std::string dir = parent + "\\" + std::string(static_cast<size_t>(rest), 'd');
  const std::string copy = dir + name;
  EXPECT_EQ(copy.size(), static_cast<size_t>(length));
  const std::wstring longPrefix = L"\\\\?\\";
  CreateDirectoryW((longPrefix + widen(folder)).c_str(), nullptr);
  CreateDirectoryW((longPrefix + widen(parent)).c_str(), nullptr);
  CreateDirectoryW((longPrefix + widen(dir)).c_str(), nullptr);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_TRUE(CopyFileW(self, (longPrefix + widen(copy)).c_str(), FALSE)) << copy;
  HANDLE library = CreateFileW((longPrefix + widen(dir + "\\zor.dll")).c_str(), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(library, INVALID_HANDLE_VALUE);
  CloseHandle(library);

  // Wide, as Wine's GetEnvironmentVariableA cuts double-byte values short.
  SetEnvironmentVariableW(L"ZOR_TEST_PATH_REPORT", widen(report).c_str());
  std::wstring commandLine = L"\"" + widen(copy) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableW(L"ZOR_TEST_PATH_REPORT", nullptr);
  if (!started) return "not started";
  WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  char text[64] = {};
  HANDLE in = CreateFileA(report.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return "no report";
  DWORD n = 0;
  ReadFile(in, text, sizeof text - 1, &n, nullptr);
  CloseHandle(in);
  DeleteFileA(report.c_str());
  return std::string(text, n);
}

// The child's side: the length of its program path as the platform gives it,
// and the full lookup's result (zor.dll lies beside it).
const bool g_reportedPath = [] {
  wchar_t report[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"ZOR_TEST_PATH_REPORT", report, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  char path[MAX_PATH];
  const int length = nativePlatform().executablePath(path, MAX_PATH);
  char dir[MAX_PATH + 1];
  const int result = ZOR_EBUTIL_GetZORBinDir(dir, sizeof dir, nullptr, nullptr);
  const std::string text = "exe=" + std::to_string(length) + " result=" + std::to_string(result);
  HANDLE out = CreateFileW(report, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(out);
  ExitProcess(0);
}();

TEST_F(Win32Platform, ProgramPathAtThePathLimit) {
  const std::string report = work + "\\report.txt";
  EXPECT_EQ(runCopyAt(work + "\\long", 259, report), "exe=259 result=1");
  // One byte more and the path cannot be had whole: no candidate, the end.
  // Wine starts no program whose path has 260 UTF-16 units, so this takes a
  // double-byte code page, where 260 bytes are fewer units.
  if (doubleByteCodePage()) {
    EXPECT_EQ(runCopyAt(work + "\\long", 260, report), "exe=0 result=0");
  }
}

TEST_F(Win32Platform, EnvironmentValuesInTheCodePage) {
  // Wine's GetEnvironmentVariableA ends a value at its length in UTF-16
  // units, which cuts a value with double-byte characters short; Windows
  // does not. Such values are left to Windows itself.
  const std::string value =
      doubleByteCodePage() ? "C:\\Prod\\bin" : "C:\\" + tricky() + "\\" + tricky2();
  ASSERT_TRUE(SetEnvironmentVariableA("ZOR_TEST_PLATFORM_ENV", value.c_str()));
  const char* read = ZOR_EBUTIL_GetEnv("ZOR_TEST_PLATFORM_ENV");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(read), value);
  ASSERT_TRUE(SetEnvironmentVariableA("ZOR_TEST_PLATFORM_ENV", std::string(2047, 'v').c_str()));
  EXPECT_EQ(std::strlen(ZOR_EBUTIL_GetEnv("ZOR_TEST_PLATFORM_ENV")), 2047u);
  ASSERT_TRUE(SetEnvironmentVariableA("ZOR_TEST_PLATFORM_ENV", std::string(2048, 'v').c_str()));
  EXPECT_EQ(ZOR_EBUTIL_GetEnv("ZOR_TEST_PLATFORM_ENV"), nullptr);
  SetEnvironmentVariableA("ZOR_TEST_PLATFORM_ENV", nullptr);
}

}  // namespace
