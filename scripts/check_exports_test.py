#!/usr/bin/env python3
"""The export check finds own symbols a library's list does not name, and lines that name nothing."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exports  # noqa: E402

# A module with its entry, one class other folders call, one helper that should stay hidden, and
# names of other folders that the compiler emits here too.
LIBRARY_SOURCE = """\
#include <string>
#include <vector>
namespace bramblet {
struct __attribute__((visibility("default"))) Archive { virtual ~Archive(); int count() const; };
Archive::~Archive() = default;
int Archive::count() const { return 1; }
__attribute__((visibility("default"))) int leaked_helper(int v) { return v + 1; }
int hidden_helper(int v) { return v * 2; }
}
namespace core {
struct __attribute__((visibility("default"))) ServiceMissing { virtual ~ServiceMissing(); };
ServiceMissing::~ServiceMissing() = default;
}
extern "C" __attribute__((visibility("default"))) int tarnwick_module_bramblet() { return 0; }
__attribute__((visibility("default"))) std::vector<std::string> uses_the_standard_library() {
  return {std::to_string(bramblet::hidden_helper(2))};
}
"""


class OutermostScope(unittest.TestCase):
    def test_table(self):
        rows = [
            ("_ZN8bramblet7Archive5countEv", "bramblet"),
            ("_ZNK8bramblet7Archive5countEv", "bramblet"),
            ("_ZTIN8bramblet7ArchiveE", "bramblet"),
            ("_ZTVN4core8SDLErrorE", "core"),
            ("_ZNSt6vectorIiSaIiEE17_M_realloc_insertEv", "std"),
            ("_ZSt9__find_ifIPiEvT_", "std"),
            ("_ZNKSt5ctypeIcE8do_widenEc", "std"),
            ("_ZZNSt19_Sp_make_shared_tag5_S_tiEvE5__tag", "std"),
            ("_ZN9__gnu_cxx13new_allocatorIcE8allocateEm", "__gnu_cxx"),
            ("_ZTIFvvE", "builtin"),
            ("_ZTSPFdiE", "builtin"),
            ("_ZN5input6prompt4openEv", "input"),
            ("_ZnwmPv", "operator"),
            ("_ZTAXtlN8tarnwick14operation_nameILm5EEEtlA5_cLc103EEEE", "tarnwick"),
            ("_Z25uses_the_standard_libraryv", "uses_the_standard_library"),
        ]
        for mangled, scope in rows:
            with self.subTest(mangled=mangled):
                self.assertEqual(check_exports.outermost_scope(mangled), scope)

    def test_own_symbols(self):
        rows = [
            ("tarnwick_module_buffer", True),
            ("_edata", False),
            ("_ZNSt6vectorIiSaIiEE5clearEv", False),
            ("_ZN6buffer3addEv", True),
            ("_ZTIN6buffer11BufferErrorE", True),
            ("_ZTIN4core14ServiceMissingE", False),
            ("_ZTAXtlN8tarnwick14operation_nameILm5EEEtlA5_cLc103EEEE", False),
        ]
        for mangled, own in rows:
            with self.subTest(mangled=mangled):
                self.assertEqual(check_exports.is_own_symbol(mangled, "buffer"), own)


class CheckModule(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = pathlib.Path(cls.folder.name)
        source = root / "module.cpp"
        source.write_text(LIBRARY_SOURCE)
        cls.library = root / "libbramblet.so"
        subprocess.run(
            ["c++", "-shared", "-fPIC", "-fvisibility=hidden", "-o", str(cls.library), str(source)],
            check=True,
        )

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def check(self, lines):
        exports = pathlib.Path(self.folder.name) / "exports.txt"
        exports.write_text("# a comment line\n" + "\n".join(lines) + "\n")
        return check_exports.check_library(self.library, exports, "bramblet")

    def test_a_full_list_passes(self):
        self.assertEqual(
            self.check(
                [
                    "tarnwick_module_bramblet$",
                    "(typeinfo name|typeinfo|vtable) for bramblet::Archive$",
                    "bramblet::Archive::",
                    "bramblet::leaked_helper",
                ]
            ),
            [],
        )

    def test_an_unlisted_symbol_is_named(self):
        problems = self.check(
            [
                "tarnwick_module_bramblet$",
                "(typeinfo name|typeinfo|vtable) for bramblet::Archive$",
                "bramblet::Archive::",
            ]
        )
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("bramblet::leaked_helper(int)", problems[0])

    def test_a_line_that_matches_nothing_is_named(self):
        problems = self.check(
            [
                "tarnwick_module_bramblet$",
                "(typeinfo name|typeinfo|vtable) for bramblet::Archive$",
                "bramblet::Archive::",
                "bramblet::leaked_helper",
                "bramblet::hidden_helper",
            ]
        )
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("'bramblet::hidden_helper' matches nothing", problems[0])


if __name__ == "__main__":
    unittest.main()
