// The words of the command line and of batch lines: options, questions and
// the quoting of a batch line.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// One question: its verb and arguments.
struct Question {
  std::string verb;               // class, method, field, ctor, members, native, gen
  std::vector<std::string> args;  // modified UTF-8
  bool exactCase = false;
  bool declared = false;  // members: what the class declares itself only
};

/// The options and words of a command line or a batch line.
struct Options {
  bool json = false;
  bool help = false;
  bool version = false;
  bool exactCase = false;
  bool declared = false;
  bool classPathGiven = false;
  std::string classPath;
  bool fileGiven = false;
  std::string file;
  bool writeArchive = false;
  bool registerTable = false;  // native --register
  bool outputGiven = false;    // gen -o FILE
  std::string output;          // gen's FILE, UTF-8 as given
  std::vector<std::string> words;  // the question and its arguments, as modified UTF-8
};

/// Checks a question's words (verb, number of arguments, class name,
/// signature, type) and makes it; `declared` (--declared) is taken by members
/// only. Throws UsageError.
Question makeQuestion(const std::vector<std::string>& words, bool exactCase, bool declared = false);

/// Reads the options and words of a command line, or with `batchLine` of one
/// batch line (which takes only --exact-case, --declared and --); words come back as
/// modified UTF-8. Throws UsageError.
Options parseWords(const std::vector<std::string>& args, bool batchLine);

/// The words of a batch line: separated by blanks; '...' and "..." quote (in
/// "...", a backslash escapes " and \). Throws UsageError for a quote that
/// is not closed.
std::vector<std::string> splitLine(const std::string& line);

}  // namespace zor_reflect
