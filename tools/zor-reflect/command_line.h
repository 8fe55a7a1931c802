// The words of the command line and of batch lines: options, questions and
// the quoting of a batch line.
#pragma once

#include <string>
#include <vector>

namespace zor_reflect {

/// One question: its verb and arguments.
struct Question {
  std::string verb;               // class, method, field, ctor, members
  std::vector<std::string> args;  // modified UTF-8
  bool exactCase = false;
};

/// The options and words of a command line or a batch line.
struct Options {
  bool json = false;
  bool help = false;
  bool version = false;
  bool exactCase = false;
  bool classPathGiven = false;
  std::string classPath;
  bool fileGiven = false;
  std::string file;
  bool writeArchive = false;
  std::vector<std::string> words;  // the question and its arguments, as modified UTF-8
};

/// Checks a question's words (verb, number of arguments, class name,
/// signature, type) and makes it. Throws UsageError.
Question makeQuestion(const std::vector<std::string>& words, bool exactCase);

/// Reads the options and words of a command line, or with `batchLine` of one
/// batch line (which takes only --exact-case and --); words come back as
/// modified UTF-8. Throws UsageError.
Options parseWords(const std::vector<std::string>& args, bool batchLine);

/// The words of a batch line: separated by blanks; '...' and "..." quote (in
/// "...", a backslash escapes " and \). Throws UsageError for a quote that
/// is not closed.
std::vector<std::string> splitLine(const std::string& line);

}  // namespace zor_reflect
