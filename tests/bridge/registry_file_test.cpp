// Reading string values from the text of a ".reg" registry file.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include "bridge/Common/Code/detail/locator.h"

namespace {

using zor_ebutil_detail::findRegistryFileValue;

// The key is given without its hive. The lookup supplies HKEY_LOCAL_MACHINE itself, so the same
// path under HKEY_CURRENT_USER does not count.
const char* const kVYB = "Software\\Talvox\\VYB";
// These strings must be defined before kFileCases: objects of one source file are initialised in
// the order they are defined, and the table joins them while it is being built.
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";
const std::string kKeyLine = "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n";

struct Found {
  bool found;
  std::string value;
};

// Runs one lookup on a buffer filled with # and eight bytes longer than the size it states. A
// failed lookup must leave that filling untouched, and a successful one must put its terminating
// zero within the stated size before the text is read back.
Found lookUp(const std::string& text, const char* key = kVYB, const char* name = "ZorDir",
             int size = 260) {
  std::string buffer(static_cast<std::size_t>(size) + 8, '#');
  const bool found = findRegistryFileValue(text.data(), text.size(), key, name, &buffer[0], size);
  if (!found) {
    EXPECT_EQ(buffer, std::string(static_cast<std::size_t>(size) + 8, '#')) << "written on failure";
    return {false, ""};
  }
  EXPECT_NE(std::memchr(buffer.data(), '\0', static_cast<std::size_t>(size)), nullptr);
  return {true, std::string(buffer.c_str())};
}

struct FileCase {
  const char* title;
  std::string text;
  bool found;
  const char* value;
};

// GoogleTest finds this function by its argument type and prints the title in place of the raw
// bytes of the row.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.title; }

// A value line that cannot be read is skipped and an earlier definition stands, so /good survives.
// A readable line that removes the value or gives it another type replaces what came before. An
// unreadable key line still ends the current key. C++ escapes come on top of the file's own: four
// backslashes here are two in the file and one in the value. The row with a zero byte states its
// length, 16, because the literal would otherwise end at that zero.
const FileCase kFileCases[] = {
    {"plain value", kHeader + kKeyLine + "\"ZorDir\"=\"/opt/prod\"\n", true, "/opt/prod"},
    {"REGEDIT4 header", "REGEDIT4\n" + kKeyLine + "\"ZorDir\"=\"/opt/prod\"\n", true, "/opt/prod"},
    {"byte order mark and CRLF line ends",
     "\xEF\xBB\xBF" "Windows Registry Editor Version 5.00\r\n\r\n"
     "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\r\n\"ZorDir\"=\"/opt/prod\"\r\n",
     true, "/opt/prod"},
    {"no final line break", kHeader + kKeyLine + "\"ZorDir\"=\"/opt/prod\"", true, "/opt/prod"},
    {"no header: not a registry file", kKeyLine + "\"ZorDir\"=\"/opt/prod\"\n", false, nullptr},
    {"wrong header", "Windows Registry Editor Version 4.00\n" + kKeyLine + "\"ZorDir\"=\"/x\"\n",
     false, nullptr},
    {"empty text", "", false, nullptr},
    {"key and value names ignore case",
     kHeader + "[hkey_local_machine\\SOFTWARE\\talvox\\vyb]\n\"ZORDIR\"=\"/opt/prod\"\n", true,
     "/opt/prod"},
    {"escaped backslash and quote",
     kHeader + kKeyLine + "\"ZorDir\"=\"C:\\\\Apps\\\\a \\\"b\\\"\"\n", true, "C:\\Apps\\a \"b\""},
    {"unknown escape: line skipped",
     kHeader + kKeyLine + "\"ZorDir\"=\"/good\"\n\"ZorDir\"=\"C:\\Apps\"\n", true, "/good"},
    {"unterminated string: line skipped",
     kHeader + kKeyLine + "\"ZorDir\"=\"/good\"\n\"ZorDir\"=\"/bad\n", true, "/good"},
    {"text after the string: line skipped",
     kHeader + kKeyLine + "\"ZorDir\"=\"/good\"\n\"ZorDir\"=\"/bad\" junk\n", true, "/good"},
    {"blanks around the equals sign and the line",
     kHeader + kKeyLine + "  \"ZorDir\" = \"/opt/prod\"  \n", true, "/opt/prod"},
    {"empty value", kHeader + kKeyLine + "\"ZorDir\"=\"\"\n", true, ""},
    {"the last definition wins",
     kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n" + kKeyLine + "\"ZorDir\"=\"/two\"\n", true,
     "/two"},
    {"a removed value is absent", kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n\"ZorDir\"=-\n",
     false, nullptr},
    {"a value of another type is no string",
     kHeader + kKeyLine + "\"ZorDir\"=dword:00000001\n", false, nullptr},
    {"a value of another type replaces a string",
     kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n\"ZorDir\"=hex:41,00\n", false, nullptr},
    {"another key's value", kHeader + "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\ZOR]\n"
     "\"ZorDir\"=\"/other\"\n", false, nullptr},
    {"a subkey is another key", kHeader + "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB\\Sub]\n"
     "\"ZorDir\"=\"/other\"\n", false, nullptr},
    {"another hive", kHeader + "[HKEY_CURRENT_USER\\Software\\Talvox\\VYB]\n"
     "\"ZorDir\"=\"/other\"\n", false, nullptr},
    {"a key removal line is no key", kHeader + "[-HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n"
     "\"ZorDir\"=\"/other\"\n", false, nullptr},
    {"deleting the key removes its values set before",
     kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n[-HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n",
     false, nullptr},
    {"deleting a key above it removes them too",
     kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n[-hkey_local_machine\\software\\TALVOX]\n",
     false, nullptr},
    {"a value set again after the deletion counts",
     kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n[-HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB]\n" +
         kKeyLine + "\"ZorDir\"=\"/two\"\n",
     true, "/two"},
    {"deleting a subkey leaves the key alone",
     kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n[-HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB\\Sub]\n",
     true, "/one"},
    {"deleting a key of a similar name leaves the key alone",
     kHeader + kKeyLine + "\"ZorDir\"=\"/one\"\n[-HKEY_LOCAL_MACHINE\\Software\\Talv]\n"
     "[-HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYBX]\n[-HKEY_CURRENT_USER\\Software\\Talvox]\n"
     "[-HKEY_LOCAL_MACHINE\\]\n[-]\n",
     true, "/one"},
    {"values before any key line", kHeader + "\"ZorDir\"=\"/other\"\n", false, nullptr},
    {"values below a key line that cannot be read belong to no key",
     kHeader + kKeyLine + "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB\n\"ZorDir\"=\"/other\"\n",
     false, nullptr},
    {"a later key line ends the key",
     kHeader + kKeyLine + "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\ZOR]\n\"ZorDir\"=\"/x\"\n",
     false, nullptr},
    {"comment lines", kHeader + "; the product\n" + kKeyLine + ";\"ZorDir\"=\"/no\"\n"
     "\"ZorDir\"=\"/yes\"\n", true, "/yes"},
    {"a line with a zero byte is skipped",
     kHeader + kKeyLine + "\"ZorDir\"=\"/good\"\n" + std::string("\"ZorDir\"=\"/b\0d\"\n", 16),
     true, "/good"},
    {"other values are left alone",
     kHeader + kKeyLine + "\"Zor\"=\"/a\"\n\"ZorDirX\"=\"/b\"\n\"ZorDir\"=\"/c\"\n", true, "/c"},
    {"garbage lines", kHeader + kKeyLine + "=\n\"\n\"ZorDir\"\n\"ZorDir\"=\n@@\n]\n[\n", false,
     nullptr},
};

class RegistryFileTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(RegistryFileTable, FindsStringValues) {
  const FileCase& c = GetParam();
  SCOPED_TRACE(c.title);
  const Found f = lookUp(c.text);
  EXPECT_EQ(f.found, c.found);
  // value is null in rows that find nothing, and comparing a std::string with a null pointer is
  // undefined.
  if (c.found) {
    EXPECT_EQ(f.value, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryFileTable, ::testing::ValuesIn(kFileCases));

TEST(RegistryFile, ValueNamesTakeEscapesToo) {
  // In the file the first name has a backslash before its quote and the second has two
  // backslashes; the caller passes the names as they read once unescaped.
  const std::string text = kHeader + kKeyLine + "\"Zor\\\"Dir\"=\"/q\"\n\"a\\\\b\"=\"/r\"\n";
  EXPECT_EQ(lookUp(text, kVYB, "Zor\"Dir").value, "/q");
  EXPECT_EQ(lookUp(text, kVYB, "a\\b").value, "/r");
}

TEST(RegistryFile, TheDefaultValueIsTheEmptyName) {
  // The file writes the default value as a bare @, and the two lookups together show that it and a
  // named value do not stand in for each other.
  const std::string text = kHeader + kKeyLine + "@=\"/default\"\n\"ZorDir\"=\"/named\"\n";
  EXPECT_EQ(lookUp(text, kVYB, "").value, "/default");
  EXPECT_EQ(lookUp(text, kVYB, "ZorDir").value, "/named");
}

TEST(RegistryFile, ReadsTheInstallationsVersionKey) {
  // The parent key holds a value of the same name first, so a lookup that matched only the start
  // of the key path would return /wrong.
  const std::string text = kHeader + "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\ZOR]\n"
                           "\"InstallDir\"=\"/wrong\"\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Talvox\\ZOR\\6.4]\n"
                           "\"InstallDir\"=\"/opt/apps/\"\n";
  EXPECT_EQ(lookUp(text, "Software\\Talvox\\ZOR\\6.4", "InstallDir").value, "/opt/apps/");
}

TEST(RegistryFile, AValueMustFitTheBufferWithItsZero) {
  // Nine characters and the zero need ten bytes: size 10 finds the value, while size 9 is refused
  // as a whole, with no shortened text written.
  const std::string text = kHeader + kKeyLine + "\"ZorDir\"=\"" + std::string(9, 'v') + "\"\n";
  EXPECT_TRUE(lookUp(text, kVYB, "ZorDir", 10).found);
  EXPECT_FALSE(lookUp(text, kVYB, "ZorDir", 9).found);
}

TEST(RegistryFile, NullArgumentsFindNothing) {
  const std::string text = kHeader + kKeyLine + "\"ZorDir\"=\"/x\"\n";
  char buffer[16];
  // Each call spoils one argument and keeps the others usable, the first also with length 0; a
  // buffer of size 0 counts as unusable because even an empty value needs its zero.
  EXPECT_FALSE(findRegistryFileValue(nullptr, 0, kVYB, "ZorDir", buffer, 16));
  EXPECT_FALSE(findRegistryFileValue(text.data(), text.size(), nullptr, "ZorDir", buffer, 16));
  EXPECT_FALSE(findRegistryFileValue(text.data(), text.size(), kVYB, nullptr, buffer, 16));
  EXPECT_FALSE(findRegistryFileValue(text.data(), text.size(), kVYB, "ZorDir", nullptr, 16));
  EXPECT_FALSE(findRegistryFileValue(text.data(), text.size(), kVYB, "ZorDir", buffer, 0));
}

TEST(RegistryFile, ArbitraryBytesNeverCrashAndYieldOnlyWhatFits) {
  // Random text made of the format's own characters, after a valid header.
  const char alphabet[] = "\"\\=[]@-;\n\r\t xZorDirHKEY_LOCAL_MACHINE\\Software\\Talvox\\VYB\0\xff";
  std::mt19937 random(7);
  // Both ends of the range are included. sizeof counts the literal's closing zero, so the last
  // index is that zero, which can be drawn like the one written inside the literal.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  std::uniform_int_distribution<std::size_t> length(0, 400);
  for (int round = 0; round < 2000; ++round) {
    // The random bytes follow a valid header and key line, so they are read as lines of the key
    // being searched instead of being turned away at the header.
    std::string text = kHeader + kKeyLine;
    const std::size_t n = length(random);
    for (std::size_t i = 0; i < n; ++i) text.push_back(alphabet[pick(random)]);
    char buffer[24];
    std::memset(buffer, '#', sizeof buffer);
    if (findRegistryFileValue(text.data(), text.size(), kVYB, "ZorDir", buffer, 16)) {
      EXPECT_NE(std::memchr(buffer, '\0', 16), nullptr);
    }
    // The call was told of 16 of the 24 bytes; the last eight must keep their # whatever it
    // returned.
    for (std::size_t i = 16; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#');
  }
}

}  // namespace
