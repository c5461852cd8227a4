#!/usr/bin/env python3
"""check_docs.py SOURCE_DIR: checks the documents a reader follows.

- Every relative link and picture in README.md and docs/ (Markdown files)
  names a file or folder of the tree, and an anchor (#part) names a heading
  of its Markdown file, as the page shows it.
- README.md stays a front page: at most 1,200 words outside code blocks;
  within its first 60 lines it says how to install on Debian and Windows,
  names the browser edition and shows a padloom-convert call; it names no
  test internals; it links at least three documents under docs/.

A word is a run of non-blanks with a letter or digit in it, counted after
link targets are dropped: "[the guide](docs/guide.md)" is two words.
Prints every fault found and exits with 1 if there was one.
"""
import pathlib
import re
import sys
import urllib.parse

WORD_LIMIT = 1200
HEAD_LINES = 60
# The test internals a user never needs to read about on the front page.
INTERNALS = ["WebDriver", "qemu", "SSE2", "x87", "callgrind", "Xvfb", "puppeteer", "libFuzzer",
             "OffscreenCanvas"]
# What the head of the README must hold, each with what it stands for.
HEAD_NEEDS = [
    (re.compile(r"apt install \./padloom_"), "the Debian install (apt install ./padloom_...deb)"),
    (re.compile(r"win64-setup\.exe"), "the Windows setup program"),
    (re.compile(r"browser edition", re.I), "the browser edition"),
]
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"`+[^`]*`+")
# [text](target "title") and ![alt](target); the target ends at a blank or ")".
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_LINK = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers (from 1)."""
    inside = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def anchors(text):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    seen = {}
    result = set()
    for _, line in prose_lines(text):
        match = HEADING.match(line)
        if not match:
            continue
        title = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", match.group(2))
        slug = re.sub(r"[^\w\- ]", "", title.lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def links(text):
    """(line number, target) of every link outside code."""
    for number, line in prose_lines(text):
        line = INLINE_CODE.sub("", line)
        for match in INLINE_LINK.finditer(line):
            yield number, match.group(1)
        match = REFERENCE_LINK.match(line)
        if match:
            yield number, match.group(1)


def check_links(root, document, faults):
    text = document.read_text(encoding="utf-8")
    name = document.relative_to(root)
    for number, target in links(text):
        if not target or re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
            continue  # an address with a scheme (https:, mailto:) is not ours to check
        path_part, _, anchor = target.partition("#")
        path_part = urllib.parse.unquote(path_part)
        linked = (document.parent / path_part).resolve() if path_part else document
        if not linked.exists():
            faults.append(f"{name}:{number}: the link {target} names no file")
            continue
        if root.resolve() not in linked.resolve().parents and linked.resolve() != root.resolve():
            faults.append(f"{name}:{number}: the link {target} leaves the tree")
            continue
        if anchor and linked.suffix == ".md":
            if urllib.parse.unquote(anchor) not in anchors(linked.read_text(encoding="utf-8")):
                faults.append(f"{name}:{number}: the link {target} names no heading of {linked.name}")


def check_front_page(readme, faults):
    text = readme.read_text(encoding="utf-8")
    prose = [INLINE_LINK.sub(lambda m: m.group(0)[: m.group(0).rfind("](")], line)
             for _, line in prose_lines(text)]
    words = sum(1 for line in prose for token in line.split() if re.search(r"\w", token))
    if words > WORD_LIMIT:
        faults.append(f"README.md: {words} words outside code blocks, more than {WORD_LIMIT}")

    lowered = text.lower()
    for word in INTERNALS:
        if word.lower() in lowered:
            faults.append(f"README.md: names {word}, a test internal that belongs in docs/testing.md")

    head = text.splitlines()[:HEAD_LINES]
    head_text = "\n".join(head)
    for pattern, what in HEAD_NEEDS:
        if not pattern.search(head_text):
            faults.append(f"README.md: its first {HEAD_LINES} lines do not show {what}")
    inside = False
    call = False
    for line in head:
        if FENCE.match(line):
            inside = not inside
        elif inside and re.match(r"\s*(\$ )?padloom-convert\s+\S", line):
            call = True
    if not call:
        faults.append(f"README.md: its first {HEAD_LINES} lines show no padloom-convert call in a code block")

    docs = {target.partition("#")[0] for _, target in links(text) if target.startswith("docs/")
            and target.partition("#")[0].endswith(".md")}
    if len(docs) < 3:
        faults.append(f"README.md: links {len(docs)} documents under docs/, fewer than three")


def main():
    if len(sys.argv) != 2:
        print("usage: check_docs.py SOURCE_DIR", file=sys.stderr)
        return 64
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    documents = [root / "README.md"] + sorted((root / "docs").rglob("*.md"))
    for document in documents:
        check_links(root, document, faults)
    check_front_page(root / "README.md", faults)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(documents)} documents: every relative link resolves; README.md is a front page")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
