#pragma once
// What a shared library of this project exports. Libraries are built with hidden visibility;
// a public header wraps its declarations in TARNWICK_EXPORT_BEGIN ... TARNWICK_EXPORT_END:
//
//   TARNWICK_EXPORT_BEGIN
//   namespace inventory {
//   void give(const std::string& item, std::int64_t count);
//   }  // namespace inventory
//   TARNWICK_EXPORT_END
//
// The pair is a visibility pragma, not an attribute on the namespace: clang does not carry a
// namespace's visibility over to a function defined later in an unmarked block of the same
// namespace. Everything else (anonymous namespaces, private headers in src/) stays hidden.
// TARNWICK_EXPORT marks a single declaration.

#define TARNWICK_EXPORT __attribute__((visibility("default")))
#define TARNWICK_EXPORT_BEGIN _Pragma("GCC visibility push(default)")
#define TARNWICK_EXPORT_END _Pragma("GCC visibility pop")
