#pragma once
// Errors of the message buffers. Most failures of the archive files are absorbed where they
// happen; what reaches a caller is named here.

#include <stdexcept>
#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace buffer {

// The archive folder cannot be made, or an empty index cannot be written.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Snapshot bytes that are not a snapshot of this format, or are damaged or cut short.
class SnapshotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index outside a list, as a negative index counting from the end may give.
class IndexOutOfRange : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A position sound asked to place an entry in a list of no entries.
class ZeroDivisionError : public std::domain_error {
 public:
  using std::domain_error::domain_error;
};

}  // namespace buffer
TARNWICK_EXPORT_END
