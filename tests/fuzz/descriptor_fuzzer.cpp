// zor-reflect's descriptor checks from the fuzz input: any text is judged
// without reading past it, what is accepted has the shape of a descriptor,
// and a signature made from the input by the JNI grammar is always accepted
// with the return type it was made with.

#include <cstdint>
#include <string>

#include "descriptors.h"
#include "fuzz_input.h"

namespace {

// A field descriptor made from the input: a primitive, an array of one, or a
// class name of one to three parts, dotted or slashed.
std::string madeType(zortest::FuzzInput& in, int depth = 0) {
  static const char kPrimitives[] = "ZBCSIJFD";
  switch (in.number(0, 2)) {
    case 0:
      return std::string(1, kPrimitives[in.number(0, 7)]);
    case 1:
      if (depth < 4) return "[" + madeType(in, depth + 1);
      return "[I";
    default: {
      std::string name = "L";
      const int parts = in.number(1, 3);
      for (int i = 0; i < parts; ++i) {
        if (i > 0) name += in.flag() ? '/' : '.';
        name += std::string(static_cast<std::size_t>(in.number(1, 3)), static_cast<char>('a' + in.number(0, 25)));
      }
      return name + ";";
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zortest::FuzzInput in(data, size);

  // A signature by the grammar: accepted, with the return type it was made with.
  std::string made = "(";
  const int parameters = in.number(0, 4);
  for (int i = 0; i < parameters; ++i) made += madeType(in);
  made += ")";
  std::string returnType;
  if (in.flag()) returnType = in.flag() ? "V" : madeType(in);
  made += returnType;
  std::string given = "stale";
  ZOR_FUZZ_CHECK(zor_reflect::signatureProblem(made, &given).empty());
  ZOR_FUZZ_CHECK(given == returnType);
  const std::string field = madeType(in);
  ZOR_FUZZ_CHECK(zor_reflect::isFieldType(field));
  ZOR_FUZZ_CHECK(zor_reflect::typeEnd(field, 0) == field.size());

  // Any text: judged within its bounds, accepted only in a descriptor's shape.
  const std::string text = in.rest();
  std::string type = "stale";
  const std::string problem = zor_reflect::signatureProblem(text, &type);
  if (problem.empty()) {
    ZOR_FUZZ_CHECK(!text.empty() && text[0] == '(' && text.find(')') != std::string::npos);
    ZOR_FUZZ_CHECK(type.size() <= text.size() && text.compare(text.size() - type.size(), type.size(), type) == 0);
    ZOR_FUZZ_CHECK(!type.empty() || text.back() == ')');
  } else {
    ZOR_FUZZ_CHECK(type.empty());
  }
  for (std::size_t i = 0; i <= text.size() && i < 16; ++i) {
    const std::size_t end = zor_reflect::typeEnd(text, i);
    ZOR_FUZZ_CHECK(end == std::string::npos || (end > i && end <= text.size()));
  }
  if (zor_reflect::isFieldType(text)) ZOR_FUZZ_CHECK(!text.empty() && text != "V");
  const std::string binary = zor_reflect::binaryName(text);
  if (!binary.empty()) {
    ZOR_FUZZ_CHECK(binary.find('/') == std::string::npos);
    ZOR_FUZZ_CHECK(zor_reflect::binaryName(binary) == binary);
  }
  return 0;
}
