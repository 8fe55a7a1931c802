#include "ask.h"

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

// Sets the flag values that the cJBReflUtil queries read for one question,
// and puts the usual ones back afterwards.
class FlagScope {
public:
  FlagScope(bool exactCase, bool checkReturnType)
      : loose_(cJBReflUtil::METHODNAME_MATCH_LOOSE), noCheck_(cJBReflUtil::RETURNTYPE_NOCHECK) {
    if (exactCase) cJBReflUtil::METHODNAME_MATCH_LOOSE = cJBReflUtil::METHODNAME_MATCH_EXACTCASE;
    if (checkReturnType) cJBReflUtil::RETURNTYPE_NOCHECK = cJBReflUtil::RETURNTYPE_CHECK;
  }
  ~FlagScope() {
    cJBReflUtil::METHODNAME_MATCH_LOOSE = loose_;
    cJBReflUtil::RETURNTYPE_NOCHECK = noCheck_;
  }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

  // The flags of getMethodSignature as they stand now.
  static int selection() {
    return cJBReflUtil::RETURNTYPE_NOCHECK | cJBReflUtil::DATA_PROMOTION_MATCH | cJBReflUtil::METHODNAME_MATCH_LOOSE |
           cJBReflUtil::CHECK_SUPERCLASSES;
  }

private:
  int loose_;
  int noCheck_;
};

void describeSelection(Answer& answer, bool found, const MemberRow& row) {
  answer.flag("static", found, row.isStatic);
  answer.text("memberName", found, row.name);
  answer.text("declaringClass", found, row.declaringClass);
}

// Whether NAME matches a field name that two supertypes declare, which Java
// calls ambiguous and no field query answers for: among the fields of the
// spelling as asked, else (in loose matching) of any spelling.
bool ambiguousField(Session& session, jclass type, const char* name, bool exactCase) {
  for (int pass = 0; pass < (exactCase ? 1 : 2); ++pass) {
    int flags = cJBReflUtil::CHECK_SUPERCLASSES |
                (pass == 0 ? cJBReflUtil::METHODNAME_MATCH_EXACTCASE : cJBReflUtil::METHODNAME_MATCH_LOOSE);
    std::map<std::string, int> seen;
    bool any = false;
    for (const MemberRow& row : session.members(type, name, flags)) {
      if (row.kind != "field") continue;
      any = true;
      if (++seen[row.name] > 1) return true;
    }
    if (any) return false;
  }
  return false;
}

// method CLASS <init> [SIGNATURE]: a constructor, in the words of a method.
void askInit(Session& session, Answer& answer, const Question& q, jclass type) {
  JNIEnv* env = session.env();
  const char* signature = q.args.size() > 2 ? q.args[2].c_str() : nullptr;
  std::vector<MemberRow> ctors = session.members(type, "<init>", cJBReflUtil::METHODNAME_MATCH_EXACTCASE);
  answer.exists("exists", !ctors.empty());
  answer.owned("signature", cJBReflUtil::getCtorSignature(env, q.args[0].c_str(), signature));
  const Item selected = answer.items.back();  // a copy: the vector grows below
  answer.text("returnType", selected.present, "V");
  MemberRow row;
  for (const MemberRow& ctor : ctors) {
    if (selected.present && ctor.descriptor == selected.value) row = ctor;
  }
  describeSelection(answer, selected.present, row);
  answer.items.push_back({Item::Extra, "uniqueName", ctors.size() == 1, "<init>"});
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
  try {
    // Whatever local references the question makes (a Java exception that a
    // wrapper met and showed to the handler stays until its frame ends) go
    // with the question.
    cJBLocalFrame frame(env);
    FlagScope flags(q.exactCase, !returnType.empty());
    const ClassEntry& entry = session.lookUp(className);
    if (!entry.failure.empty()) throw Failure{entry.failure};
    jclass type = entry.type;
    bool classExists = type != nullptr;
    if (q.verb == "class" || q.verb == "ctor") {
      answer.exists("exists", classExists && cJBReflUtil::doesClassExist(env, className.c_str()) != 0);
      if (!classExists) {
        answer.absent({q.verb == "class" ? "name" : "signature"});
      } else if (q.verb == "class") {
        answer.owned("name", cJBReflUtil::getObjectClassName(env, type));
      } else {
        answer.owned("signature", cJBReflUtil::getCtorSignature(env, className.c_str(), detail));
      }
      return answer;
    }
    answer.exists("classExists", classExists);
    if (q.verb == "members") {
      answer.listing = true;
      if (classExists) {
        answer.rows = session.members(type, name, cJBReflUtil::CHECK_SUPERCLASSES | cJBReflUtil::METHODNAME_MATCH_LOOSE);
      }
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
      askInit(session, answer, q, type);
      return answer;
    }
    MemberRow row;
    // The name as asked selects first; in loose matching, then any spelling.
    int exact = FlagScope::selection() | cJBReflUtil::METHODNAME_MATCH_EXACTCASE;
    if (method) {
      answer.exists("exists", cJBReflUtil::doesClassHaveMethod(env, type, name, false) > 0);
      bool spelled = session.selected(true, type, name, detail, exact, &row);
      bool found = spelled || session.selected(true, type, name, detail, FlagScope::selection(), &row);
      {
        // The signature and return type of the method selected, asked with
        // exact case when the spelling as asked selected it.
        FlagScope asked(spelled, false);
        answer.owned("signature", cJBReflUtil::getMethodSignature(env, type, name, detail));
        answer.owned("returnType", cJBReflUtil::getMethodReturnType(env, type, name, detail));
      }
      describeSelection(answer, found, row);
      answer.owned("uniqueName", cJBReflUtil::getMethodNameUniqueMatch(env, type, name), Item::Extra);
    } else {
      answer.exists("exists", cJBReflUtil::doesClassHaveField(env, type, name) > 0);
      bool found = session.selected(false, type, name, detail, exact, &row) ||
                   session.selected(false, type, name, detail, FlagScope::selection(), &row);
      // getFieldType matches with exact case: ask it with the field's own spelling.
      answer.owned("type", cJBReflUtil::getFieldType(env, type, found ? row.name.c_str() : name, detail));
      describeSelection(answer, found, row);
      answer.owned("uniqueName", cJBReflUtil::getFieldNameUniqueMatch(env, type, name), Item::Extra);
      answer.flag("ambiguous", true, !found && ambiguousField(session, type, name, q.exactCase));
    }
  } catch (cJBExcept& e) {
    throw Failure{"the reflection helper failed on " + className + ": " + session.explain(e)};
  }
  return answer;
}

}  // namespace zor_reflect
