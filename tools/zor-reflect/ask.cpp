#include "ask.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <zor_ebutil/zor_ebutil.h>

#include "descriptors.h"
#include "failure.h"

namespace zor_reflect {

void Answer::owned(const char* key, char* value, Item::Kind kind) {
  items.push_back({kind, key, value != nullptr, value != nullptr ? value : ""});
  cJBJNI::freeMemory(value);
}

namespace {

// The flags of one question, given to cJBReflUtil's flags forms: those that
// each query combines from the flag variables (cJBReflUtil::defaultFlags),
// with exact case when the question asks for it, and a checked return type
// when its signature gives one. zor-reflect never changes the flag variables.
struct QuestionFlags {
  bool exactCase = false;
  bool checkReturnType = false;

  cJBReflFlags of(cJBReflQuery query) const {
    cJBReflFlags flags = cJBReflUtil::defaultFlags(query);
    return exactCase ? flags | cJBReflFlags::METHODNAME_MATCH_EXACTCASE : flags;
  }
  // getMethodSignature's, which are getCtorSignature's too.
  cJBReflFlags selection() const {
    cJBReflFlags flags = of(cJBReflQuery::getMethodSignature);
    return checkReturnType ? flags.without(cJBReflFlags::RETURNTYPE_NOCHECK) : flags;
  }
  // getMethodReturnType's: the return type, if given, is always checked.
  cJBReflFlags returnType() const { return of(cJBReflQuery::getMethodReturnType); }
  // doesClassHaveField's, which are doesClassHaveMethod's without its return-type switch.
  cJBReflFlags count() const { return of(cJBReflQuery::doesClassHaveField); }
  // getMethodNameUniqueMatch's, the same as getFieldNameUniqueMatch's; the listings' too.
  cJBReflFlags names() const { return of(cJBReflQuery::getMethodNameUniqueMatch); }
  // getFieldType's: exact case always.
  static cJBReflFlags fieldType() { return cJBReflUtil::defaultFlags(cJBReflQuery::getFieldType); }
};

void describeSelection(Answer& answer, bool found, const Member& row) {
  answer.flag("static", found, row.isStatic());
  answer.text("memberName", found, row.name);
  answer.text("declaringClass", found, row.declaringClass);
}

// Whether NAME matches a field name that two supertypes declare, which Java
// calls ambiguous and no field query answers for: among the fields of the
// spelling as asked, else (in loose matching) of any spelling.
bool ambiguousField(Session& session, jclass type, const char* name, bool exactCase) {
  for (int pass = 0; pass < (exactCase ? 1 : 2); ++pass) {
    cJBReflFlags flags = cJBReflFlags::CHECK_SUPERCLASSES | (pass == 0 ? cJBReflFlags::METHODNAME_MATCH_EXACTCASE
                                                                       : cJBReflFlags::METHODNAME_MATCH_LOOSE);
    std::map<std::string, int> seen;
    bool any = false;
    for (const Member& row : session.members(type, name, flags)) {
      if (row.kind != Member::Field) continue;
      any = true;
      if (++seen[row.name] > 1) return true;
    }
    if (any) return false;
  }
  return false;
}

// method CLASS <init> [SIGNATURE]: a constructor, in the words of a method.
void askInit(Session& session, Answer& answer, const Question& q, const ClassEntry& entry,
             const QuestionFlags& flags) {
  JNIEnv* env = session.env();
  const char* signature = q.args.size() > 2 ? q.args[2].c_str() : nullptr;
  std::vector<Member> ctors = session.members(entry.type, "<init>", cJBReflFlags::METHODNAME_MATCH_EXACTCASE);
  answer.exists("exists", !ctors.empty());
  answer.owned("signature", cJBReflUtil::getCtorSignature(env, entry.name.c_str(), signature, flags.selection()));
  const Item selected = answer.items.back();  // a copy: the vector grows below
  answer.text("returnType", selected.present, "V");
  Member row;
  for (const Member& ctor : ctors) {
    if (selected.present && ctor.descriptor() == selected.value) row = ctor;
  }
  describeSelection(answer, selected.present, row);
  answer.items.push_back({Item::Extra, "uniqueName", ctors.size() == 1, "<init>"});
}

// The words of a command line that ask `words`, each quoted when the shell
// would take it apart.
std::string commandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    bool plain = !word.empty();
    for (char c : word) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("_.$/-:@%+=,", c) == nullptr) plain = false;
    }
    std::string quoted = word;
    if (!plain) {
      quoted = "'";
      for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      quoted += "'";
    }
    line += (line.empty() ? "" : " ") + quoted;
  }
  return line;
}

}  // namespace


Answer ask(Session& session, const Question& q) {
  JNIEnv* env = session.env();
  const std::string& className = q.args[0];
  Answer answer;
  answer.echo("class", className);
  bool method = q.verb == "method";
  bool member = method || q.verb == "field";
  const char* name = member && q.args.size() > 1 ? q.args[1].c_str() : nullptr;
  const char* detail = member && q.args.size() > 2 ? q.args[2].c_str() : nullptr;
  if (q.verb == "members" && q.args.size() > 1) name = q.args[1].c_str();
  if (q.verb == "ctor" && q.args.size() > 1) detail = q.args[1].c_str();
  if (name != nullptr) answer.echo("name", name);
  std::string returnType;
  if (method && detail != nullptr) signatureProblem(detail, &returnType);
  QuestionFlags flags;
  flags.exactCase = q.exactCase;
  flags.checkReturnType = !returnType.empty();
  try {
    // Whatever local references the question makes (a Java exception that a
    // wrapper met and showed to the handler stays until its frame ends) go
    // with the question.
    cJBLocalFrame frame(env);
    const ClassEntry& entry = session.lookUp(className);
    if (!entry.failure.empty()) throw Failure{entry.failure};
    jclass type = entry.type;
    bool classExists = type != nullptr;
    if (q.verb == "class" || q.verb == "ctor") {
      answer.exists("exists", classExists && cJBReflUtil::doesClassExist(env, entry.name.c_str()) != 0);
      if (!classExists) {
        answer.absent({q.verb == "class" ? "name" : "signature"});
      } else if (q.verb == "class") {
        answer.owned("name", cJBReflUtil::getObjectClassName(env, type));
      } else {
        answer.owned("signature", cJBReflUtil::getCtorSignature(env, entry.name.c_str(), detail, flags.selection()));
      }
      return answer;
    }
    answer.exists("classExists", classExists);
    if (q.verb == "members") {
      answer.listing = true;
      if (classExists) answer.rows = session.members(type, name, flags.names(), q.declared);
      return answer;
    }
    if (!classExists) {
      answer.exists("exists", false);
      if (method) answer.absent({"signature", "returnType"});
      if (!method) answer.absent({"type"});
      answer.absent({"static", "memberName", "declaringClass", "uniqueName"});
      if (!method) answer.absent({"ambiguous"});
      return answer;
    }
    if (method && q.args[1] == "<init>") {
      askInit(session, answer, q, entry, flags);
      return answer;
    }
    Member row;
    // The name as asked selects first; in loose matching, then any spelling.
    const cJBReflFlags spelledFlags = flags.selection() | cJBReflFlags::METHODNAME_MATCH_EXACTCASE;
    if (method) {
      int count = cJBReflUtil::doesClassHaveMethod(env, type, name, flags.count());
      answer.exists("exists", count > 0);
      bool spelled = session.selected(true, type, name, detail, spelledFlags, &row);
      bool found = spelled || session.selected(true, type, name, detail, flags.selection(), &row);
      // The signature and return type of the method selected, asked with
      // exact case when the spelling as asked selected it.
      cJBReflFlags asked = spelled ? cJBReflFlags::METHODNAME_MATCH_EXACTCASE : cJBReflFlags();
      answer.owned("signature", cJBReflUtil::getMethodSignature(env, type, name, detail, flags.selection() | asked));
      // A name that several methods share, asked without a signature: how
      // many, and the question that lists them.
      bool overloaded = !found && detail == nullptr && count > 1;
      if (overloaded) {
        answer.items.back().note = std::to_string(count) + " overloads: " +
                                   commandLine({"zor-reflect", "members", className, name});
      }
      answer.owned("returnType",
                   cJBReflUtil::getMethodReturnType(env, type, name, detail, flags.returnType() | asked));
      describeSelection(answer, found, row);
      answer.owned("uniqueName", cJBReflUtil::getMethodNameUniqueMatch(env, type, name, flags.names()),
                   Item::Extra);
      if (overloaded) answer.items.push_back({Item::Extra, "overloads", true, std::to_string(count), true});
    } else {
      answer.exists("exists", cJBReflUtil::doesClassHaveField(env, type, name, flags.count()) > 0);
      bool found = session.selected(false, type, name, detail, spelledFlags, &row) ||
                   session.selected(false, type, name, detail, flags.selection(), &row);
      // getFieldType matches with exact case: ask it with the field's own spelling.
      answer.owned("type", cJBReflUtil::getFieldType(env, type, found ? row.name.c_str() : name, detail,
                                                     QuestionFlags::fieldType()));
      describeSelection(answer, found, row);
      answer.owned("uniqueName", cJBReflUtil::getFieldNameUniqueMatch(env, type, name, flags.names()), Item::Extra);
      answer.flag("ambiguous", true, !found && ambiguousField(session, type, name, q.exactCase));
    }
  } catch (cJBExcept& e) {
    throw Failure{"the reflection helper failed on " + className + ": " + session.explain(e)};
  }
  return answer;
}

}  // namespace zor_reflect
