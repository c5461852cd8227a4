#!/usr/bin/env python3
"""padloom-convert --report as a script reads it: every document it writes
(a batch with each outcome, standard streams, wrong usage, odd names) is
valid against the published schema and tells what the run printed, the
counts of -s and the bytes written."""
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema

TOOL, SCHEMA, SAMPLE = (os.path.abspath(a) for a in sys.argv[1:4])
WINDOWS = os.environ.get("PADLOOM_TARGET_WINDOWS") == "1"
SEP = "\\" if WINDOWS else "/"
validator = jsonschema.Draft202012Validator(json.load(open(SCHEMA, encoding="utf-8")))
failures = []


def check(what, expected, actual):
    if expected != actual:
        failures.append(f"FAIL {what}\n  expected: {expected!r}\n  actual:   {actual!r}")


def run(*arguments, stdin=None):
    done = subprocess.run([TOOL, *arguments], stdin=stdin, capture_output=True,
                          env=dict(os.environ, LC_ALL="C"))
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def valid(what, text):
    """The document parsed, after checking it against the schema."""
    document = json.loads(text)
    for error in validator.iter_errors(document):
        failures.append(f"FAIL {what}: not valid against the schema: {error.message} at {list(error.path)}")
    return document


def summary_counts(line):
    """The counts of one -s line, in the report's names."""
    match = re.fullmatch(
        r".*: (\d+) lines? read; (\d+) rectangles?, (\d+) tracks?, (\d+) arcs?, (\d+) texts?, (\d+) pads?, "
        r"(\d+) packages? in (\d+) components?(?:; (\d+) primitives? on unmapped layers)?; "
        r"(\d+) lines? passed over(?:: ([\d, ]+?))?(?: and \d+ more)?", line)
    assert match, line
    names = ["linesRead", "rectangles", "tracks", "arcs", "texts", "pads", "packages", "components",
             "unmappedLayerPrimitives", "linesPassedOver"]
    counts = {name: int(value or 0) for name, value in zip(names, match.groups())}
    numbers = match.group(11)
    counts["passedOverLineNumbers"] = [int(n) for n in numbers.split(", ")] if numbers else []
    return counts


os.chdir(tempfile.mkdtemp())
with open(SAMPLE, "rb") as sample:
    open("good.txt", "wb").write(sample.read())
open("notlisting.txt", "wb").write(b"listing\r\nNo header\r\n")
open("bad.txt", "wb").write(b"listing\r\nBEGIN\r\nLinie\t16\t\t\t\t2540\t0\t5080\t2540\r\n")
# 25 lines no keyword selects: the report lists the first 20 numbers, as -s does.
open("signals.txt", "wb").write(b"listing\r\nBEGIN\r\n" + b"Signal\tGND\r\n" * 25)
os.mkdir("out")

# A batch with each outcome: what -s printed for each is in the report.
status, out, err = run("-s", "--report=r.json", "-o", "out", "good.txt", "notlisting.txt", "bad.txt",
                       "signals.txt")
check("batch: status", 1, status)
check("batch: stdout", b"good.txt: File has been converted.\nsignals.txt: File has been converted.\n", out)
printed = err.splitlines()
report = valid("batch", open("r.json", encoding="utf-8").read())
check("batch: call", ("padloom-convert", 1, 1),
      (report["program"], report["schemaVersion"], report["status"]))
check("batch: version", run("--version")[1].decode().split()[-1], report["version"])
entries = report["entries"]
check("batch: sources in order", ["good.txt", "notlisting.txt", "bad.txt", "signals.txt"],
      [entry["source"] for entry in entries])
check("batch: destinations", [f"out{SEP}good.pcb", f"out{SEP}notlisting.pcb", f"out{SEP}bad.pcb",
                              f"out{SEP}signals.pcb"], [entry["destination"] for entry in entries])
good, notlisting, bad, signals = entries
check("good: outcome", ("converted", 0, "good.txt: File has been converted.", None),
      (good["outcome"], good["status"], good["message"], good["failure"]))
check("good: counts are -s's", summary_counts(printed[0]), good["counts"])
check("good: bytes written", os.path.getsize(f"out{SEP}good.pcb" if not WINDOWS else "out/good.pcb"),
      good["bytesWritten"])
check("not a listing", ("not-a-listing", 2, "padloom-convert: notlisting.txt:2: Unkown format of file", None, 0),
      (notlisting["outcome"], notlisting["status"], notlisting["message"], notlisting["failure"],
       notlisting["bytesWritten"]))
check("not a listing: message as printed", printed[1], notlisting["message"])
check("failed", ("failed", 1, "padloom-convert: bad.txt:3: '' is not a valid integer value.",
                 {"file": "source", "line": 3}),
      (bad["outcome"], bad["status"], bad["message"], bad["failure"]))
check("failed: message as printed", printed[2], bad["message"])
check("failed: bytes written, the residue left", os.path.getsize("out/bad.pcb"), bad["bytesWritten"])
check("25 passed over: counts are -s's", summary_counts(printed[3]), signals["counts"])
check("25 passed over: 20 numbers", (25, list(range(3, 23))),
      (signals["counts"]["linesPassedOver"], signals["counts"]["passedOverLineNumbers"]))

# A field added later leaves schemaVersion as it is: the schema passes over
# fields it does not know, in the document and in each object it holds.
for where in ["document", "entry", "failure", "counts"]:
    extended = json.loads(open("r.json", encoding="utf-8").read())
    holder = {"document": extended, "entry": extended["entries"][2], "failure": extended["entries"][2]["failure"],
              "counts": extended["entries"][0]["counts"]}[where]
    holder["addedLater"] = True
    valid(f"a field added later to the {where}", json.dumps(extended))

# Each outcome holds what it must and nothing it cannot: documents made wrong
# from this real one are refused by the schema.
real = json.loads(open("r.json", encoding="utf-8").read())
nonsense_cases = [
    # what, the entry (by index) made wrong, its fields changed
    ("converted without counts", 0, {"counts": None}),
    ("converted without bytes written", 0, {"bytesWritten": None}),
    ("converted without a destination", 0, {"destination": None}),
    ("converted with a failure", 0, {"failure": {"file": "source", "line": 3}}),
    ("not-started with a failure", 0, {"outcome": "not-started", "status": 64, "counts": None, "bytesWritten": None,
                                       "failure": {"file": None, "line": None}}),
    ("not-started with counts", 0, {"outcome": "not-started", "status": 64, "bytesWritten": None}),
    ("not-started with bytes written", 0, {"outcome": "not-started", "status": 64, "counts": None}),
    ("failed without a message", 2, {"message": ""}),
    ("failed with status 2", 2, {"status": 2}),
    ("not-a-listing with status 1", 1, {"status": 1}),
]
for what, index, fields in nonsense_cases:
    wrong = json.loads(json.dumps(real))
    wrong["entries"][index].update(fields)
    check(f"nonsense refused: {what}", False, validator.is_valid(wrong))

# Standard output holds the report alone; every message goes to standard error.
status, out, err = run("--report=-", "-o", "out", "good.txt", "bad.txt")
check("report on stdout: status", 1, status)
report = valid("report on stdout", out.decode("utf-8"))
check("report on stdout: outcomes", ["converted", "failed"], [e["outcome"] for e in report["entries"]])
check("report on stdout: messages on stderr", "good.txt: File has been converted.\n"
      "padloom-convert: bad.txt:3: '' is not a valid integer value.\n", err)

# Standard input into standard output, the report in a file; -q leaves the
# message out of the output, not out of the report.
with open("good.txt", "rb") as source:
    status, out, err = run("-q", "--report", "r.json", "-", "-", stdin=source)
report = valid("standard streams", open("r.json", encoding="utf-8").read())
check("standard streams", (0, "-", "-", "File has been converted.", len(out)),
      (status, report["entries"][0]["source"], report["entries"][0]["destination"],
       report["entries"][0]["message"], report["entries"][0]["bytesWritten"]))
check("standard streams: the output", open(SAMPLE.replace(".txt", ".pcb"), "rb").read(), out)

# Wrong usage: nothing converted, every SOURCE not started.
usage_cases = [
    # what, arguments, expected entries (source, destination), whether a report is written
    ("missing folder", ["-o", "nowhere", "good.txt", "bad.txt"], [("good.txt", None), ("bad.txt", None)], True),
    ("three paths", ["good.txt", "a.pcb", "b.pcb"], [("good.txt", None)], True),
    ("report and DEST on stdout", ["good.txt", "-"], None, False),
]
for what, arguments, expected, written in usage_cases:
    path = "-" if not written else "usage.json"
    if os.path.exists("usage.json"):
        os.remove("usage.json")
    status, out, err = run(f"--report={path}" if written else "--report=-", *arguments)
    check(f"{what}: status", 64, status)
    if not written:
        check(f"{what}: nothing on stdout", b"", out)
        continue
    report = valid(what, open("usage.json", encoding="utf-8").read())
    complaint = err.splitlines()[0]
    check(f"{what}: entries", [(s, d, "not-started", 64, complaint, None, None) for s, d in expected],
          [(e["source"], e["destination"], e["outcome"], e["status"], e["message"], e["counts"], e["bytesWritten"])
           for e in report["entries"]])
    check(f"{what}: call status", 64, report["status"])

# A report over a file of the call is wrong usage, refused before anything is
# written: the listings and outputs stay as they were, and no report is made.
with open("good.txt", "rb") as sample:
    listing = sample.read()
open("old.pcb", "wb").write(b"old output")
if not WINDOWS:
    os.symlink("good.txt", "link.txt")
place_cases = [
    # what, arguments, the file named as standard input, complaint
    ("over SOURCE", ["--report=good.txt", "good.txt", "new.pcb"], None, "SOURCE"),
    ("over DEST", ["--report=old.pcb", "good.txt", "old.pcb"], None, "DEST"),
    ("over a DEST yet to be made", [f"--report=.{SEP}new.pcb", "good.txt", "new.pcb"], None, "DEST"),
    ("over a batch DEST", ["-q", "--report=out/good.pcb", "-o", "out", "good.txt"], None, "DEST"),
    ("over SOURCE, nothing planned", ["--report=good.txt", "good.txt"], None, None),
    ("over standard input", ["--report=good.txt", "-", "new.pcb"], "good.txt", "standard input"),
] + ([("over a DEST yet to be made, in other letters", ["--report=NEW.PCB", "good.txt", "new.pcb"], None, "DEST")]
     if WINDOWS else [
    ("over SOURCE through a link", ["--report=link.txt", "good.txt", "new.pcb"], None, "SOURCE"),
    ("over standard input as /dev/stdin", ["--report=/dev/stdin", "-", "new.pcb"], "good.txt", "standard input"),
])
open("out/good.pcb", "wb").write(b"old output")
for what, arguments, stdin, complaint in place_cases:
    with open(stdin or os.devnull, "rb") as source:
        status, out, err = run(*arguments, stdin=source)
    check(f"{what}: status", 64, status)
    if complaint:
        told = ("the report cannot be written over standard input" if complaint == "standard input"
                else f"the report and {complaint} cannot be the same file")
        check(f"{what}: complaint", f"padloom-convert: {told}", (err.splitlines() or [""])[0])
    check(f"{what}: files as they were", (listing, b"old output", b"old output", False),
          (open("good.txt", "rb").read(), open("old.pcb", "rb").read(), open("out/good.pcb", "rb").read(),
           os.path.exists("new.pcb")))

# The report and DEST both into standard output's file, however either names
# it, is wrong usage: what is there stays, and neither is written.
output_cases = [
    # what, arguments
    ("report as standard output's file, DEST -", ["-q", "--report=held.out", "good.txt", "-"]),
    ("report -, DEST as standard output's file", ["--report=-", "good.txt", "held.out"]),
] + ([] if WINDOWS else [
    ("report /dev/stdout, DEST -", ["-q", "--report=/dev/stdout", "good.txt", "-"]),
    ("report -, DEST /dev/stdout", ["--report=-", "good.txt", "/dev/stdout"]),
])
for what, arguments in output_cases:
    open("held.out", "wb").write(b"held")
    with open("held.out", "ab") as output:
        done = subprocess.run([TOOL, *arguments], stdout=output, stderr=subprocess.PIPE,
                              env=dict(os.environ, LC_ALL="C"))
    check(f"{what}: status and complaint",
          (64, "padloom-convert: the report and DEST cannot both be standard output"),
          (done.returncode, (done.stderr.decode().splitlines() or [""])[0]))
    check(f"{what}: standard output's file as it was", b"held", open("held.out", "rb").read())
# A report into standard output's file takes every message out of its way.
with open("held.out", "wb") as output:
    done = subprocess.run([TOOL, "--report=held.out", "good.txt", "new.pcb"], stdout=output,
                          stderr=subprocess.PIPE, env=dict(os.environ, LC_ALL="C"))
check("report as standard output's file: the message on stderr", (0, b"File has been converted.\n"),
      (done.returncode, done.stderr.replace(b"\r\n", b"\n")))
valid("report as standard output's file", open("held.out", encoding="utf-8").read())
os.remove("new.pcb")

# Options that cannot be read: wrong usage, and no report, since none is known for sure.
for what, arguments, complaint in [
    ("empty --report=", ["--report=", "good.txt", "x.pcb"], "padloom-convert: option '--report' needs a value"),
    ("--report last", ["good.txt", "x.pcb", "--report"], "padloom-convert: option '--report' needs a value"),
    ("unknown option after it", ["--report=parse.json", "--bogus", "good.txt", "x.pcb"],
     "padloom-convert: unknown option '--bogus'"),
]:
    status, out, err = run(*arguments)
    check(f"{what}: status and complaint", (64, complaint), (status, err.splitlines()[0]))
    check(f"{what}: no report", False, os.path.exists("parse.json"))

# The line naming --decimal-mark after a real with the other mark is the entry's hint.
open("comma.txt", "wb").write(b"listing\r\nBEGIN\r\nTorus\t16\t\t\t\t2540\t2540\t1270\t254\t\t0\t22,5\t\r\n")
status, out, err = run("--report=r.json", "comma.txt", "comma.pcb")
entry = valid("hint", open("r.json").read())["entries"][0]
check("hint: the two lines printed", err.splitlines(), [entry["message"], entry.get("hint")])
check("hint: the failing line", {"file": "source", "line": 3}, entry["failure"])

# A report that cannot be written is a failure of its own, after the conversions.
status, out, err = run("-q", "--report=nowhere/r.json", "good.txt", "written.pcb")
check("unwritable report: status", 1, status)
reason = "(No such file or directory)" if not WINDOWS else err[err.rfind("("):].strip()
check("unwritable report: message", f"padloom-convert: nowhere/r.json: the report cannot be written {reason}\n", err)
check("unwritable report: the conversion done", True, os.path.exists("written.pcb"))
status, out, err = run("--report=r.json", "bad.txt", "written.pcb")
check("failed conversion, report written: status", 1, status)
check("failed conversion, report written", "failed", valid("single failure", open("r.json").read())["entries"][0]["outcome"])

# A report that cannot be written leaves the previous one as it was, and no
# file beside it.
if not WINDOWS:
    import resource
    previous = open("r.json", "rb").read()
    before = sorted(os.listdir("."))
    for what, arguments, expected in [
        ("after a conversion", ["good.txt", "-"], 1),
        ("after wrong usage", ["good.txt"], 64),
    ]:
        done = subprocess.run([TOOL, "-q", "--report=r.json", *arguments], capture_output=True,
                              env=dict(os.environ, LC_ALL="C"),
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64)))
        check(f"report over the size limit {what}",
              (expected, "padloom-convert: r.json: the report cannot be written (File too large)"),
              (done.returncode, done.stderr.decode().splitlines()[-1:][0] if done.stderr else ""))
        check(f"report over the size limit {what}: the previous report and nothing beside it", (previous, before),
              (open("r.json", "rb").read(), sorted(os.listdir("."))))

# The reasons of a report that cannot be written are those of a DEST that
# cannot: a file in use elsewhere, a closed standard output.
if not WINDOWS:
    import fcntl
    previous = open("r.json", "rb").read()
    with open("r.json", "rb") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        status, out, err = run("-q", "--report=r.json", "good.txt", "written.pcb")
    check("report in use elsewhere", (1, "padloom-convert: r.json: the report cannot be written "
                                         "(the file is in use elsewhere)\n", previous),
          (status, err, open("r.json", "rb").read()))
    done = subprocess.run([TOOL, "-q", "--report=-", "good.txt", "written.pcb"], stderr=subprocess.PIPE,
                          env=dict(os.environ, LC_ALL="C"), preexec_fn=lambda: os.close(1))
    check("report on a closed standard output",
          (1, "padloom-convert: (standard output): the report cannot be written (Bad file descriptor)\n"),
          (done.returncode, done.stderr.decode()))

# A write failure is the destination's, with no line.
if not WINDOWS:
    status, out, err = run("--report=r.json", "good.txt", "/dev/full")
    entry = valid("full device", open("r.json").read())["entries"][0]
    check("full device", (1, {"file": "destination", "line": None}, 0),
          (status, entry["failure"], entry["bytesWritten"]))

# Names that are not UTF-8 stay valid JSON, their bytes exact beside them.
if not WINDOWS:
    odd = b"odd\xff\xc3\xa9.txt"
    open(odd, "wb").write(open("good.txt", "rb").read())
    status, out, err = run(b"--report=r.json".decode(), "-o", "out", os.fsdecode(odd))
    raw = open("r.json", "rb").read()
    entry = valid("odd name", raw.decode("utf-8"))["entries"][0]
    check("odd name: status", 0, status)
    check("odd name: shown", "odd\ufffd\u00e9.txt", entry["source"])
    check("odd name: bytes", odd.hex(), entry["sourceBytes"])
    check("odd name: destination bytes", (b"out/" + odd[:-4] + b".pcb").hex(), entry["destinationBytes"])

print("\n".join(failures) if failures else "all report checks passed")
sys.exit(1 if failures else 0)
