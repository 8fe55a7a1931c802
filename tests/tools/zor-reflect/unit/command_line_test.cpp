// The words of the command line and of batch lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "failure.h"

namespace zor_reflect {
namespace {

using Words = std::vector<std::string>;

TEST(ZorReflectBatchLines, WordsAndQuotes) {
  struct Case {
    std::string line;
    Words words;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"class java.lang.String", {"class", "java.lang.String"}},
      {"  method\tX  y ", {"method", "X", "y"}},
      {"method X 'a b' \"c d\"", {"method", "X", "a b", "c d"}},
      {"'(I)'V", {"(I)V"}},
      {"''", {""}},
      {R"("a\"b" "c\\d" "e\f")", {"a\"b", "c\\d", "e\\f"}},  // in "...": only \" and \\ escape
      {R"('a\'b)", {"a\\b"}},                                  // in '...': nothing escapes
      {R"(a\ b)", {"a\\", "b"}},                               // outside quotes: no escape
      {"x'\"'y", {"x\"y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitLine(c.line), c.words) << c.line;
}

TEST(ZorReflectBatchLines, AQuoteThatIsNotClosedIsAUsageError) {
  for (const char* line : {"method X 'abc", "\"abc", R"("a\")"}) {
    try {
      splitLine(line);
      ADD_FAILURE() << line << ": no error";
    } catch (const UsageError& e) {
      EXPECT_NE(e.message.find("is not closed"), std::string::npos) << e.message;
    }
  }
}

TEST(ZorReflectCommandLine, OptionsStandAnywhereAndDoubleDashEndsThem) {
  Options o = parseWords({"class", "--json", "-cp", "a:b", "X", "--exact-case"}, false);
  EXPECT_TRUE(o.json);
  EXPECT_TRUE(o.exactCase);
  EXPECT_TRUE(o.classPathGiven);
  EXPECT_EQ(o.classPath, "a:b");
  EXPECT_EQ(o.words, (Words{"class", "X"}));

  o = parseWords({"--class-path=", "--file=q.txt", "batch", "--", "--json"}, false);
  EXPECT_TRUE(o.classPathGiven);
  EXPECT_EQ(o.classPath, "");
  EXPECT_TRUE(o.fileGiven);
  EXPECT_EQ(o.file, "q.txt");
  EXPECT_FALSE(o.json);
  EXPECT_EQ(o.words, (Words{"batch", "--json"}));

  // Arguments come back as modified UTF-8.
  EXPECT_EQ(parseWords({"\xF0\x9D\x84\x9E"}, false).words, (Words{"\xED\xA0\xB4\xED\xB4\x9E"}));
}

TEST(ZorReflectCommandLine, RefusedWords) {
  struct Case {
    Words args;
    bool batchLine;
    const char* message;
  } cases[] = {
      {{"--frob"}, false, "unknown option --frob"},
      {{"-cp"}, false, "-cp needs a value"},
      {{"--json", "class", "X"}, true, "option --json is not taken in a batch line"},
      {{"class", "\xFF"}, false, "argument 2 is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    try {
      parseWords(c.args, c.batchLine);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.message, c.message);
    }
  }
  EXPECT_TRUE(parseWords({"--exact-case", "class", "X"}, true).exactCase);
}

TEST(ZorReflectCommandLine, Questions) {
  Question q = makeQuestion({"method", "java.lang.String", "charAt", "(I)"}, true);
  EXPECT_EQ(q.verb, "method");
  EXPECT_EQ(q.args, (Words{"java.lang.String", "charAt", "(I)"}));
  EXPECT_TRUE(q.exactCase);
  EXPECT_FALSE(q.declared);
  EXPECT_TRUE(makeQuestion({"members", "X"}, false, true).declared);
  EXPECT_TRUE(parseWords({"--declared", "members", "X"}, true).declared);

  struct Case {
    Words words;
    const char* message;
  } cases[] = {
      {{}, "no question given"},
      {{"frob", "X"}, "unknown question 'frob'"},
      {{"class"}, "wrong number of arguments for 'class'"},
      {{"class", "X", "Y"}, "wrong number of arguments for 'class'"},
      {{"method", "X", "m", "(I)V", "more"}, "wrong number of arguments for 'method'"},
      {{"field", "X", ""}, "argument 2 of 'field' is empty"},
      {{"class", "a..b"}, "'a..b' is not a class name"},
      {{"method", "X", "m", "(Q)V"}, "'(Q)V' is not a JNI method signature: no parameter type at 'Q)V'"},
      {{"ctor", "X", "(I)I"}, "a constructor returns V, not I: '(I)I'"},
      {{"method", "X", "<init>", "(I)Z"}, "a constructor returns V, not Z: '(I)Z'"},
      {{"field", "X", "f", "V"}, "'V' is not a JNI field type or class name"},
  };
  for (const Case& c : cases) {
    try {
      makeQuestion(c.words, false);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.message, c.message);
    }
  }
  for (const char* verb : {"class", "method", "field", "ctor"}) {
    Words words{verb, "X"};
    if (std::string(verb) == "method" || std::string(verb) == "field") words.push_back("m");
    try {
      makeQuestion(words, false, true);
      ADD_FAILURE() << verb << " --declared: no error";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.message, "--declared is an option of members") << verb;
    }
  }
}

}  // namespace
}  // namespace zor_reflect
