#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "ask.h"
#include "command_line.h"
#include "failure.h"
#include "line_reader.h"
#include "render.h"
#include "text.h"

namespace zor_reflect {

// Answers every line of `in`; the exit status summarises them.
int runBatch(Session& session, std::istream& in, const Options& options, Output& out) {
  int status = 0;
  std::string line;
  LineReader reader(in);
  for (long number = 1;; ++number) {
    // The answers so far go out before zor-reflect waits for more input, so
    // that a program that asks one question at a time gets its answer.
    if (!reader.ready()) out.flush();
    LineReader::Result read = reader.next(line);
    if (read == LineReader::End) break;
    std::string message;
    try {
      if (read == LineReader::TooLong) {
        throw UsageError{"the line is longer than " + std::to_string(kMaxLineBytes) + " bytes"};
      }
      Options words = parseWords(splitLine(line), true);
      Question q =
          makeQuestion(words.words, options.exactCase || words.exactCase, options.declared || words.declared);
      // Their answers are C and C++ source, not a line.
      if (q.verb == "native" || q.verb == "gen") throw UsageError{"'" + q.verb + "' is not taken in a batch line"};
      Answer answer = ask(session, q);
      out.write(renderLine(answer, options.json));
      if (!answer.complete()) status = std::max(status, 1);
      continue;
    } catch (const UsageError& e) {
      message = e.message;
    } catch (const Failure& e) {
      message = e.message;
    }
    status = 2;
    if (options.json) {
      out.write("{\"line\": " + std::to_string(number) + ", \"error\": " + jsonString(message) + "}\n");
    } else {
      out.write("error: line " + std::to_string(number) + ": " + plainText(message) + "\n");
    }
    // The rest of an overlong line may never end (/dev/zero): its answer goes out now.
    if (read == LineReader::TooLong) out.flush();
  }
  if (in.bad()) throw Failure{"cannot read the questions: " + std::string(std::strerror(errno))};
  return status;
}

}  // namespace zor_reflect
