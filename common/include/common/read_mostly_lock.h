#pragma once
// A lock for data that many threads read and few change, with the shared_mutex contract:
// readers hold it together, a writer alone. A reader counts itself in a slot that other readers
// seldom share and only reads the line every reader reads, so readers on different cores never
// take a cache line from each other (a shared_mutex has every reader write one word). A writer
// keeps new readers out, then waits until every slot is empty; writers queue for each other.
// Readers step back while a writer waits, so a steady stream of writers can hold readers off.
// Not recursive: a thread that holds it in either mode must not take it again.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

class ReadMostlyLock {
 public:
  ReadMostlyLock() = default;
  ReadMostlyLock(const ReadMostlyLock&) = delete;
  ReadMostlyLock& operator=(const ReadMostlyLock&) = delete;

  // Gives the slot to hand back to unlock_shared.
  std::size_t lock_shared() {
    const std::size_t slot = slot_of_this_thread();
    std::atomic<std::uint32_t>& readers = slots_[slot].readers;
    while (true) {
      readers.fetch_add(1, std::memory_order_seq_cst);
      if (!writing_.load(std::memory_order_seq_cst)) return slot;
      // A writer is in or on its way: step back until it is done.
      readers.fetch_sub(1, std::memory_order_release);
      while (writing_.load(std::memory_order_acquire)) std::this_thread::yield();
    }
  }
  void unlock_shared(std::size_t slot) {
    slots_[slot].readers.fetch_sub(1, std::memory_order_release);
  }

  class SharedGuard {
   public:
    explicit SharedGuard(ReadMostlyLock& lock) : lock_(lock), slot_(lock.lock_shared()) {}
    ~SharedGuard() { lock_.unlock_shared(slot_); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;

   private:
    ReadMostlyLock& lock_;
    std::size_t slot_;
  };

  // Exclusive; fits std::lock_guard.
  void lock() {
    writers_.lock();
    writing_.store(true, std::memory_order_seq_cst);
    for (const Slot& slot : slots_) {
      while (slot.readers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    }
  }
  void unlock() {
    writing_.store(false, std::memory_order_release);
    writers_.unlock();
  }

  // True from the moment a writer asks for the lock until it lets go; for tests that must know a
  // writer is already waiting before they go on.
  bool writer_present() const noexcept { return writing_.load(std::memory_order_acquire); }

  // Enough for the threads that read at once; a writer reads every slot.
  static constexpr std::size_t SLOTS = 16;

 private:
  static constexpr std::size_t CACHE_LINE = 64;
  struct alignas(CACHE_LINE) Slot {
    std::atomic<std::uint32_t> readers{0};
  };

  // Threads take the slots in turn; two threads that share one still count correctly.
  static std::size_t slot_of_this_thread() {
    static std::atomic<std::size_t> next_slot{0};
    thread_local std::size_t slot = SLOTS;  // constant-initialised: no guard on each call
    if (slot == SLOTS) slot = next_slot.fetch_add(1, std::memory_order_relaxed) % SLOTS;
    return slot;
  }

  std::array<Slot, SLOTS> slots_;
  alignas(CACHE_LINE) std::atomic<bool> writing_{false};
  std::mutex writers_;
};

}  // namespace common
TARNWICK_EXPORT_END
