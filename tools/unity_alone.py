#!/usr/bin/env python3
"""Lists the source files that must be compiled alone in a unity build.

Files of one target compiled together as one unit share their file-local
names: what an unnamed namespace holds, static and const objects at namespace
scope, a .cpp file's macros. Two files defining the same such name fail to
compile at best, and at worst one file's call quietly picks the other's
overload. Of the files of a target, in their order, each one that defines a
name an earlier file of the unit set defines is listed, to be compiled alone.
Not clashes: a member defined outside its class (its name is qualified), a
test macro's body (its class is named by both of its arguments, and two alike
fail to compile) and the same using-declaration, namespace alias, typedef or
type alias twice. A typedef or type alias of a source file is file-local
wherever it stands.

Usage: unity_alone.py <list>   (lines "<target><TAB><source>")
Prints the files to compile alone, one "<target><TAB><source>" a line.
"""

import re
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
RAW_TEXT = re.compile(r'R"([^(\s]*)\(.*?\)\1"', re.S)
DEFINE = re.compile(r'^\s*#\s*define\s+(\w+)', re.M)
UNDEF = re.compile(r'^\s*#\s*undef\s+(\w+)', re.M)
DIRECTIVE = re.compile(r'^\s*#[^\n]*(?:\\\n[^\n]*)*', re.M)
TYPE_HEAD = re.compile(r'(?:template\s*<.*>\s*)?\b(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?::[^{]*)?$', re.S)
ALIAS_HEAD = re.compile(r'\busing\s+(\w+)\s*=')
TYPEDEF_HEAD = re.compile(r'^typedef\s(?:.*\(\s*\*\s*(\w+)\s*\).*|.*?\b(\w+)\s*(?:\[[^\]]*\]\s*)*)$', re.S)
NAMESPACE_HEAD = re.compile(r'(?:\binline\s+)?\bnamespace\b\s*([\w:]*)\s*$')
IDENTIFIER_BEFORE = re.compile(r'(operator\s*\S+?|~?\w+)\s*(?:<[^<>]*>)?\s*$')
USING_HEAD = re.compile(r'^using\s+((?:::)?\w+(?:\s*::\s*\w+)+)$')
NAMESPACE_ALIAS_HEAD = re.compile(r'^namespace\s+(\w+)\s*=\s*((?:::)?\w+(?:\s*::\s*\w+)*)$')
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "INSTANTIATE_TEST_SUITE_P",
               "INSTANTIATE_TYPED_TEST_SUITE_P", "TYPED_TEST_SUITE", "TYPED_TEST_SUITE_P",
               "REGISTER_TYPED_TEST_SUITE_P"}
LOCAL_SPECIFIERS = re.compile(r'^\s*(?:static|const|constexpr|thread_local)\b|\bconst\s+\w+\s*(?:\[|=|\{|$)')


def blank(match):
    # Keeps the lines where they were, so that directives stay at a line's start.
    return "".join("\n" if c == "\n" else " " for c in match.group(0))


def declared_name(head):
    """The name a declaration at namespace scope defines, from the text
    before its '{', ';' or the end of its initializer, and what it stands for
    where two alike declarations are no clash (else None)."""
    head = head.strip()
    if not head or head.startswith(("using namespace", "extern ", "friend ", "template class")):
        return None, None
    typedef = TYPEDEF_HEAD.match(head)
    if typedef:
        return typedef.group(1) or typedef.group(2), " ".join(head.split())
    using = USING_HEAD.match(head)
    if using:
        target = re.sub(r"\s+", "", using.group(1))
        return target.rsplit("::", 1)[1], "using " + target
    namespace_alias = NAMESPACE_ALIAS_HEAD.match(head)
    if namespace_alias:
        return namespace_alias.group(1), "namespace " + re.sub(r"\s+", "", namespace_alias.group(2))
    alias = ALIAS_HEAD.search(head)
    if alias:
        return alias.group(1), " ".join(head.split())
    kind = TYPE_HEAD.search(head)
    if kind:
        return kind.group(1), None
    # A function's name stands before its first parenthesis, an object's
    # before its initializer or its bounds.
    depth = 0
    for i, c in enumerate(head):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif depth <= 0 and c in "(=[{":
            head = head[:i]
            break
    name = IDENTIFIER_BEFORE.search(head)
    if not name or name.group(1) in TEST_MACROS or head[:name.start()].rstrip().endswith("::"):
        return None, None
    return name.group(1), None


def local_names(text):
    """The file-local names a source file defines, each with what it stands
    for where two alike are no clash (else None)."""
    text = RAW_TEXT.sub(blank, text)
    text = COMMENT_OR_TEXT.sub(blank, text)
    names = dict.fromkeys(set(DEFINE.findall(text)) - set(UNDEF.findall(text)))
    text = DIRECTIVE.sub(blank, text)
    # A stack of open scopes: "anonymous", "namespace" or "block".
    scopes = []
    head_start = 0
    parens = 0
    for i, c in enumerate(text):
        if c == "(":
            parens += 1
        elif c == ")":
            parens -= 1
        if parens > 0 or c not in "{};":
            continue
        at_namespace = all(s != "block" for s in scopes)
        head = text[head_start:i]
        if c == "}":
            if scopes:
                scopes.pop()
        elif at_namespace:
            namespace = NAMESPACE_HEAD.search(head) if c == "{" else None
            if namespace:
                scopes.append("anonymous" if not namespace.group(1) else "namespace")
            else:
                local = ("anonymous" in scopes or LOCAL_SPECIFIERS.search(head) or TYPEDEF_HEAD.match(head.strip())
                         or ALIAS_HEAD.search(head))
                name, meaning = declared_name(head) if local else (None, None)
                if name:
                    names[name] = meaning if names.get(name, meaning) == meaning else None
                if c == "{":
                    scopes.append("block")
        elif c == "{":
            scopes.append("block")
        head_start = i + 1
    return names


def main(list_path):
    targets = {}
    with open(list_path) as listing:
        for line in listing:
            target, _, source = line.rstrip("\n").partition("\t")
            if source.endswith(SOURCE_SUFFIXES):
                targets.setdefault(target, []).append(source)
    for target, sources in targets.items():
        taken = {}
        for source in sources:
            try:
                with open(source, encoding="utf-8", errors="replace") as f:
                    names = local_names(f.read())
            except OSError:
                continue
            if any(name in taken and (meaning is None or taken[name] != meaning)
                   for name, meaning in names.items()):
                print(f"{target}\t{source}")
            else:
                taken.update(names)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
