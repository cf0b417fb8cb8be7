#!/usr/bin/env python3
"""Two files of one target: is the second compiled alone?

    unity_alone_test.py <tools folder>
"""
import os
import subprocess
import sys
import tempfile

# (what the case shows, first file, second file, second compiled alone)
CASES = [
    ("the same helper in two unnamed namespaces",
     "namespace { int Twice(int v) { return 2 * v; } }",
     "namespace { int Twice(int v) { return v + v; } }", True),
    ("overloads of one static name",
     "static void Log(int) {}",
     "static void Log(const char*) {}", True),
    ("a constant of the same name",
     "const char* const kName = \"a\";",
     "namespace sds { const char* const kName = \"b\"; }", True),
    ("a macro of the same name",
     "#define LIMIT 3",
     "#define LIMIT 4", True),
    ("a macro undefined at the end",
     "#define LIMIT 3\n#undef LIMIT",
     "#define LIMIT 4\n#undef LIMIT", False),
    ("a class in the unnamed namespace",
     "namespace { class CFixture {}; }",
     "namespace { struct CFixture { int m_A; }; }", True),
    ("different names",
     "namespace { int One() { return 1; } }",
     "namespace { int Two() { return 2; } }", False),
    ("names with external linkage",
     "int Shared();\nvoid Run() {}",
     "void Run2() {}\nint Other() { return 0; }", False),
    ("a static member defined outside its class",
     "const CVector CVector::ZERO(0, 0, 0);",
     "namespace { const int ZERO = 0; }", False),
    ("a member function defined outside its class",
     "namespace { int get() { return 0; } }",
     "const CGeometry& CCache::get(const CMesh& mesh) { return m_Map[&mesh]; }", False),
    ("test bodies in unnamed namespaces",
     "namespace { TEST(Vector, Adds) {} TEST_F(CFixture, Runs) {} }",
     "namespace { TEST(Node, Reads) {} TEST_F(CFixture2, Walks) {} }", False),
    ("a test fixture of the same name",
     "namespace { class CFixture : public testing::Test {}; TEST_F(CFixture, A) {} }",
     "namespace { class CFixture : public testing::Test {}; TEST_F(CFixture, B) {} }", True),
    ("the same using-declaration",
     "namespace { using text::LogError; }",
     "namespace { using text::LogError; }", False),
    ("a using-declaration against a helper of that name",
     "namespace { using text::LogError; }",
     "namespace { void LogError(int code) {} }", True),
    ("using-declarations of different functions",
     "namespace { using text::LogError; }",
     "namespace { using sound::LogError; }", True),
    ("typedefs of one name for different types",
     "namespace { typedef CCountDown::CInfo CInfo; }",
     "namespace { typedef CSplash::CInfo CInfo; }", True),
    ("typedefs of one name outside an unnamed namespace",
     "namespace sds { typedef std::vector<int> Codes; }",
     "namespace sds { typedef std::vector<short> Codes; }", True),
    ("a typedef of a function pointer",
     "typedef void (*Handler)(int);",
     "namespace { void Handler() {} }", True),
    ("the same typedef",
     "namespace { typedef std::vector<int> Codes; }",
     "namespace { typedef std::vector<int> Codes; }", False),
    ("type aliases of one name for different types",
     "using Row = std::vector<int>;",
     "using Row = std::vector<float>;", True),
    ("the same type alias",
     "namespace { using Row = std::vector<int>; }",
     "namespace { using Row = std::vector<int>; }", False),
    ("the same namespace alias",
     "namespace { namespace LE = LittleEndian; }",
     "namespace { namespace LE = LittleEndian; }", False),
    ("an alias for another namespace",
     "namespace { namespace LE = LittleEndian; }",
     "namespace { namespace LE = BigEndian; }", True),
]


def main(tools):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for number, (what, first, second, alone) in enumerate(CASES):
            paths = []
            for index, text in enumerate((first, second)):
                path = os.path.join(work, f"case{number}_{index}.cpp")
                with open(path, "w") as f:
                    f.write(text + "\n")
                paths.append(path)
            listing = os.path.join(work, f"case{number}.txt")
            with open(listing, "w") as f:
                f.writelines(f"target\t{path}\n" for path in paths)
            listed = subprocess.run([sys.executable, os.path.join(tools, "unity_alone.py"), listing],
                                    check=True, capture_output=True, text=True).stdout.split("\n")
            if (f"target\t{paths[1]}" in listed) != alone:
                failures.append(f"{what}: the second file is {'not ' if alone else ''}compiled alone")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
