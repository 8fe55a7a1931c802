/*
 * Turns raw words into a checked question and refuses with a UsageError whatever it cannot take.
 * splitLine cuts a batch line into the kind of words parseWords reads; parseWords separates
 * options from plain words and converts the plain ones to modified UTF-8; makeQuestion checks such
 * words against the rules of their verb. The steps share no mutable state. A rule that depends on
 * the verb, such as which one takes --declared, is enforced in makeQuestion, because parseWords
 * does not look at the verb.
 */
#include "command_line.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "descriptors.h"
#include "failure.h"
#include "text.h"

namespace zor_reflect {

// Checks a question's words and makes it; throws UsageError.
Question makeQuestion(const std::vector<std::string>& words, bool exactCase, bool declared) {
  // parseWords accepts a line of options alone, such as --help, so a missing verb is first noticed
  // here.
  if (words.empty()) throw UsageError{"no question given"};
  struct Arity {
    const char* verb;
    // Both bounds are inclusive and count the words after the verb: method takes a class and a
    // name, and optionally a signature.
    size_t least, most;
  };
  // The cast of -1 gives the largest size_t, so gen has no upper bound.
  static const Arity kArities[] = {
      {"class", 1, 1}, {"method", 2, 3}, {"field", 2, 3}, {"ctor", 1, 2}, {"members", 1, 2},
      {"native", 1, 1}, {"gen", 1, static_cast<size_t>(-1)}};
  Question q;
  q.verb = words[0];
  q.args.assign(words.begin() + 1, words.end());
  q.exactCase = exactCase;
  q.declared = declared;
  const Arity* arity = nullptr;
  for (const Arity& a : kArities) {
    if (q.verb == a.verb) arity = &a;
  }
  if (arity == nullptr) throw UsageError{"unknown question " + inQuotes(q.verb)};
  if (declared && q.verb != "members") throw UsageError{"--declared is an option of members"};
  if (q.args.size() < arity->least || q.args.size() > arity->most) {
    throw UsageError{"wrong number of arguments for '" + q.verb + "'"};
  }
  for (size_t i = 0; i < q.args.size(); ++i) {
    // An empty signature or type would be taken for none at all.
    if (q.args[i].empty()) throw UsageError{"argument " + std::to_string(i + 1) + " of '" + q.verb + "' is empty"};
  }
  // gen's arguments are all class names; every other question's first one is.
  const size_t classNames = q.verb == "gen" ? q.args.size() : 1;
  for (size_t i = 0; i < classNames; ++i) {
    if (binaryName(q.args[i]).empty()) throw UsageError{inQuotes(q.args[i]) + " is not a class name"};
    // The first character exists because empty arguments were refused above. binaryName accepts
    // array descriptors such as "[I", so gen has to refuse them itself.
    if (q.verb == "gen" && q.args[i][0] == '[') {
      throw UsageError{"gen writes accessors of classes and interfaces, not of the array type " + inQuotes(q.args[i])};
    }
  }
  // A method question for <init> follows the constructor's return type rule too. args[1] exists
  // because method has at least two arguments.
  bool ctor = q.verb == "ctor" || (q.verb == "method" && q.args[1] == "<init>");
  const std::string* signature = q.verb == "ctor" ? (q.args.size() > 1 ? &q.args[1] : nullptr)
                                 : q.verb == "method" && q.args.size() > 2 ? &q.args[2]
                                                                           : nullptr;
  if (signature != nullptr) {
    std::string returnType;
    std::string problem = signatureProblem(*signature, &returnType);
    if (!problem.empty()) throw UsageError{inQuotes(*signature) + " is not a JNI method signature: " + problem};
    // The return type may be left out: for a constructor "(I)" and "(I)V" pass, while "(I)I" is
    // refused.
    if (ctor && !returnType.empty() && returnType != "V") {
      throw UsageError{"a constructor returns V, not " + returnType + ": " + inQuotes(*signature)};
    }
  }
  if (q.verb == "field" && q.args.size() > 2 && !isFieldType(q.args[2])) {
    throw UsageError{inQuotes(q.args[2]) + " is not a JNI field type or class name"};
  }
  return q;
}

// Reads the options and words of a command line (or, with `batchLine`, of one
// batch line, which takes only --exact-case, --declared and --). Throws UsageError.
Options parseWords(const std::vector<std::string>& args, bool batchLine) {
  Options options;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" counts as a plain word, as does everything after "--".
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      // Takes the next argument whatever it looks like, even one starting with '-', and advances i
      // so that the loop does not read it again as an option or word.
      auto value = [&](const char* name) {
        if (i + 1 == args.size()) throw UsageError{std::string(name) + " needs a value"};
        return args[++i];
      };
      auto prefixed = [&](const char* prefix) { return arg.compare(0, std::strlen(prefix), prefix) == 0; };
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--exact-case") {
        options.exactCase = true;
      } else if (arg == "--declared") {
        options.declared = true;
      } else if (batchLine) {
        // The branches above are the options a batch line shares with the command line; an option
        // tested below this point is refused in a batch line.
        throw UsageError{"option " + arg + " is not taken in a batch line"};
      } else if (arg == "--help" || arg == "-h") {
        options.help = true;
      } else if (arg == "--version") {
        options.version = true;
      } else if (arg == "--json") {
        options.json = true;
      } else if (arg == "-cp" || arg == "--classpath" || arg == "--class-path") {
        options.classPath = value(arg.c_str());
        // Kept apart from the value, so that an empty path given as "--classpath=" still differs
        // from no option at all.
        options.classPathGiven = true;
      } else if (prefixed("--classpath=") || prefixed("--class-path=")) {
        // Cuts at the first '=', which suits both spellings and keeps later ones:
        // "--classpath=a=b" gives "a=b".
        options.classPath = arg.substr(arg.find('=') + 1);
        options.classPathGiven = true;
      } else if (arg == "--register") {
        options.registerTable = true;
      } else if (arg == "-o" || arg == "--output") {
        options.output = value(arg.c_str());
        options.outputGiven = true;
      } else if (prefixed("--output=")) {
        // 9 is the length of "--output=", as 7 is that of "--file=" below.
        options.output = arg.substr(9);
        options.outputGiven = true;
      } else if (arg == "--write-class-archive") {
        options.writeArchive = true;
      } else if (arg == "--file") {
        options.file = value("--file");
        options.fileGiven = true;
      } else if (prefixed("--file=")) {
        options.file = arg.substr(7);
        options.fileGiven = true;
      } else {
        throw UsageError{"unknown option " + arg};
      }
      continue;
    }
    std::string modified;
    // The number in the message counts options and their values too, since i runs over the whole
    // of args.
    if (!toModifiedUtf8(arg, modified)) throw UsageError{"argument " + std::to_string(i + 1) + " is not UTF-8 text"};
    options.words.push_back(modified);
  }
  return options;
}

// The words of a batch line: separated by blanks, '...' and "..." quote (in
// "...", a backslash escapes " and \). Throws UsageError.
std::vector<std::string> splitLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return words;
    // Quoted and bare pieces that touch form one word: a'b c'd gives "ab cd". An empty pair of
    // quotes still gives a word, an empty one.
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      char c = line[i++];
      if (c == '\'' || c == '"') {
        bool closed = false;
        while (i < line.size()) {
          char d = line[i++];
          if (d == c) {
            closed = true;
            break;
          }
          // Takes the escaped character here, so that an escaped quote does not end the quoted
          // part. Before any other character the backslash is kept as it is.
          if (c == '"' && d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
          word += d;
        }
        if (!closed) throw UsageError{std::string("a quote (") + c + ") is not closed"};
      } else {
        word += c;
      }
    }
    words.push_back(word);
  }
}

}  // namespace zor_reflect
