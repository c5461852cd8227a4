#!/usr/bin/env python3
"""check_docs_test.py CHECKER: the documents' check finds each kind of fault.

Builds small trees in a temporary folder: one sound, which must pass, and one
per fault, whose report must name it.
"""
import pathlib
import subprocess
import sys
import tempfile

SOUND_README = """# Padloom

```sh
./scripts/test
```

A board listing, the window's "Eagle Pcb Txt File ", becomes a PCB ASCII file.

```sh
sudo apt install ./padloom_1.0.0_amd64.deb
padloom-convert board.txt board.pcb
```

On Windows run `padloom-1.0.0-win64-setup.exe`. The browser edition is a page.

See [the guide](docs/guide.md#the-window), [building](docs/building.md), [testing](docs/testing.md)
and ![the window](docs/window.png). [Up](#padloom), [a site](https://example.org/nowhere).
"""

SOUND_DOCS = {
    "guide.md": "# Using it\n\n## The window\n\nBack to the [front page](../README.md#padloom).\n",
    "building.md": "# Building\n\nSee [testing](testing.md#the-stages-of-scriptstest).\n",
    "testing.md": "# Testing\n\n## The stages of ./scripts/test\n\n```\n[not a link](nowhere.md)\n```\n",
    "window.png": "",
}

# (what is changed, the words its report must hold)
CASES = [
    ("README.md", SOUND_README.replace("docs/building.md", "docs/bulding.md"), "docs/bulding.md names no file"),
    ("README.md", SOUND_README.replace("#the-window", "#the-windows"), "names no heading of guide.md"),
    ("docs/building.md", "# Building\n\n[testing](testing.md#stages)\n", "names no heading of testing.md"),
    ("docs/guide.md", "# Using it\n\n![a picture](missing.png)\n", "missing.png names no file"),
    ("docs/guide.md", "# Using it\n\n[ref]: ../LICENCE\n", "../LICENCE names no file"),
    ("README.md", SOUND_README + "\nThe tests run under qemu.\n", "names qemu"),
    ("README.md", SOUND_README + "\nThe page is drawn on an offscreencanvas.\n", "names OffscreenCanvas"),
    ("README.md", SOUND_README + "\n" + "word " * 1200 + "\n", "words outside code blocks, more than 1200"),
    ("README.md", SOUND_README.replace("padloom-convert board.txt", "convert board.txt"),
     "show no padloom-convert call"),
    ("README.md", SOUND_README.replace("./padloom_1.0.0", "padloom"), "the Debian install"),
    ("README.md", "\n" * 60 + SOUND_README, "the Windows setup program"),
    ("README.md", SOUND_README.replace("[testing](docs/testing.md)", "testing"), "fewer than three"),
]


def make_tree(folder, changed=None, text=None):
    (folder / "docs").mkdir(parents=True)
    (folder / "README.md").write_text(SOUND_README, encoding="utf-8")
    for name, content in SOUND_DOCS.items():
        (folder / "docs" / name).write_text(content, encoding="utf-8")
    if changed:
        (folder / changed).write_text(text, encoding="utf-8")


def run(checker, folder):
    done = subprocess.run([sys.executable, checker, str(folder)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    checker = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        sound = pathlib.Path(scratch) / "sound"
        make_tree(sound)
        status, report = run(checker, sound)
        if status != 0:
            failures.append(f"the sound tree was refused:\n{report}")
        for number, (changed, text, expected) in enumerate(CASES):
            folder = pathlib.Path(scratch) / f"case{number}"
            make_tree(folder, changed, text)
            status, report = run(checker, folder)
            if status != 1 or expected not in report:
                failures.append(f"{changed} changed, expected status 1 and '{expected}', got {status}:\n{report}")
    print("\n".join(failures) or f"the sound tree passes; each of {len(CASES)} faults is reported")
    return int(bool(failures))


if __name__ == "__main__":
    sys.exit(main())
