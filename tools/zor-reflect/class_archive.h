// The helper classes' class-data archive and the record that vouches for it.
//
// The Java VM maps a class-data archive as it finds it: a file cut short
// faults on the first page past its end (SIGBUS), changed bytes are taken as
// they are. So zor-reflect hands the VM an archive only when the record
// written beside it, when the archive was written, still describes it: the
// archive's size and a checksum of all of it, the helper jar it was made from
// and the Java VM library that made it. Anything else means no archive: the
// helper classes then come from the jar.
#pragma once

#include <cstdint>
#include <string>

namespace zor_reflect {

/// The class-data archive for a helper jar: beside it, with its name and the
/// extension .jsa (zor_ebutil.jsa for zor_ebutil.jar); a jar whose own
/// extension is .jsa (in any case) gets ".jsa" added instead, so that the
/// archive's path is never the jar's.
std::string classArchiveFor(const std::string& helperJar);

/// The record of the archive `archive`: the archive's path with ".record"
/// added (zor_ebutil.jsa.record).
std::string archiveRecordFor(const std::string& archive);

/// A 64-bit checksum of `size` bytes at `data`, the same on every run and
/// every machine of one byte order. Not a cryptographic hash: it tells a
/// damaged or cut file from the one recorded, not a forged one.
std::uint64_t archiveChecksum(const unsigned char* data, std::size_t size);

/// Whether the archive is the one its record describes, made from `helperJar`
/// by the Java VM library `jvmLibrary`. False for a missing, unreadable or
/// malformed record, and for any difference; throws nothing.
bool archiveIsSound(const std::string& archive, const std::string& helperJar, const std::string& jvmLibrary);

/// Writes the record of `archive` (just written by the VM of `jvmLibrary` from
/// `helperJar`): to a temporary file first, renamed into place, so that a
/// record is whole or absent. Returns "" on success, else why it could not be
/// written (the partial file is removed).
std::string writeArchiveRecord(const std::string& archive, const std::string& helperJar,
                               const std::string& jvmLibrary);

}  // namespace zor_reflect
