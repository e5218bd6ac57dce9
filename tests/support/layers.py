#!/usr/bin/env python3
"""The libraries' layers as drawn in the README, checked against the includes of their sources.

A source of one library may include a header of its own library or of any library in a lower
layer; an include up a layer fails, and so does a cycle between libraries of the same layer.
Usage: layers.py SOURCE_ROOT [--add FILE:HEADER ...]; --add pretends that FILE (a path under
the root) also includes HEADER, so that the check itself can be seen failing.
"""
import argparse
import os
import re
import sys

# Highest first. Libraries in one row may include each other, as long as no cycle comes of it.
LAYERS = [
    ["app"],
    ["screens", "desktop"],  # desktop: the desktop's settings, read for the shell
    ["game"],
    ["ui"],
    ["store", "i18n", "audio"],
    ["core", "version"],  # version: the generated version.h, included without a folder
]
RANK = {lib: len(LAYERS) - i for i, row in enumerate(LAYERS) for lib in row}
# What only stands above every layer: a library source never includes these.
ABOVE = {"tests", "bench", "fuzz", "tools"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = (".cpp", ".h")


def library_of_header(header):
    if header == "version.h":
        return "version"
    head = header.split("/", 1)[0]
    if head in RANK or head in ABOVE:
        return head
    return None  # a file beside the includer, or a system header in quotes


def edges(root, extra):
    """(library, included library) -> the first "file: header" that shows it."""
    found = {}

    def note(lib, rel, header):
        to = library_of_header(header)
        if to and to != lib:
            found.setdefault((lib, to), f"{rel}: {header}")

    for lib in RANK:
        folder = os.path.join(root, lib)
        if not os.path.isdir(folder):
            continue
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as f:
                    for header in INCLUDE.findall(f.read()):
                        note(lib, rel, header)
    for rel, header in extra:
        note(rel.split("/", 1)[0], rel, header)
    return found


def cycle(graph):
    """A list of libraries that include each other in a ring, or None."""
    state = {}
    stack = []

    def visit(lib):
        state[lib] = "open"
        stack.append(lib)
        for to in sorted(graph.get(lib, ())):
            if state.get(to) == "open":
                return stack[stack.index(to):] + [to]
            if to not in state:
                ring = visit(to)
                if ring:
                    return ring
        stack.pop()
        state[lib] = "done"
        return None

    for lib in sorted(graph):
        if lib not in state:
            ring = visit(lib)
            if ring:
                return ring
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("root")
    parser.add_argument("--add", action="append", default=[], metavar="FILE:HEADER")
    args = parser.parse_args()
    found = edges(args.root, [tuple(a.split(":", 1)) for a in args.add])
    faults = []
    for (lib, to), where in sorted(found.items()):
        if to in ABOVE or RANK[to] > RANK[lib]:
            faults.append(f"{lib} includes the higher {to}: {where}")
    graph = {}
    for lib, to in found:
        graph.setdefault(lib, set()).add(to)
    ring = cycle(graph)
    if ring:
        steps = [found[(a, b)] for a, b in zip(ring, ring[1:])]
        faults.append("a cycle " + " -> ".join(ring) + " (" + "; ".join(steps) + ")")
    for fault in faults:
        print(fault)
    if faults:
        return 1
    for row in LAYERS:
        print("  ".join(f"{lib} -> {','.join(sorted(graph.get(lib, ()))) or '-'}" for lib in row))
    return 0


if __name__ == "__main__":
    sys.exit(main())
