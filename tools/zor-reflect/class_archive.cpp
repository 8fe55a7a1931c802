#include "class_archive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace zor_reflect {

namespace fs = std::filesystem;

namespace {

// The first line of a record; a record of another form is no record.
const char kRecordHeading[] = "zor-reflect class-data archive record 1\n";

// No archive of the helper classes comes near this; a larger file is not
// read at all.
constexpr std::uintmax_t kLargestArchive = std::uintmax_t{256} << 20;

constexpr std::uint64_t kPrime1 = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;

inline std::uint64_t rotateLeft(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// The finaliser of SplitMix64: every input bit reaches every output bit.
inline std::uint64_t avalanche(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// One step of a lane. For a fixed word each operation is a bijection of the
// lane (xor, a multiplication by an odd number, a rotation), so two inputs
// that differ in the words of one lane only always end in different lanes.
inline std::uint64_t step(std::uint64_t lane, std::uint64_t word) {
  return rotateLeft((lane ^ word) * kPrime2, 31);
}

inline std::uint64_t loadWord(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The size of the archive and the identity of what it was made from and for,
// one line each, in the form the record has them: "" when one of them cannot
// be read. The jar by size and modification time (the VM records the same of
// it); the VM library by its real path, size and modification time.
std::string identityText(std::uintmax_t archiveSize, const std::string& helperJar, const std::string& jvmLibrary) {
  std::error_code error;
  const std::uintmax_t jarSize = fs::file_size(helperJar, error);
  if (error) return "";
  const auto jarTime = fs::last_write_time(helperJar, error).time_since_epoch().count();
  if (error) return "";
  const fs::path jvm = fs::canonical(jvmLibrary, error);
  if (error) return "";
  const std::uintmax_t jvmSize = fs::file_size(jvm, error);
  if (error) return "";
  const auto jvmTime = fs::last_write_time(jvm, error).time_since_epoch().count();
  if (error) return "";
  return std::string(kRecordHeading) + "archive-size " + std::to_string(archiveSize) + "\n" +
         "jar-size " + std::to_string(jarSize) + "\n" + "jar-time " + std::to_string(jarTime) + "\n" +
         "jvm-size " + std::to_string(jvmSize) + "\n" + "jvm-time " + std::to_string(jvmTime) + "\n" +
         "jvm " + jvm.string() + "\n";
}

std::string checksumLine(std::uint64_t checksum) {
  char text[40];
  std::snprintf(text, sizeof text, "checksum %016llx\n", static_cast<unsigned long long>(checksum));
  return text;
}

// archiveChecksum as it runs: the four lanes over the 32-byte stripes of
// `size` bytes, fed piece by piece, then the last bytes.
class Lanes {
public:
  // Four lanes, so that the multiplications of a stripe run side by side;
  // the size goes into the start and the end, so that a file cut short by
  // bytes that the last stripe pads with zeros is still another file.
  explicit Lanes(std::uint64_t size) : size_(size), lanes_{kPrime1 ^ size, kPrime2, kPrime3, kPrime1 + kPrime2} {}

  // Whole stripes: `length` is a multiple of 32.
  void stripes(const unsigned char* data, std::size_t length) {
    for (std::size_t at = 0; at < length; at += 32) {
      for (int lane = 0; lane < 4; ++lane) lanes_[lane] = step(lanes_[lane], loadWord(data + at + 8 * lane));
    }
  }

  // The checksum, with the fewer than 32 bytes after the last whole stripe.
  std::uint64_t finish(const unsigned char* rest, std::size_t length) const {
    unsigned char tail[32] = {};
    if (length > 0) std::memcpy(tail, rest, length);
    std::uint64_t sum = avalanche(size_ * kPrime3);
    // Each lane enters through a bijection of the running sum as well.
    for (int lane = 0; lane < 4; ++lane) {
      sum = rotateLeft((sum ^ avalanche(step(lanes_[lane], loadWord(tail + 8 * lane)))) * kPrime1, 27);
    }
    return avalanche(sum);
  }

private:
  std::uint64_t size_;
  std::uint64_t lanes_[4];
};

// The checksum of the file, which must hold exactly `size` bytes. Read in
// pieces of whole stripes through one small buffer: a buffer of the whole
// archive would cost more in fresh pages than the sum itself. False when it
// cannot be read or its size is not `size` (one piece past the end shows a
// file that grew).
bool checksumOfFile(const std::string& path, std::uintmax_t size, std::uint64_t* checksum) {
  if (size > kLargestArchive) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  constexpr std::size_t kPiece = std::size_t{1} << 16;  // a multiple of 32
  std::unique_ptr<unsigned char[]> piece(new unsigned char[kPiece]);
  Lanes lanes(size);
  std::uintmax_t total = 0;
  std::uint64_t sum = 0;
  while (true) {
    const std::size_t read = std::fread(piece.get(), 1, kPiece, file);
    total += read;
    if (read < kPiece) {  // the end, or an error
      const std::size_t whole = read / 32 * 32;
      lanes.stripes(piece.get(), whole);
      sum = lanes.finish(piece.get() + whole, read - whole);
      break;
    }
    if (total > size) break;
    lanes.stripes(piece.get(), read);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || total != size) return false;
  *checksum = sum;
  return true;
}

// The whole of a small text file; false when it cannot be read or is larger
// than `limit`.
bool readSmallFile(const std::string& path, std::size_t limit, std::string* text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  text->assign(limit + 1, '\0');
  const std::size_t read = std::fread(&(*text)[0], 1, limit + 1, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  text->resize(read);
  return !failed && read <= limit;
}

}  // namespace

std::string classArchiveFor(const std::string& helperJar) {
  // A jar that is itself called *.jsa gets an archive of its own name, never itself.
  fs::path jar(helperJar);
  std::string extension = jar.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".jsa" ? helperJar + ".jsa" : jar.replace_extension(".jsa").string();
}

std::string archiveRecordFor(const std::string& archive) { return archive + ".record"; }

std::uint64_t archiveChecksum(const unsigned char* data, std::size_t size) {
  Lanes lanes(size);
  const std::size_t whole = size / 32 * 32;
  lanes.stripes(data, whole);
  return lanes.finish(data + whole, size - whole);
}

bool archiveIsSound(const std::string& archive, const std::string& helperJar, const std::string& jvmLibrary) {
  std::string recorded;
  if (!readSmallFile(archiveRecordFor(archive), 16384, &recorded)) return false;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(archive, error);
  if (error) return false;
  // The identity first, which costs some file status calls; the checksum,
  // which reads the archive, only when that matches.
  const std::string identity = identityText(size, helperJar, jvmLibrary);
  if (identity.empty() || recorded.compare(0, identity.size(), identity) != 0) return false;
  std::uint64_t checksum = 0;
  return checksumOfFile(archive, size, &checksum) && recorded == identity + checksumLine(checksum);
}

std::string writeArchiveRecord(const std::string& archive, const std::string& helperJar,
                               const std::string& jvmLibrary) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(archive, error);
  if (error) return "cannot read " + archive + ": " + error.message();
  std::uint64_t checksum = 0;
  if (!checksumOfFile(archive, size, &checksum)) return "cannot read " + archive;
  const std::string identity = identityText(size, helperJar, jvmLibrary);
  if (identity.empty()) return "cannot read the status of " + helperJar + " or " + jvmLibrary;
  const std::string text = identity + checksumLine(checksum);
  const std::string record = archiveRecordFor(archive);
  const std::string part = record + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) return "cannot write " + part + ": " + std::strerror(errno);
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  if (written) fs::rename(part, record, error);
  if (!written || error) {
    std::string why = error ? error.message() : std::strerror(errno);
    fs::remove(part, error);
    return "cannot write " + record + ": " + why;
  }
  return "";
}

}  // namespace zor_reflect
