// zor-reflect and cJBReflUtil give one answer to one question: the tool's
// batch answers (JSON) to questions about a sample of java.base, against the
// library's queries asked the same in this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "jvm.h"
#include "refl_support.h"

namespace {

using zortest::take;

// The top-level keys of one JSON object as zor-reflect writes it: strings
// (unescaped), true/false, numbers and null ("<null>", which the library's
// "no answer" is written as too); an array is kept as its text.
std::map<std::string, std::string> flatJson(const std::string& line) {
  std::map<std::string, std::string> keys;
  size_t i = 0;
  auto string = [&]() {
    std::string out;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != '\\') {
        out += line[i];
        continue;
      }
      const char c = line[++i];
      if (c == 'u') {
        out += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));  // ASCII in java.base
        i += 4;
      } else {
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      }
    }
    ++i;
    return out;
  };
  while (i < line.size()) {
    if (line[i] != '"') {
      ++i;
      continue;
    }
    const std::string key = string();
    i = line.find(':', i) + 2;
    if (line[i] == '"') {
      keys[key] = string();
    } else if (line[i] == '[') {
      const size_t start = i;
      int depth = 0;
      bool quoted = false;
      for (; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
          if (c == '\\') ++i;
          quoted = c != '"';
        } else if (c == '"') {
          quoted = true;
        } else if (c == '[') {
          ++depth;
        } else if (c == ']' && --depth == 0) {
          break;
        }
      }
      keys[key] = line.substr(start, ++i - start);
    } else {
      const size_t end = line.find_first_of(",}", i);
      const std::string value = line.substr(i, end - i);
      keys[key] = value == "null" ? "<null>" : value;
      i = end;
    }
  }
  return keys;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

std::string yes(bool b) { return b ? "true" : "false"; }

// How many times `needle` occurs in `text`.
int occurrences(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class ToolAgreementTest : public zortest::ReflTest {
protected:
  // What the library answers to one question, under the tool's keys.
  std::map<std::string, std::string> libraryAnswer(const std::vector<std::string>& q) {
    std::map<std::string, std::string> a;
    const std::string& verb = q[0];
    if (verb == "ctor") {
      a["exists"] = yes(cJBReflUtil::doesClassExist(env, q[1].c_str()) != 0);
      a["signature"] = take(cJBReflUtil::getCtorSignature(env, q[1].c_str(), q.size() > 2 ? q[2].c_str() : nullptr));
      return a;
    }
    std::string slashed = q[1];
    for (char& c : slashed) c = c == '.' ? '/' : c;
    jclass type = rawFindClass(slashed.c_str());
    const char* name = q[2].c_str();
    const char* detail = q.size() > 3 ? q[3].c_str() : nullptr;
    if (verb == "members") {
      // The rows of each kind: as many as the library counts.
      a["methods"] = std::to_string(cJBReflUtil::doesClassHaveMethod(env, type, name, cJBReflFlags::CHECK_SUPERCLASSES | cJBReflFlags::RETURNTYPE_NOCHECK));
      a["fields"] = std::to_string(cJBReflUtil::doesClassHaveField(env, type, name, cJBReflFlags::CHECK_SUPERCLASSES));
    } else if (verb == "method") {
      // getMethodSignature's own flags; the tool checks a return type that
      // the signature gives (docs/zor-reflect.md), as getMethodReturnType does.
      const bool returnGiven = detail != nullptr && detail[std::strlen(detail) - 1] != ')';
      const cJBReflFlags selection = cJBReflFlags::CHECK_SUPERCLASSES | cJBReflFlags::DATA_PROMOTION_MATCH |
                                     (returnGiven ? cJBReflFlags::RETURNTYPE_CHECK : cJBReflFlags::RETURNTYPE_NOCHECK);
      a["exists"] = yes(cJBReflUtil::doesClassHaveMethod(env, type, name, false) > 0);
      a["signature"] = take(returnGiven ? cJBReflUtil::getMethodSignature(env, type, name, detail, selection)
                                        : cJBReflUtil::getMethodSignature(env, type, name, detail));
      a["returnType"] = take(cJBReflUtil::getMethodReturnType(env, type, name, detail));
      a["uniqueName"] = take(cJBReflUtil::getMethodNameUniqueMatch(env, type, name));
      describe(a, cJBReflUtil::getMethodMember(env, type, name, detail, selection));
    } else {
      a["exists"] = yes(cJBReflUtil::doesClassHaveField(env, type, name) > 0);
      a["type"] = take(cJBReflUtil::getFieldType(env, type, name, nullptr));
      a["uniqueName"] = take(cJBReflUtil::getFieldNameUniqueMatch(env, type, name));
      describe(a, cJBReflUtil::getFieldMember(env, type, name, nullptr,
                                              cJBReflFlags::CHECK_SUPERCLASSES | cJBReflFlags::DATA_PROMOTION_MATCH |
                                                  cJBReflFlags::RETURNTYPE_NOCHECK |
                                                  cJBReflFlags::METHODNAME_MATCH_EXACTCASE));
    }
    env->DeleteLocalRef(type);
    return a;
  }

  static void describe(std::map<std::string, std::string>& a, const cJBReflMember& m) {
    a["static"] = m ? yes(m.isStatic()) : "<null>";
    a["memberName"] = m ? m.name() : "<null>";
    a["declaringClass"] = m ? m.declaringClass() : "<null>";
  }
};

TEST_F(ToolAgreementTest, TheToolAndTheLibraryAnswerAlikeOverASampleOfJavaBase) {
  ASSERT_NE(bind(), nullptr);
  // Every 40th public class of java.base.
  jclass sample = rawFindClass("zortest/refl/JavaBaseSample");
  jmethodID questions = env->GetStaticMethodID(sample, "questions", "(I)Ljava/lang/String;");
  jstring text = static_cast<jstring>(env->CallStaticObjectMethod(sample, questions, 40));
  ASSERT_FALSE(env->ExceptionCheck());
  const char* chars = env->GetStringUTFChars(text, nullptr);
  const std::string lines = chars;
  env->ReleaseStringUTFChars(text, chars);
  // One file a process: the plain and the -Xcheck:jni run may run at once.
  const std::string file =
      ::testing::TempDir() + "zor_reflect_agreement_questions." + std::to_string(getpid()) + ".txt";
  std::ofstream(file) << lines;

  const std::string command = std::string("'") + ZOR_REFLECT_TOOL + "' --json batch --file '" + file + "'";
  FILE* tool = popen(command.c_str(), "r");
  ASSERT_NE(tool, nullptr);
  std::vector<std::string> answers;
  std::string answer;
  for (int c; (c = std::fgetc(tool)) != EOF;) {
    if (c != '\n') {
      answer += static_cast<char>(c);
      continue;
    }
    answers.push_back(answer);
    answer.clear();
  }
  pclose(tool);
  std::remove(file.c_str());

  std::istringstream in(lines);
  size_t asked = 0, agreed = 0;
  std::vector<std::string> disagreements;
  for (std::string line; std::getline(in, line);) {
    ASSERT_LT(asked, answers.size()) << "no answer to " << line;
    const std::map<std::string, std::string> tool = flatJson(answers[asked++]);
    std::map<std::string, std::string> library = libraryAnswer(words(line));
    if (library.count("methods") != 0) {
      // A members question: its rows of each kind, counted.
      const std::string rows = tool.count("members") != 0 ? tool.at("members") : std::string();
      const std::map<std::string, std::string> counted = {
          {"methods", std::to_string(occurrences(rows, "{\"kind\": \"method\""))},
          {"fields", std::to_string(occurrences(rows, "{\"kind\": \"field\""))}};
      for (const auto& [key, value] : counted) {
        if (library[key] != value && disagreements.size() < 20) {
          disagreements.push_back(line + ": " + key + " tool " + value + ", library " + library[key]);
        }
      }
      agreed += library == counted ? 1 : 0;
      continue;
    }
    bool same = true;
    for (const auto& [key, value] : library) {
      const auto told = tool.find(key);
      const std::string toolValue = told == tool.end() ? "(missing)" : told->second;
      if (toolValue != value) {
        same = false;
        if (disagreements.size() < 20) disagreements.push_back(line + ": " + key + " tool " + toolValue + ", library " + value);
      }
    }
    agreed += same ? 1 : 0;
  }
  EXPECT_EQ(asked, answers.size());
  EXPECT_GT(asked, 1000u);
  EXPECT_EQ(agreed, asked);
  for (const std::string& d : disagreements) ADD_FAILURE() << d;
  std::printf("%zu of %zu questions answered alike\n", agreed, asked);
}

}  // namespace
