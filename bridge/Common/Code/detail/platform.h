#ifndef ZOR_EBUTIL_BRIDGE_DETAIL_PLATFORM_H
#define ZOR_EBUTIL_BRIDGE_DETAIL_PLATFORM_H

// Internal to the library: the operating-system services behind the
// bin-directory lookup and the environment queries. The lookup logic is
// written once against this interface; each operating system supplies one
// implementation, and the tests supply fakes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zor_ebutil_detail {

class Platform {
public:
  virtual ~Platform() = default;

  // The separator appended to a directory that does not end in one.
  virtual char separator() const = 0;

  // The installation layouts in the order they are tried (index 0 and 1):
  // printf formats taking the installation directory (ending in a
  // separator), the version suffix and the platform folder.
  static constexpr int kLayoutCount = 2;
  virtual const char* installLayout(int index) const = 0;

  // The longest path the file system accepts, its terminating zero included.
  virtual int maxPath() const = 0;

  // Copies the bytes of value `name` of the key `key` below
  // HKEY_LOCAL_MACHINE (or of its subkey `subkey`, when not null) into
  // `buffer` of `size` bytes. False when a key or the value is absent or the
  // value does not fit. As with the registry itself, the bytes need not end
  // in a zero: the caller checks that.
  virtual bool readRegistryValue(const char* key, const char* subkey, const char* name,
                                 char* buffer, int size) const = 0;

  // The full path of the running executable, zero-terminated in `buffer` of
  // `size` bytes; its length, or 0 when it cannot be had whole.
  virtual int executablePath(char* buffer, int size) const = 0;

  // Whether the last character of `dir` is "\\" or "/". Where a character
  // may span more than one byte (Windows' double-byte code pages), its trail
  // byte can be 0x5C without being a backslash.
  virtual bool endsInSeparator(const char* dir) const = 0;

  // Ends `path` at its last native separator, removing the separator; a path
  // without one stays whole.
  virtual void cutAtLastSeparator(char* path) const = 0;

  // Whether a directory entry exists at `path`.
  virtual bool fileExists(const char* path) const = 0;

  // Copies the string `source` into `dest`, at most `size` bytes, padding a
  // shorter one with zeros; Windows uses its multi-byte string copy.
  virtual void copyBounded(char* dest, const char* source, int size) const = 0;

  // Reads environment variable `name` into `buffer` of `size` bytes. Returns
  // the value's length when it fits with its terminating zero; the size it
  // needs (terminator included) when it does not, leaving `buffer` as it
  // was; 0 when it is not set or empty, in which case `buffer` may be left
  // as it was.
  virtual int readEnvironment(const char* name, char* buffer, int size) const = 0;

  // Text crossing the JNI native method's boundary. Java text is UTF-16;
  // registry value names and directories are the platform's narrow text
  // (UTF-8 on Linux, the ANSI code page on Windows). Neither conversion
  // guesses: a character without an exact counterpart fails it.
  //
  // The narrow form of the `length` UTF-16 units at `units` into `out`.
  // False when some character has no narrow form (a lone surrogate; on
  // Windows a character that the code page lacks), so that such a value name
  // matches nothing rather than a look-alike.
  virtual bool narrowFromUtf16(const std::uint16_t* units, std::size_t length,
                               std::string& out) const = 0;

  // The UTF-16 form of the zero-terminated narrow text `text` into `out`, of
  // `capacity` units; the number of units, or -1 when `text` is not valid
  // narrow text (on Linux, not strict UTF-8) or does not fit. No terminator.
  virtual int utf16FromNarrow(const char* text, std::uint16_t* out, int capacity) const = 0;
};

// endsInSeparator for text whose every byte is a character or part of a
// UTF-8 sequence, where a byte below 0x80 is always a character of its own.
inline bool lastByteIsSeparator(const char* dir) {
  const std::size_t n = std::strlen(dir);
  return n > 0 && (dir[n - 1] == '\\' || dir[n - 1] == '/');
}

// The implementation for the operating system the library runs on.
const Platform& nativePlatform();

}  // namespace zor_ebutil_detail

#endif
