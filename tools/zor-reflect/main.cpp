// zor-reflect: answers questions about Java classes, methods, fields and
// constructors from the command line, one at a time or in bulk. It starts a
// Java VM with the library's helper jar on the class path, loads the classes
// asked about without initialising them (no code of theirs runs), and asks
// every question through cJBReflUtil and the helper classes. The concerns
// live in the files of this folder; this one runs them in order.
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "answer.h"
#include "ask.h"
#include "batch.h"
#include "class_archive.h"
#include "class_path.h"
#include "command_line.h"
#include "failure.h"
#include "gen_question.h"
#include "help.h"
#include "helper_jar.h"
#include "native_question.h"
#include "output.h"
#include "platform.h"
#include "render.h"
#include "run_inputs.h"
#include "session.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;
using namespace zor_reflect;

void recordClassArchive(const std::string& helperJar, const std::string& jvmLibrary) {
  const std::string archive = classArchiveFor(helperJar);
  std::error_code error;
  if (!fs::is_regular_file(archive, error)) return;
  const std::string why = writeArchiveRecord(archive, helperJar, jvmLibrary);
  if (why.empty()) return;
  fs::remove(archive, error);
  throw Failure{"cannot record the class-data archive: " + why};
}

int run(int argc, char** argv) {
  Options options;
  Question question;
  bool batch = false;
  try {
    options = parseWords(argumentsAsUtf8(argc, argv), false);
    if (!options.help && !options.version) {
      batch = !options.words.empty() && options.words[0] == "batch";
      if (batch && options.words.size() > 1) throw UsageError{"batch takes no arguments (the questions come from its input)"};
      if (options.fileGiven && !batch) throw UsageError{"--file is an option of batch"};
      if (!batch) question = makeQuestion(options.words, options.exactCase, options.declared);
      if (options.registerTable && question.verb != "native") throw UsageError{"--register is an option of native"};
      if (options.outputGiven && question.verb != "gen") throw UsageError{"-o is an option of gen"};
    }
  } catch (const UsageError& e) {
    tell(plainText(e.message, false) + " (see zor-reflect --help)");
    return 2;
  }
  Output out;
  try {
    if (options.help || options.version) {
      out.write(options.help ? helpText(argv[0]) : versionText());
      out.flush();
      return 0;
    }
    std::ifstream file;
    if (batch && options.fileGiven) {
      file.open(options.file);
      if (!file) throw Failure{"cannot read " + options.file + ": " + std::strerror(errno)};
    }
    std::string classPath = options.classPathGiven ? classPathForVm(options.classPath) : classPathOfEnvironment();
    std::string helperJar = findHelperJar(argv[0]);
    if (options.outputGiven) {
      // gen's output is written over no file this run reads, before the
      // run starts.
      const std::string userClassPath = options.classPathGiven ? options.classPath : classPathOfEnvironment();
      const std::vector<RunInput> inputs = runInputs(userClassPath, helperJar);
      if (const RunInput* input = inputNamedBy(options.output, inputs)) {
        throw Failure{"cannot write " + options.output + ": it is " + input->what + " " + input->path +
                      ", an input of this run"};
      }
    }
    if (options.writeArchive) {
      // The VM will not write over a read-only archive, and the old record
      // must not outlive it; a failed removal (none there) is no error. The
      // jar itself (a link to it under the archive's name) is never removed
      // or written over.
      std::error_code error;
      const std::string archive = classArchiveFor(helperJar);
      if (fs::equivalent(archive, helperJar, error)) {
        throw Failure{"the class-data archive " + archive + " would be the helper jar itself"};
      }
      fs::remove(archive, error);
      fs::remove(archiveRecordFor(archive), error);
    }
    int status;
    std::string jvmLibrary;
    {
      // The VM writes the archive when it ends, with the session.
      Session session(helperJar, classPath, batch, options.writeArchive);
      jvmLibrary = session.jvmLibrary();
      if (batch) {
        status = runBatch(session, options.fileGiven ? static_cast<std::istream&>(file) : std::cin, options, out);
      } else if (question.verb == "native") {
        status = answerNative(session, question, options, out);
      } else if (question.verb == "gen") {
        status = answerGen(session, question, options, out);
      } else {
        Answer answer = ask(session, question);
        out.write(render(answer, options.json));
        status = answer.complete() ? 0 : 1;
      }
      out.flush();
      // Every answer is written: unless the VM has something to do at its
      // end, the process ends here.
      session.endProcessIfDone(status);
    }
    if (options.writeArchive) recordClassArchive(helperJar, jvmLibrary);
    return status;
  } catch (const Failure& e) {
    tell(plainText(e.message, false));
    return 2;
  } catch (const std::exception& e) {
    tell(e.what());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!standardStreamsOpen()) return 2;
  std::ios::sync_with_stdio(false);
  return run(argc, argv);
}
