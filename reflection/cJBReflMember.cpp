#include "reflection/cJBReflMember.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "jni/cJBJNI.h"

namespace {

// Gives a buffer back unless it is null (a free callback is never handed null).
void freeText(char* text) noexcept {
  if (text != nullptr) cJBJNI::freeMemory(text);
}

// The field of a description line that starts at `from` and ends at the next
// raw tab or the line's end, unescaped into bridge memory; null if no buffer
// can be had. `*end` is set past the field.
char* unescapedField(const char* from, const char** end) {
  const char* stop = std::strchr(from, '\t');
  if (stop == nullptr) stop = from + std::strlen(from);
  *end = stop;
  size_t length = static_cast<size_t>(stop - from);
  if (length >= static_cast<size_t>(INT_MAX)) return nullptr;
  char* text = cJBJNI::allocateMemory(static_cast<int>(length + 1));
  if (text == nullptr) return nullptr;
  char* out = text;
  for (const char* in = from; in < stop; ++in) {
    if (*in == '\\' && in + 1 < stop) {
      ++in;
      *out++ = *in == 't' ? '\t' : *in == 'n' ? '\n' : *in;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
  return text;
}

}  // namespace

cJBReflMember::cJBReflMember() noexcept
    : m_szName(nullptr), m_szDescriptor(nullptr), m_szDeclaringClass(nullptr), m_iModifiers(0) {}

cJBReflMember::cJBReflMember(cJBReflMember&& other) noexcept
    : m_szName(other.m_szName),
      m_szDescriptor(other.m_szDescriptor),
      m_szDeclaringClass(other.m_szDeclaringClass),
      m_iModifiers(other.m_iModifiers) {
  other.m_szName = other.m_szDescriptor = other.m_szDeclaringClass = nullptr;
  other.m_iModifiers = 0;
}

cJBReflMember& cJBReflMember::operator=(cJBReflMember&& other) noexcept {
  if (this != &other) {
    release();
    m_szName = other.m_szName;
    m_szDescriptor = other.m_szDescriptor;
    m_szDeclaringClass = other.m_szDeclaringClass;
    m_iModifiers = other.m_iModifiers;
    other.m_szName = other.m_szDescriptor = other.m_szDeclaringClass = nullptr;
    other.m_iModifiers = 0;
  }
  return *this;
}

cJBReflMember::~cJBReflMember() { release(); }

void cJBReflMember::release() noexcept {
  freeText(m_szName);
  freeText(m_szDescriptor);
  freeText(m_szDeclaringClass);
  m_szName = m_szDescriptor = m_szDeclaringClass = nullptr;
  m_iModifiers = 0;
}

cJBReflMember cJBReflMember::fromDescription(const char* line) {
  cJBReflMember member;
  if (line == nullptr) return member;
  // Filled in field by field: an exception or a missing buffer leaves an
  // object whose destructor gives back what was made so far.
  cJBReflMember parts;
  const char* at = line;
  parts.m_szName = unescapedField(at, &at);
  if (parts.m_szName == nullptr || *at != '\t') return member;
  parts.m_szDescriptor = unescapedField(at + 1, &at);
  if (parts.m_szDescriptor == nullptr || *at != '\t') return member;
  char* modifiersEnd = nullptr;
  long modifiers = std::strtol(at + 1, &modifiersEnd, 10);
  if (modifiersEnd == at + 1 || *modifiersEnd != '\t' || modifiers < 0 || modifiers > INT_MAX) return member;
  parts.m_szDeclaringClass = unescapedField(modifiersEnd + 1, &at);
  if (parts.m_szDeclaringClass == nullptr || *at != '\0') return member;
  parts.m_iModifiers = static_cast<int>(modifiers);
  return parts;
}
