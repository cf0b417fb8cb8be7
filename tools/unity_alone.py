#!/usr/bin/env python3
"""Lists the source files that must be compiled alone in a unity build.

Files of one target compiled together as one unit share their file-local
names: what an unnamed namespace holds, static and const objects at namespace
scope, a .cpp file's macros. Two files defining the same such name fail to
compile at best, and at worst one file's call quietly picks the other's
overload. Of the files of a target, in their order, each one that defines a
name an earlier file of the unit set defines is listed, to be compiled alone.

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
NAMESPACE_HEAD = re.compile(r'(?:\binline\s+)?\bnamespace\b\s*([\w:]*)\s*$')
IDENTIFIER_BEFORE = re.compile(r'(operator\s*\S+?|~?\w+)\s*(?:<[^<>]*>)?\s*$')
LOCAL_SPECIFIERS = re.compile(r'^\s*(?:static|const|constexpr|thread_local)\b|\bconst\s+\w+\s*(?:\[|=|\{|$)')


def blank(match):
    # Keeps the lines where they were, so that directives stay at a line's start.
    return "".join("\n" if c == "\n" else " " for c in match.group(0))


def declared_name(head):
    """The name a declaration at namespace scope defines, from the text
    before its '{', ';' or the end of its initializer."""
    head = head.strip()
    if not head or head.startswith(("using namespace", "extern ", "friend ", "typedef ", "template class")):
        return None
    alias = ALIAS_HEAD.search(head)
    if alias:
        return alias.group(1)
    kind = TYPE_HEAD.search(head)
    if kind:
        return kind.group(1)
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
    return name.group(1) if name else None


def local_names(text):
    """The file-local names a source file defines."""
    text = RAW_TEXT.sub(blank, text)
    text = COMMENT_OR_TEXT.sub(blank, text)
    names = set(DEFINE.findall(text)) - set(UNDEF.findall(text))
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
                local = "anonymous" in scopes or LOCAL_SPECIFIERS.search(head)
                name = declared_name(head) if local else None
                if name:
                    names.add(name)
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
        taken = set()
        for source in sources:
            try:
                with open(source, encoding="utf-8", errors="replace") as f:
                    names = local_names(f.read())
            except OSError:
                continue
            if names & taken:
                print(f"{target}\t{source}")
            else:
                taken |= names
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
