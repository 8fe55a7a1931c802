// The platform on Windows: the registry below HKEY_LOCAL_MACHINE, the
// module file name, the multi-byte string routines of the ANSI code page, the
// file search and the process environment.

#if defined(_WIN32)

#include <windows.h>
#include <mbstring.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "bridge/Common/Code/detail/platform.h"

namespace zor_ebutil_detail {
namespace {

class Win32Platform final : public Platform {
public:
  char separator() const override { return '\\'; }

  const char* installLayout(int index) const override {
    return index == 0 ? "%sZOR%s\\bin\\%s\\" : "%sZOR%sKW\\bin\\%s\\";
  }

  int maxPath() const override { return MAX_PATH; }

  bool readRegistryValue(const char* key, const char* subkey, const char* name, char* buffer,
                         int size) const override {
    if (size <= 0) return false;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
      return false;
    }
    HKEY valueKey = opened;
    HKEY openedSubkey = nullptr;
    bool ok = true;
    if (subkey != nullptr) {
      ok = RegOpenKeyExA(opened, subkey, 0, KEY_READ, &openedSubkey) == ERROR_SUCCESS;
      valueKey = openedSubkey;
    }
    if (ok) {
      // The value's type is not looked at; a value larger than the buffer
      // fails with ERROR_MORE_DATA.
      DWORD byteCount = static_cast<DWORD>(size);
      ok = RegQueryValueExA(valueKey, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer),
                            &byteCount) == ERROR_SUCCESS;
    }
    if (openedSubkey != nullptr) RegCloseKey(openedSubkey);
    RegCloseKey(opened);
    return ok;
  }

  int executablePath(char* buffer, int size) const override {
    if (size <= 0) return 0;
    const DWORD n = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
    // A path that fills the buffer has been cut short.
    if (n == 0 || n >= static_cast<DWORD>(size)) {
      buffer[0] = '\0';
      return 0;
    }
    return static_cast<int>(n);
  }

  bool endsInSeparator(const char* dir) const override {
    // The last separator character, found with the multi-byte routines: in a
    // double-byte code page (932) the trail byte of a character such as
    // 0x95 0x5C is no backslash.
    const auto* text = reinterpret_cast<const unsigned char*>(dir);
    const std::size_t n = std::strlen(dir);
    if (n == 0) return false;
    const unsigned char* lastChar = text + n - 1;
    return _mbsrchr(text, '\\') == lastChar || _mbsrchr(text, '/') == lastChar;
  }

  void cutAtLastSeparator(char* path) const override {
    // Multi-byte aware, so that a trail byte 0x5C is not taken for a backslash.
    unsigned char* last = _mbsrchr(reinterpret_cast<unsigned char*>(path), '\\');
    if (last != nullptr) *last = '\0';
  }

  bool fileExists(const char* path) const override {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(path, &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
  }

  void copyBounded(char* dest, const char* source, int size) const override {
    if (size <= 0) return;
#if defined(_MSC_VER)
#  pragma warning(push)
#  pragma warning(disable : 4996)  // the bound is the caller's buffer size
#endif
    _mbsnbcpy(reinterpret_cast<unsigned char*>(dest), reinterpret_cast<const unsigned char*>(source),
              static_cast<std::size_t>(size));
#if defined(_MSC_VER)
#  pragma warning(pop)
#endif
  }

  int readEnvironment(const char* name, char* buffer, int size) const override {
    if (size <= 0) return 0;
    const DWORD n = GetEnvironmentVariableA(name, buffer, static_cast<DWORD>(size));
    return n > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(n);
  }

  // ANSI code page to and from UTF-16, exactly: no best-fit look-alikes (a
  // Java name with a character the code page lacks must not match another
  // value) and no invalid multi-byte sequences. Where the ANSI code page is
  // UTF-8 (a system setting), the default-character test does not apply and
  // invalid characters fail the conversion instead.
  bool narrowFromUtf16(const std::uint16_t* units, std::size_t length,
                       std::string& out) const override {
    out.clear();
    if (length == 0) return true;
    if (length > static_cast<std::size_t>(INT_MAX)) return false;
    const std::wstring wide(units, units + length);
    const int count = static_cast<int>(length);
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = utf8 ? nullptr : &usedDefault;
    const int n =
        WideCharToMultiByte(CP_ACP, flags, wide.data(), count, nullptr, 0, nullptr, usedDefaultFlag);
    if (n <= 0 || usedDefault) return false;
    out.resize(static_cast<std::size_t>(n));
    const int written = WideCharToMultiByte(CP_ACP, flags, wide.data(), count, &out[0], n,
                                            nullptr, usedDefaultFlag);
    if (written != n || usedDefault) {
      out.clear();
      return false;
    }
    return true;
  }

  int utf16FromNarrow(const char* text, std::uint16_t* out, int capacity) const override {
    const std::size_t size = std::strlen(text);
    if (size == 0) return 0;
    if (size > static_cast<std::size_t>(INT_MAX) || capacity <= 0) return -1;
    const int length = static_cast<int>(size);
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
    if (n <= 0 || n > capacity) return -1;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, length, &wide[0], n) != n) {
      return -1;
    }
    for (int i = 0; i < n; ++i) out[i] = static_cast<std::uint16_t>(wide[static_cast<std::size_t>(i)]);
    return n;
  }
};

}  // namespace

const Platform& nativePlatform() {
  static const Win32Platform platform{};
  return platform;
}

}  // namespace zor_ebutil_detail

#endif
