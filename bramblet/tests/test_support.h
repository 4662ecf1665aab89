#pragma once
// Small helpers for archive tests: a fresh temp folder per test and whole-file I/O.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace bramblet_test {

// A fresh folder for one test, removed afterwards with everything in it.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "bramblet-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    // Parameterised test names contain '/', which must not become folders.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path path(std::string_view name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

inline std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_all(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes from a list of values 0..255, for spelling out file contents.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A 32-bit little-endian field.
inline std::string le32(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return bytes({static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF), static_cast<int>((bits >> 24) & 0xFF)});
}

inline std::string archive_header(std::int64_t count, std::int64_t version = 1, std::int64_t reserved = 0) {
  return "SFPv" + le32(version) + le32(count) + le32(reserved);
}

inline std::string entry(std::string_view name, std::string_view content) {
  return "SFPv" + le32(static_cast<std::int64_t>(name.size())) + le32(0) +
         le32(static_cast<std::int64_t>(content.size())) + std::string(name) + std::string(content);
}

}  // namespace bramblet_test
