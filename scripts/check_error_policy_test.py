#!/usr/bin/env python3
"""The error-policy check finds planted empty catch-alls and lets everything else be."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_error_policy.py")

# Each planted catch-all sits on the line that holds "// <-": the check must name exactly those.
REJECTED = """\
void a() {
  try { f(); } catch (...) {}  // <-
  try { f(); } catch (...) { }  // <-
  try {
    f();
  } catch (...) {  // <-
    // Only a comment.
  }
  try { f(); } catch (const std::exception&) {}  // <-
  try { f(); } catch (const std::exception& failure) { /* nothing */ }  // <-
  try { f(); } catch(std::exception &e){}  // <-
  try { f(); } catch ( ... )  // <-
  {
  }
}
"""

ACCEPTED = """\
void b() {
  try { f(); } catch (...) { throw; }
  try { f(); } catch (const std::exception& failure) { report(failure); }
  try { f(); } catch (const core::FileError&) {}
  try { f(); } catch (const std::runtime_error&) { /* a named type */ }
  const char* text = "catch (...) {}";
  // catch (...) {}
  /* catch (const std::exception&) {} */
  auto raw = R"(catch (...) {})";
  try { f(); } catch (...) { if (x) { g(); } }
}
"""


def planted_lines(source):
    return [number for number, line in enumerate(source.splitlines(), 1) if "// <-" in line]


def run_check(folder):
    return subprocess.run([sys.executable, CHECK, folder], capture_output=True, text=True)


def write(folder, relative, text):
    path = os.path.join(folder, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return path


class CheckErrorPolicyTest(unittest.TestCase):
    def test_each_planted_catch_all_is_named_by_its_line_and_fails_the_check(self):
        with tempfile.TemporaryDirectory() as folder:
            path = write(folder, "module/src/planted.cpp", REJECTED)
            result = run_check(folder)
        self.assertEqual(result.returncode, 1)
        reported = [line.split(":")[1] for line in result.stdout.splitlines()]
        self.assertEqual(reported, [str(n) for n in planted_lines(REJECTED)])
        self.assertTrue(all(line.startswith(path + ":") for line in result.stdout.splitlines()))

    def test_catches_that_do_something_or_name_a_type_and_text_that_only_looks_like_one_pass(self):
        with tempfile.TemporaryDirectory() as folder:
            write(folder, "module/src/accepted.cpp", ACCEPTED)
            write(folder, "module/include/module/accepted.h", ACCEPTED)
            result = run_check(folder)
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_test_code_and_build_folders_may_keep_theirs(self):
        with tempfile.TemporaryDirectory() as folder:
            for relative in ("module/tests/a_test.cpp", "core_api/testing/fake.cpp",
                             "bench/a_bench.cpp", "fuzz/a_fuzz.cpp", "build-release/gen.cpp",
                             "module/src/notes.txt"):
                write(folder, relative, REJECTED)
            result = run_check(folder)
        self.assertEqual((result.returncode, result.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
