#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/cJBLogger.h"
#include "errors/report.h"

namespace {

std::vector<std::string> g_lines;
void keep(const char* line) { g_lines.push_back(line); }

void logAt(cJBLogger& logger, int level, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  logger.logV(level, fmt, args);
  va_end(args);
}

std::string readAll(FILE* f) {
  std::string text;
  rewind(f);
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

class LoggerTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_lines.clear();
    file = tmpfile();
    ASSERT_NE(file, nullptr);
    logger.m_file = file;
    logger.m_pfCallback = &keep;
    logger.m_bEnabled = true;
    logger.m_bFileOutput = true;
    logger.m_bCallbackOutput = true;
    logger.m_threshold = cJBLogger::SEVERE;
    previous = cJBLogger::setActiveLogger(&logger);
  }
  void TearDown() override {
    EXPECT_EQ(cJBLogger::setActiveLogger(previous), &logger);
    fclose(file);
  }

  cJBLogger logger;
  cJBLogger* previous = nullptr;
  FILE* file = nullptr;
};

TEST(LoggerSlot, EmptyAtLoadAndReportsAreDroppedWithoutALogger) {
  EXPECT_EQ(cJBLogger::getActiveLogger(), nullptr);
  g_lines.clear();
  reportError("EXCEPTION %s : %s\n", "a", "b");  // must not crash or write anywhere
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(LoggerTest, FullLineHasTimePrefixLevelTagAndMessage) {
  logger.m_bTimestamp = true;
  logger.m_bLevelTag = true;
  reportError("ERR %s: error creating GlobalRef\n", "FindClass");
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      g_lines[0], std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d : <SEVERE>:ERR FindClass: error creating GlobalRef\n)")))
      << g_lines[0];
  // The file receives the same line, and receives it first.
  EXPECT_EQ(readAll(file), g_lines[0]);
}

TEST_F(LoggerTest, PlainLineIsTheMessageAlone) {
  reportError("%s Error: env=%p\n", "GetVersion", static_cast<void*>(nullptr));
  ASSERT_EQ(g_lines.size(), 1u);
  char expected[64];
  snprintf(expected, sizeof expected, "GetVersion Error: env=%p\n", static_cast<void*>(nullptr));
  EXPECT_EQ(g_lines[0], expected);
}

TEST_F(LoggerTest, ThresholdIsASignedLowerBoundAndOffSilences) {
  struct Case {
    int threshold;
    bool written;
  } cases[] = {{cJBLogger::ALL, false}, {cJBLogger::SEVERE, true}, {cJBLogger::FINEST, true},
               {-5, true},              {cJBLogger::OFF, false}};
  for (const Case& c : cases) {
    g_lines.clear();
    logger.m_threshold = c.threshold;
    reportError("x\n");
    EXPECT_EQ(g_lines.size(), c.written ? 1u : 0u) << "threshold " << c.threshold;
  }
  // A message at ALL passes every threshold but OFF.
  g_lines.clear();
  logger.m_threshold = cJBLogger::ALL;
  logAt(logger, cJBLogger::ALL, "all\n");
  EXPECT_EQ(g_lines.size(), 1u);
}

TEST_F(LoggerTest, DisabledLoggerWritesNothing) {
  logger.m_bEnabled = false;
  logger.m_threshold = cJBLogger::FINEST;
  reportError("x\n");
  EXPECT_TRUE(g_lines.empty());
  EXPECT_EQ(readAll(file), "");
}

TEST_F(LoggerTest, OutputSwitchesAreIndependent) {
  logger.m_file = nullptr;  // file output on but no stream: only the callback
  reportError("one\n");
  EXPECT_EQ(g_lines, std::vector<std::string>{"one\n"});
  logger.m_file = file;
  logger.m_bCallbackOutput = false;
  reportError("two\n");
  EXPECT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(readAll(file), "two\n");
}

TEST_F(LoggerTest, PercentSignsInArgumentsAreWrittenUnchanged) {
  reportError("EXCEPTION %s : %s\n", "cJBExcept", "100% %s %n done");
  EXPECT_EQ(readAll(file), "EXCEPTION cJBExcept : 100% %s %n done\n");
}

TEST_F(LoggerTest, LongMessageIsCutTo1024Characters) {
  std::string longText(3000, 'a');
  logger.m_bTimestamp = true;
  logger.m_bLevelTag = true;
  reportError("%s", longText.c_str());
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].size(), 15u + 9u + 1024u);
  EXPECT_EQ(g_lines[0].substr(24), std::string(1024, 'a'));
}

// A cut report keeps its line end: its first 1023 characters, then the line
// break, whether the break comes from the format or from an argument.
TEST_F(LoggerTest, ACutLineKeepsItsLineEnd) {
  const std::string longText(3000, 'b');
  reportError("EXCEPTION %s : %s\n", "x", longText.c_str());
  reportError("%s", (longText + "\n").c_str());
  reportError("next\n");
  const std::string cut = ("EXCEPTION x : " + longText).substr(0, 1023) + "\n";
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[0], cut);
  // The line end is read from the format, never by forming the whole text on
  // the heap: one that only an argument brings is cut away with the rest.
  EXPECT_EQ(g_lines[1], longText.substr(0, 1024));
  EXPECT_EQ(readAll(file), cut + longText.substr(0, 1024) + "next\n");
  // Exactly 1024 characters with the break are not cut at all.
  g_lines.clear();
  reportError("%s\n", std::string(1023, 'c').c_str());
  EXPECT_EQ(g_lines.at(0), std::string(1023, 'c') + "\n");
}

// The cut falls between UTF-8 characters: a character that the 1024 bytes
// would cut in two is left out whole, with or without the kept line end.
TEST_F(LoggerTest, ACutLineEndsWithAWholeCharacter) {
  struct Case {
    const char* character;
    std::size_t ascii;  // ASCII bytes before the characters
    bool lineEnd;       // the format ends in a line break
    std::size_t kept;   // text bytes left before the line end (or the end)
  } cases[] = {
      {"\xC3\xA9", 1023, false, 1023},          // é would have its first byte only
      {"\xC3\xA9", 1022, false, 1024},          // é fits whole
      {"\xE2\x82\xAC", 1022, false, 1022},      // € cut after two of its bytes
      {"\xE2\x82\xAC", 1021, true, 1021},       // with the line end: room for 1023
      {"\xE2\x82\xAC", 1020, true, 1023},
      {"\xF0\x9F\x98\x80", 1021, false, 1021},  // U+1F600 cut after three bytes
      {"\xF0\x9F\x98\x80", 1022, true, 1022},
  };
  for (const Case& c : cases) {
    g_lines.clear();
    std::string text(c.ascii, 'a');
    for (int i = 0; i < 600; ++i) text += c.character;
    reportError(c.lineEnd ? "%s\n" : "%s", text.c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], text.substr(0, c.kept) + (c.lineEnd ? "\n" : ""))
        << c.ascii << (c.lineEnd ? " with line end" : "");
  }
  // Bytes that are not UTF-8 are cut where they fall.
  g_lines.clear();
  const std::string bytes(2000, '\x80');
  reportError("%s", bytes.c_str());
  EXPECT_EQ(g_lines.at(0), bytes.substr(0, 1024));
}

TEST(LoggerNames, LevelNames) {
  struct Case {
    int level;
    const char* name;
  } cases[] = {{0, "OFF"},     {2, "FINEST"},     {4, "FINER"},   {5, "FINE"},
               {6, "CONFIGFINE"}, {7, "CONFIG"},  {8, "INFO"},    {9, "WARNING"},
               {10, "SEVERE"}, {11, "ALL"},       {1, "<error>"}, {3, "<error>"},
               {-1, "<error>"}, {12, "<error>"}};
  for (const Case& c : cases) EXPECT_STREQ(cJBLogger::getLevelName(c.level), c.name) << c.level;
}

TEST(LoggerSlot, SetReturnsThePreviousLogger) {
  cJBLogger a, b;
  EXPECT_EQ(cJBLogger::setActiveLogger(&a), nullptr);
  EXPECT_EQ(cJBLogger::getActiveLogger(), &a);
  EXPECT_EQ(cJBLogger::setActiveLogger(&b), &a);
  EXPECT_EQ(cJBLogger::setActiveLogger(nullptr), &b);
  EXPECT_EQ(cJBLogger::getActiveLogger(), nullptr);
}

void throwingCallback(const char*) { throw std::runtime_error("from the callback"); }

TEST_F(LoggerTest, ReportsNeverThrowEvenWhenTheCallbackDoes) {
  logger.m_pfCallback = &throwingCallback;
  EXPECT_NO_THROW(reportError("ERR %s: error creating GlobalRef\n", "FindClass"));
  EXPECT_EQ(readAll(file), "ERR FindClass: error creating GlobalRef\n");
}

}  // namespace
