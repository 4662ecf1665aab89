#pragma once
// The heap bytes the language-load benchmarks hold at most. The replaced operator new and delete
// that count them sit in a file of their own (translation_bench_memory.cpp), so that the compiler
// never inlines them into the code they measure.

#include <cstddef>

namespace translation_bench {

// Counts from here on; the peak starts at what is held now, which it returns.
std::size_t start_counting();
// Stops counting and returns the most bytes held since start_counting().
std::size_t stop_counting();

}  // namespace translation_bench
