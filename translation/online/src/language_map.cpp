/*
 * Keeps a LanguageMap's names and codes in step, and guards the cached map pointer with a mutex.
 */
#include "online_internal.h"

namespace translation {

void LanguageMap::set(const std::string& name, const std::string& code) {
  auto [entry, added] = codes.insert_or_assign(name, code);
  // A repeated name gets the new code but keeps its first place, so it is listed once.
  if (added) names.push_back(name);
}

const std::string* LanguageMap::find(const std::string& name) const {
  const auto entry = codes.find(name);
  return entry == codes.end() ? nullptr : &entry->second;
}

LanguageMapPtr LanguageMapCache::get() const {
  std::lock_guard lock(mutex_);
  return map_;
}

void LanguageMapCache::put(LanguageMapPtr map) {
  std::lock_guard lock(mutex_);
  map_ = std::move(map);
}

void LanguageMapCache::drop() {
  std::lock_guard lock(mutex_);
  map_.reset();
}

}  // namespace translation
