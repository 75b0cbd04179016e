#!/usr/bin/env python3
"""Reads a report of mtsim-lote back with real parsers and prints what they saw as JSON.

read_back.py csv|junit|tap|xml FILE

csv:   Python's csv module (strict), and whether every line ends in CR LF.
junit, xml: xml.etree (expat), which refuses a document that is not well-formed XML 1.0.
tap:   a parser of the TAP 13/14 grammar written here; any line the grammar does not know is an
       error. It also counts test lines a naive consumer would take as TODO or SKIP: any '#'
       followed by one of those words.
"""
import csv
import io
import json
import re
import sys
import xml.etree.ElementTree as ET


def read_csv(data):
    text = data.decode("utf-8")
    lines = text.split("\n")
    crlf = all(line.endswith("\r") for line in lines[:-1]) and lines[-1] == ""
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    return {"rows": rows, "crlf": crlf}


def read_xml(data):
    root = ET.fromstring(data)
    return {"root": root.tag, "text": "".join(root.itertext())}


def read_junit(data):
    root = ET.fromstring(data)
    suites = []
    for suite in root.iter("testsuite"):
        cases = []
        for case in suite.iter("testcase"):
            cases.append({"name": case.get("name"), "classname": case.get("classname"),
                          "failure": case.find("failure") is not None,
                          "error": case.find("error") is not None})
        suites.append({"name": suite.get("name"), "tests": int(suite.get("tests")),
                       "failures": int(suite.get("failures")), "errors": int(suite.get("errors")),
                       "cases": cases})
    return {"tests": int(root.get("tests")), "failures": int(root.get("failures")),
            "errors": int(root.get("errors")), "suites": suites}


TEST_LINE = re.compile(r"^(not ok|ok)\b(?:\s+(\d+))?(?:\s+-)?(?:\s+(.*))?$")
DIRECTIVE = re.compile(r"^\s*(skip|todo)\b", re.IGNORECASE)
NAIVE_DIRECTIVE = re.compile(r"#\s*(skip|todo)\b", re.IGNORECASE)


def split_description(rest):
    """The description up to the first '#' not escaped by a backslash, and the directive;
    "\\#" and "\\\\" are TAP's escapes."""
    description, k = "", 0
    while k < len(rest):
        c = rest[k]
        if c == "\\" and k + 1 < len(rest) and rest[k + 1] in "\\#":
            description += rest[k + 1]
            k += 2
            continue
        if c == "#":
            match = DIRECTIVE.match(rest[k + 1:])
            return description.strip(), match.group(1).upper() if match else None
        description += c
        k += 1
    return description.strip(), None


def read_tap(data):
    text = data.decode("utf-8")
    # Only LF ends a TAP line; anything else that some reader would take as a line end is a fault
    # here, since a name could otherwise start a line of its own.
    for separator in ("\r", "\x0b", "\x0c", "\x1c", "\x1d", "\x1e", "\x85", "\u2028", "\u2029"):
        if separator in text:
            raise ValueError("a line separator other than LF: %r" % separator)
    lines = text.split("\n")
    if lines[-1] != "":
        raise ValueError("the last line has no line end")
    lines = lines[:-1]
    if not lines or not re.fullmatch(r"TAP version 1[34]", lines[0]):
        raise ValueError("no version line")
    plan, tests, naive, in_yaml = None, [], 0, False
    for line in lines[1:]:
        if in_yaml:
            if line == "  ...":
                in_yaml = False
            elif not line.startswith("  "):
                raise ValueError("a YAML block without its end: %r" % line)
            continue
        if re.fullmatch(r"1\.\.(\d+)", line):
            if plan is not None:
                raise ValueError("two plans")
            plan = int(line[3:])
            continue
        if line.startswith("#"):
            continue
        if line == "  ---":
            if not tests:
                raise ValueError("a YAML block before any test")
            in_yaml = True
            continue
        match = TEST_LINE.match(line)
        if not match:
            raise ValueError("a line TAP does not know: %r" % line)
        description, directive = split_description(match.group(3) or "")
        if NAIVE_DIRECTIVE.search(match.group(3) or ""):
            naive += 1
        tests.append({"ok": match.group(1) == "ok",
                      "number": int(match.group(2)) if match.group(2) else None,
                      "description": description, "directive": directive})
    if in_yaml:
        raise ValueError("a YAML block without its end")
    return {"plan": plan, "tests": tests, "naive_directives": naive}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    reader = {"csv": read_csv, "junit": read_junit, "tap": read_tap, "xml": read_xml}[kind]
    try:
        result = reader(data)
    except Exception as error:  # every refusal of a parser is the answer
        result = {"refused": "%s: %s" % (type(error).__name__, error)}
    json.dump(result, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
