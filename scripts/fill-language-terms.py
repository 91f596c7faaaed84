#!/usr/bin/env python3
"""Gives every language file of assets/Localization the terms of English.json it lacks, with the
English text, keeping the terms' order of English.json and every translation already made.
With --check it changes nothing and fails when a file lacks a term."""
import collections
import json
import pathlib
import sys

FOLDER = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Localization"
SKIPPED = {"English.json", "nbidi.json"}


def read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=collections.OrderedDict)


def main():
    check = "--check" in sys.argv[1:]
    english = read(FOLDER / "English.json")["terms"]
    lacking = 0
    for path in sorted(FOLDER.glob("*.json")):
        if path.name in SKIPPED:
            continue
        doc = read(path)
        terms = doc.get("terms", collections.OrderedDict())
        missing = [k for k in english if k not in terms]
        lacking += len(missing)
        if check:
            for k in missing:
                print(f"{path.name}: no term {k}")
            continue
        if not missing:
            continue
        merged = collections.OrderedDict((k, terms.get(k, english[k])) for k in english)
        merged.update((k, v) for k, v in terms.items() if k not in merged)  # terms English lacks stay
        doc["terms"] = merged
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=2)
            f.write("\n")
        print(f"{path.name}: {len(missing)} terms copied from English")
    return 1 if check and lacking else 0


if __name__ == "__main__":
    sys.exit(main())
