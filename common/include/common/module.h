#pragma once
// The one convention every loadable module follows.
//
// A module library exports a single C entry point named "tarnwick_module_" + the module's name.
// The entry performs the module's first-loading effects exactly once (a second call only hands
// out the table again) and returns the module's table of named operations, or nothing with the
// reason written into the error it is given: no exception ever crosses the C entry point.
//
// Operation tables are typed. A module's public header <module>/operations.h declares each
// operation once, in one form: a struct named for the operation that derives from
// tarnwick::declared_operation with the name in the table and the C++ type:
//
//   namespace inventory::operations {
//   struct give : tarnwick::declared_operation<"give", void(const std::string&, std::int64_t)> {};
//   }  // namespace inventory::operations
//
// The struct carries `name` and `type`, which is all that table entries and bind<Op>() read.
// The name in the table is written out, since a few differ from the struct's (bramblet's
// factory make_bramblet is "bramblet").
//
// The module's table is built from those declarations, so the compiler refuses an operation of
// another type; each entry keeps the type's identity, and loader::LoadedModule::bind<Op>()
// refuses a table entry of another type with a ModuleLoadError instead of casting blindly:
//
//   const tarnwick::ModuleOperation operations[] = {
//       tarnwick::operation<inventory::operations::give>(&inventory::give)};
//   TARNWICK_MODULE_ENTRY(inventory) {
//     /* first-loading effects; may throw */
//     return tarnwick::ModuleTable{"inventory", operations};
//   }
//
// The body runs once; when it throws, the entry reports the error and the next call runs the
// body again.
//
// A named constant (not a function) is declared the same way with a value type and entered with
// tarnwick::constant<Op>(&value); bind<Op>() then returns a pointer to the constant.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "common/export.h"

namespace tarnwick {

using GenericOperation = void (*)();

// An operation's name in its table, as a template argument: a string literal of N - 1 chars.
template <std::size_t N>
struct operation_name {
  consteval operation_name(const char (&given)[N]) { std::copy_n(given, N, text); }
  char text[N]{};
};

// The declaration of one operation: the name it has in its module's table and its C++ type, a
// function type for an operation, a value type for a constant.
template <operation_name Name, typename Type>
struct declared_operation {
  static constexpr const char* name = Name.text;
  using type = Type;
};

struct ModuleOperation {
  const char* name;
  // Exactly one of the two is set: a function, or the address of a constant.
  GenericOperation function;
  const void* constant;
  // typeid of the declared type; compared by name, so it holds across shared libraries.
  const std::type_info* type;
};

struct ModuleTable {
  const char* module;
  std::span<const ModuleOperation> operations;
};

// What an entry point writes when it cannot hand out its table.
struct ModuleEntryError {
  char message[512] = {};
};

using ModuleEntry = const ModuleTable* (*)(ModuleEntryError* error) noexcept;

inline constexpr std::string_view MODULE_ENTRY_PREFIX = "tarnwick_module_";

// A table entry for the declared function operation Op.
template <typename Op>
ModuleOperation operation(typename Op::type* function) {
  static_assert(std::is_function_v<typename Op::type>, "use constant<Op> for a value");
  return {Op::name, reinterpret_cast<GenericOperation>(function), nullptr,
          &typeid(typename Op::type)};
}

// A table entry for the declared constant Op.
template <typename Op>
ModuleOperation constant(const typename Op::type* value) {
  static_assert(!std::is_function_v<typename Op::type>, "use operation<Op> for a function");
  return {Op::name, nullptr, value, &typeid(typename Op::type)};
}

// The entry of that name; nullptr when the table has none.
inline const ModuleOperation* find_operation(const ModuleTable& table, std::string_view name) {
  for (const ModuleOperation& entry : table.operations) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// Writes the reason an entry point hands out no table; cut to the size of the message.
inline void write_entry_error(ModuleEntryError* error, const char* reason) noexcept {
  if (error == nullptr) return;
  std::strncpy(error->message, reason, sizeof(error->message) - 1);
  error->message[sizeof(error->message) - 1] = '\0';
}

// Runs a module's entry body, turning any exception into the written error.
template <typename Body>
const ModuleTable* run_module_entry(Body body, ModuleEntryError* error) noexcept {
  try {
    return body();
  } catch (const std::exception& failure) {
    write_entry_error(error, failure.what());
  } catch (...) {
    // Nothing may cross the C boundary; the loader reports this as the module's load failure.
    write_entry_error(error, "unknown exception");
  }
  return nullptr;
}

}  // namespace tarnwick

// Defines a module's entry point with C linkage, exported from its shared library. The block
// that follows is the body: it runs the first-loading effects and returns the table by value
// (kept for the life of the process).
#define TARNWICK_MODULE_ENTRY(name)                                                   \
  static ::tarnwick::ModuleTable tarnwick_module_body_##name();                       \
  extern "C" TARNWICK_EXPORT const ::tarnwick::ModuleTable* tarnwick_module_##name(   \
      ::tarnwick::ModuleEntryError* error) noexcept {                                 \
    return ::tarnwick::run_module_entry(                                              \
        [] {                                                                          \
          static const ::tarnwick::ModuleTable table = tarnwick_module_body_##name(); \
          return &table;                                                              \
        },                                                                            \
        error);                                                                       \
  }                                                                                   \
  static ::tarnwick::ModuleTable tarnwick_module_body_##name()

// Declares a module's entry point, for code that links the module directly and calls it.
#define TARNWICK_MODULE_DECLARE(name)                               \
  extern "C" const ::tarnwick::ModuleTable* tarnwick_module_##name( \
      ::tarnwick::ModuleEntryError* error) noexcept
