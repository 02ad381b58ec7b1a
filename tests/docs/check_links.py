#!/usr/bin/python3
"""Checks the relative links of the documentation: every [text](path) and
![picture](path) in README.md and docs/*.md, and every reference definition
([name]: path), must name a file or folder that exists, taken from the page's
own folder. What follows a "#" is an anchor and is not checked; a link that is
only an anchor, and http(s) and mailto links, are passed over. Links inside
code (fenced blocks and `spans`) are not links.

usage: check_links.py [REPOSITORY_ROOT]   (the root above tests/ by default)
Exits 1 and names each broken link, or 0 saying how many links were checked.
"""
import pathlib
import re
import sys
from urllib.parse import unquote

# [text](target) and ![alt](target); target may be <in angle brackets> and
# may be followed by a "title".
INLINE = re.compile(r'!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^)\s]*)(?:\s+"[^"]*")?\s*\)')
DEFINITION = re.compile(r'^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)')
FENCE = re.compile(r'^ {0,3}(```|~~~)')
CODE_SPAN = re.compile(r'(`+)(?:(?!\1).)+?\1')
SKIPPED_SCHEMES = ("http://", "https://", "mailto:")


def links(page):
    """(line number, target) of every link of the page, code left out."""
    in_fence = None
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
        fence = FENCE.match(line)
        if fence:
            if in_fence is None:
                in_fence = fence.group(1)
            elif fence.group(1) == in_fence:
                in_fence = None
            continue
        if in_fence is not None:
            continue
        text = CODE_SPAN.sub("", line)
        for match in INLINE.finditer(text):
            yield number, match.group(1)
        definition = DEFINITION.match(text)
        if definition:
            yield number, definition.group(1)


def broken(page, target):
    """Why target, linked from page, is broken; None when it is not."""
    target = target.strip("<>").strip()
    if not target or target.startswith("#") or target.lower().startswith(SKIPPED_SCHEMES):
        return None
    path = unquote(target.split("#", 1)[0].split("?", 1)[0])
    if not path:
        return None
    if path.startswith("/"):
        return "an absolute path, which no reader of the repository can follow"
    if not (page.parent / path).exists():
        return "no such file"
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    failures = []
    checked = 0
    for page in pages:
        if not page.is_file():
            failures.append(f"{page.relative_to(root)}: the page is missing")
            continue
        for number, target in links(page):
            checked += 1
            reason = broken(page, target)
            if reason:
                failures.append(f"{page.relative_to(root)}:{number}: {target}: {reason}")
    for failure in failures:
        print(failure)
    if failures:
        print(f"FAIL: {len(failures)} broken link(s) in {len(pages)} page(s)")
        return 1
    print(f"ok: {checked} link(s) in {len(pages)} page(s), none broken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
