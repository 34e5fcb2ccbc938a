#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Derives the graph of src/ folders from the #include lines and fails when it
has a cycle or an edge that runs against the layers.

Usage: check_layers.py SOURCE_DIR (its src/ and include/ folders)
The layers, lowest first; a folder may include its own layer's folders only
where ALLOWED_SIDEWAYS says so, and any folder of a lower layer.
"""
import pathlib
import re
import sys

LAYERS = [
    ["base"],
    ["containers", "model", "statistics"],
    ["spatial", "settings"],
    ["input", "sampling"],
    ["observers"],
    ["output"],
    # The public interface, include/tavio/: the library's types and calls.
    ["tavio"],
    ["run_control"],
    ["cli"],
]
# The chart tool is a program of its own: it may use base/ and itself only.
SEPARATE = {"chart": {"base"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.MULTILINE)


def folder_graph(*roots):
    graph = {}
    for src, path in ((root, path) for root in roots for path in root.rglob("*")):
        if path.suffix not in (".h", ".cc") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        targets = graph.setdefault(folder, {})
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != folder:
                targets.setdefault(target, str(path.relative_to(src)))
    return graph


def find_cycle(graph):
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for target in graph.get(node, {}):
            if state.get(target) == "open":
                return trail[trail.index(target):] + [target] if target in trail else [node, target]
            if target not in state:
                found = visit(target, trail + [target])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def layer_faults(graph):
    level = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}
    faults = []
    for folder, targets in sorted(graph.items()):
        for target, example in sorted(targets.items()):
            if folder in SEPARATE:
                allowed = target in SEPARATE[folder]
            elif folder in level and target in level:
                allowed = level[target] < level[folder]
            else:
                allowed = False
            if not allowed:
                faults.append(f"{folder} -> {target} (e.g. {example})")
    return faults


def main():
    root = pathlib.Path(sys.argv[1])
    graph = folder_graph(root / "src", root / "include")
    cycle = find_cycle(graph)
    faults = layer_faults(graph)
    if cycle:
        print("include cycle between folders: " + " -> ".join(cycle))
    for fault in faults:
        print("include against the layers: " + fault)
    return 1 if cycle or faults else 0


if __name__ == "__main__":
    sys.exit(main())
