#!/usr/bin/env python3
"""Runs every example of the given Markdown pages through the real plug-in
and compares what the console prints with the answer the page shows.

  documented_examples_test.py --console BIN --plugin FILE --root REPO PAGE...

Two forms count as examples:

- a fenced block of "$ command" lines, each followed by the lines it prints
  (standard output and standard error, as a terminal shows them); a command
  ending in a backslash goes on at the next line;
- a table row holding a `scripts/quillet ...` code span, then an arrow and
  the results, each a code span (or the word "empty" for an empty line),
  separated by commas; prose after them is a comment, not an answer.

Commands run from the repository's folder in bash; `scripts/quillet` at the
start of a command becomes the built console with the plug-in, so nothing is
built while the test runs.
"""
import argparse
import difflib
import os
import re
import shlex
import subprocess
import sys

CODE_SPAN = re.compile(r"`([^`]*)`")


class Example:
    def __init__(self, page, line, commands, answer):
        self.page = page
        self.line = line
        self.commands = commands  # shell command lines, run in order
        self.answer = answer  # the lines they print, all commands together


def fenced_examples(page, lines):
    """The "$ command" lines of each fenced block with what follows them; all
    commands of a block run together, as one shell session typed them."""
    examples = []
    current = None
    inside = False
    continued = False
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            if inside and current:
                examples.append(current)
            inside, current, continued = not inside, None, False
        elif not inside:
            continue
        elif continued:
            current.commands[-1] = current.commands[-1][:-1].rstrip() + " " + line.strip()
            continued = line.endswith("\\")
        elif line.startswith("$ "):
            current = current or Example(page, number, [], [])
            current.commands.append(line[2:])
            continued = line.endswith("\\")
        elif current:
            current.answer.append(line)
    return examples


def table_examples(page, lines):
    examples = []
    for number, line in enumerate(lines, 1):
        if not line.startswith("|") or "`scripts/quillet " not in line or "→" not in line:
            continue
        before, after = line.split("→", 1)
        commands = [span for span in CODE_SPAN.findall(before) if span.startswith("scripts/quillet ")]
        answer = []
        rest = after.strip()
        while rest:
            if rest.startswith("`"):
                end = rest.find("`", 1)
                answer.append(rest[1:end])
                rest = rest[end + 1:]
            elif rest.startswith("empty"):
                answer.append("")
                rest = rest[len("empty"):]
            else:
                break
            if not rest.startswith(", "):
                break
            rest = rest[2:]
        examples.append(Example(page, number, commands[-1:], answer))
    return examples


def run(example, console, plugin, root):
    printed = []
    for command in example.commands:
        if command.startswith("scripts/quillet"):
            command = shlex.quote(console) + " --plugin " + shlex.quote(plugin) + command[len("scripts/quillet"):]
        done = subprocess.run(["bash", "-c", command + " 2>&1"], cwd=root, stdout=subprocess.PIPE, timeout=300)
        printed += done.stdout.decode("utf-8", "replace").split("\n")
        if printed and printed[-1] == "":
            printed.pop()
    return printed


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--console", required=True)
    arguments.add_argument("--plugin", required=True)
    arguments.add_argument("--root", required=True)
    arguments.add_argument("pages", nargs="+")
    options = arguments.parse_args()

    failures = 0
    count = 0
    for page in options.pages:
        with open(os.path.join(options.root, page), encoding="utf-8") as file:
            lines = file.read().split("\n")
        examples = [e for e in fenced_examples(page, lines) + table_examples(page, lines)
                    if any("scripts/quillet" in c for c in e.commands)]
        if not examples:
            print(f"{page}: no examples found; has the page's form changed?")
            failures += 1
        for example in examples:
            count += 1
            printed = run(example, options.console, options.plugin, options.root)
            if printed != example.answer:
                failures += 1
                print(f"{page}:{example.line}: {' && '.join(example.commands)}")
                sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
                    example.answer, printed, "shown", "printed", lineterm=""))
    if failures:
        print(f"{failures} of {count} examples differ from what the plug-in prints")
        return 1
    print(f"ok: {count} examples")
    return 0


if __name__ == "__main__":
    sys.exit(main())
