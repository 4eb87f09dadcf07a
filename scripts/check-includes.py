#!/usr/bin/env python3
"""Checks the project's include graph: no component cycles, no folder that uses one above it.

A component is a header and its source (Foo.h with Foo.cpp): it depends on another when either
of its files includes the other's header. Cycles between components are what make a folder
impossible to build, test or reason about on its own, so any cycle fails the check.

Within platform/ the folders are layered in the order of README.md's layout table: a folder
may include only itself and the folders listed above it. The program's own folders build on
platform/ (capture/ also on detect/, app/ on all of them), and nothing outside tests/, bench/
and fuzz/ includes those three. The table must name every top-level folder and every folder
under platform/ (hidden folders and build trees aside), and only folders that exist.

Usage: check-includes.py [ROOT]   (ROOT defaults to the repository this script is in)
Exit status 0 when the graph keeps every rule, 1 otherwise (each breach on stderr).
"""

import os
import re
import sys

SOURCE_DIRS = ("app", "capture", "detect", "counter", "platform", "tests", "bench", "fuzz")
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
TABLE_ROW = re.compile(r"^\|\s*`([^`]+)`")
LAYOUT_HEADING = "## How the code is laid out"

# What each of the program's own folders may use besides platform/ and itself.
PROGRAM_USES = {
    "counter": set(),
    "detect": set(),
    "capture": {"detect"},
    "activity": {"detect"},
    "app": {"capture", "detect", "counter", "activity"},
}
TEST_FOLDERS = {"tests", "bench", "fuzz"}


def source_files(root):
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, including, target):
    """The project file an include names, root-relative, or None for one outside the project."""
    for candidate in (target, os.path.join(os.path.dirname(including), target)):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def include_graph(root):
    """Maps each project file to the project files it includes."""
    graph = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        targets = (resolve(root, path, t) for t in INCLUDE.findall(text))
        graph[path] = sorted({t for t in targets if t and t != path})
    return graph


def component(path):
    return os.path.splitext(path)[0]


def component_graph(graph):
    edges = {}
    for path, targets in graph.items():
        edges.setdefault(component(path), set())
        for target in targets:
            if component(target) != component(path):
                edges[component(path)].add(component(target))
    return edges


def cycles(edges):
    """The strongly connected components of more than one node (Tarjan), each sorted."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(start):
        # Iterative, so a long chain of includes cannot overflow Python's stack.
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == node:
                        break
                if len(members) > 1:
                    found.append(sorted(members))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return sorted(found)


def cycle_path(edges, members):
    """One shortest way round a cycle through its first member, for the report."""
    inside = set(members)
    start = members[0]
    came_from = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for nxt in sorted(edges.get(node, ())):
                if nxt == start:
                    path = [node]
                    while came_from[path[-1]] is not None:
                        path.append(came_from[path[-1]])
                    return list(reversed(path)) + [start]
                if nxt in inside and nxt not in came_from:
                    came_from[nxt] = node
                    following.append(nxt)
        frontier = following
    return members + [start]


def layout_table(root):
    """The folders README.md's layout table names, in its order."""
    folders, inside = [], False
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                inside = line.strip() == LAYOUT_HEADING
            elif inside and TABLE_ROW.match(line):
                first_cell = line.split("|")[1]
                folders += [name.rstrip("/") for name in re.findall(r"`([^`]+)`", first_cell)]
    return folders


def folders_present(root):
    """The top-level folders and those under platform/, less hidden ones and build trees."""
    def listing(folder, prefix):
        return [prefix + d for d in sorted(os.listdir(os.path.join(root, folder)))
                if os.path.isdir(os.path.join(root, folder, d)) and not d.startswith((".", "build"))]
    return listing(".", "") + listing("platform", "platform/")


def folder_of(path):
    parts = path.split(os.sep)
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def may_use(user, used, rank):
    if user == used or user in TEST_FOLDERS:
        return True
    if used in TEST_FOLDERS:
        return False
    if user.startswith("platform/"):
        return used in rank and user in rank and rank[used] < rank[user]
    if used.startswith("platform/"):
        return True
    return used in PROGRAM_USES.get(user, set())


def breaches(root):
    graph = include_graph(root)
    problems = []
    edges = component_graph(graph)
    for members in cycles(edges):
        problems.append("include cycle: " + " -> ".join(cycle_path(edges, members)) +
                        (f" ({len(members)} components in all: {', '.join(members)})" if len(members) > 2 else ""))

    table = layout_table(root)
    rank = {folder: i for i, folder in enumerate(f for f in table if f.startswith("platform/"))}
    present = folders_present(root)
    for folder in present:
        if folder not in table and folder != "platform":
            problems.append(f"README.md's layout table does not name {folder}")
    for folder in table:
        if folder not in present:
            problems.append(f"README.md's layout table names {folder}, which does not exist")

    for path, targets in sorted(graph.items()):
        for target in targets:
            user, used = folder_of(path), folder_of(target)
            if not may_use(user, used, rank):
                problems.append(f"{path} includes {target}: {user} may not use {used}")
    return problems


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = breaches(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
