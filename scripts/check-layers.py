#!/usr/bin/env python3
"""Fails when a source file includes from a layer it must not know.

Every project include is rooted at a top-level folder ("engine/core/Object.h"). A file belongs to
the longest module prefix below that matches its path; it may include its own module and the
modules its rule lists. Third-party and standard headers (<...>) are not checked.
Usage: scripts/check-layers.py [repository root]
"""
import os
import re
import sys

# Top-level folders: what each may include besides itself. framework and services do not know
# each other; nothing below game/ knows game/ or app/.
GAME_SUBSYSTEMS = ["framework", "board", "shell", "meta", "pets", "events", "shop"]
TOP = {
    "engine": [],
    "framework": ["engine"],
    "services": ["engine"],
    "sdk": ["services", "framework", "engine"],
    "crosspromo": ["sdk", "services", "framework", "engine"],
    # The board marks items seen through item discovery (meta), names pet resources in rewards,
    # opens the shop (shop) and pauses its wallet panel for the end-of-leaderboard popup (events).
    "board": ["meta", "pets", "events", "shop", "framework", "services", "engine"],
    # The orders pay into item discovery (meta) and the piggy bank (shop); the main canvas closes
    # the leaderboard and reads merge fever's points (events).
    "shell": ["board", "meta", "shop", "events", "framework", "services", "engine"],
    "meta": ["board", "shell", "framework", "services", "engine"],
    "pets": ["board", "shell", "meta", "framework", "services", "engine"],
    "events": ["board", "shell", "meta", "framework", "services", "engine"],
    "shop": ["board", "shell", "meta", "framework", "services", "engine"],
    "game": GAME_SUBSYSTEMS + ["services", "sdk", "crosspromo", "engine"],
    "app": ["game"] + GAME_SUBSYSTEMS + ["services", "sdk", "crosspromo", "engine"],
}

# Inside services: a one-way stack, bottom first. A module may include those below it. Folders of
# services/ not listed here (new services) stand above the whole stack.
SERVICES_STACK = [
    "services/utilities",
    "services/base",
    "services/logging",
    "services/properties",
    "services/json",
    "services/core/config",
    "services/core/model",
    "services/core/roles",
    "services/core/host",
    "services/core/loggerconfigurator",
    "services/core",
]

# The logging facade is the one header of services/logging that the layers below it may use: the
# type registry and the file helpers report their errors through it. Its own includes stay
# within services/logging (checked below), so it adds no way back up.
FACADE = "services/logging/Log.h"

# Known includes against the stack that are still to be taken apart: (including file, included
# file). A listed include that is gone fails the check too, so the list only shrinks.
KNOWN = {
    # The JSON layer makes sure the configuration's types are registered before it resolves a type
    # by name; the registration lists configuration nodes, so it sits above the JSON layer.
    ("services/json/JsonDeserializer.cpp", "services/core/config/ConfigurationTypeRegistration.h"),
    ("services/json/JsonScalar.cpp", "services/core/config/ConfigurationTypeRegistration.h"),
    ("services/json/JsonSerializer.cpp", "services/core/config/ConfigurationTypeRegistration.h"),
    # The registry fills in the framework's own types (the logger's among them) before any module.
    ("services/utilities/TypeRegistry.cpp", "services/logging/ServicesTypeRegistration.h"),
    # Lookups by name need the core's types (services, nodes, the logger configuration's loader)
    # registered first; that registration names every layer of the core.
    ("services/logging/LoggerOutputInitializer.cpp", "services/core/CoreTypeRegistration.h"),
    ("services/core/model/CoreInitializer.cpp", "services/core/CoreTypeRegistration.h"),
    ("services/core/config/ConfigTools.cpp", "services/core/CoreTypeRegistration.h"),
    # The warning on a built-in configuration cut short names the sections the core's own
    # services read.
    ("services/core/config/ConfigTools.cpp", "services/core/ActivityConfigNode.h"),
    ("services/core/config/ConfigTools.cpp", "services/core/InputConfigNode.h"),
    ("services/core/config/ConfigTools.cpp", "services/core/PluginsRemoteHandlerConfig.h"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc")
SCANNED = list(TOP)


def services_level(path):
    best = None
    for i, module in enumerate(SERVICES_STACK):
        if path == module or path.startswith(module + "/"):
            if best is None or len(module) > len(SERVICES_STACK[best]):
                best = i
    if best is None and path.startswith("services/"):
        return len(SERVICES_STACK)  # an unlisted service: above the stack
    return best


def closure_outside(root, header, allowed_prefix, seen=None):
    """Project headers reachable from header that are outside allowed_prefix (engine excepted)."""
    seen = set() if seen is None else seen
    bad = []
    path = os.path.join(root, header)
    if header in seen or not os.path.isfile(path):
        return bad
    seen.add(header)
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if target.startswith("engine/"):
                continue
            if not target.startswith(allowed_prefix):
                bad.append((header, target))
            else:
                bad += closure_outside(root, target, allowed_prefix, seen)
    return bad


def check(root):
    errors = []
    used_known = set()
    for top in SCANNED:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
                for number, line in enumerate(lines, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    target_top = target.split("/", 1)[0]
                    where = f"{rel}:{number}: includes \"{target}\""
                    if target_top not in TOP:
                        errors.append(f"{where}: not rooted at a top-level folder")
                        continue
                    if target_top != top and target_top not in TOP[top]:
                        errors.append(f"{where}: {top}/ must not know {target_top}/")
                        continue
                    if top == "services" and target_top == "services":
                        own, theirs = services_level(rel), services_level(target)
                        if theirs <= own or target == FACADE:
                            continue
                        if (rel, target) in KNOWN:
                            used_known.add((rel, target))
                            continue
                        errors.append(f"{where}: {SERVICES_STACK[own]} stands below "
                                      f"{SERVICES_STACK[theirs] if theirs < len(SERVICES_STACK) else target}")
    for pair in sorted(set(KNOWN) - used_known):
        errors.append(f"{pair[0]}: no longer includes \"{pair[1]}\"; drop it from KNOWN in {sys.argv[0]}")
    for header, target in closure_outside(root, FACADE, "services/logging/"):
        errors.append(f"{header}: includes \"{target}\": the logging facade must stay within services/logging")
    return errors


def self_test():
    """The check on a small tree: each wrong include is reported, the right ones are not."""
    import tempfile

    cases = {
        "engine/core/A.h": ('#include "engine/core/B.h"', False),
        "engine/core/B.h": ('#include "framework/x/C.h"', True),
        "framework/x/C.h": ('#include "services/core/Core.h"', True),
        "shell/D.cpp": ('#include "framework/x/C.h"', False),
        "services/json/E.h": ('#include "services/core/Core.h"', True),
        "services/utilities/F.cpp": ('#include "services/logging/Log.h"', False),
        "services/consent/G.cpp": ('#include "services/core/Core.h"', False),
        "services/properties/H.h": ('#include "services/consent/G.h"', True),
        "game/I.cpp": ('#include "app/Main.h"', True),
        "board/J.cpp": ('#include "shell/CanvasController.h"', True),
        "framework/y/K.h": ('#include "board/model/GameplayController.h"', True),
        "board/L.h": ('#include "framework/tutorial/ITutorialClient.h"', False),
    }
    with tempfile.TemporaryDirectory() as root:
        for path, (line, _) in cases.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(line + "\n")
        global KNOWN
        saved, KNOWN = KNOWN, {}
        try:
            errors = check(root)
        finally:
            KNOWN = saved
    failures = []
    for path, (_, wrong) in cases.items():
        reported = any(e.startswith(path + ":") for e in errors)
        if reported != wrong:
            failures.append(f"{path}: {'missed' if wrong else 'wrongly reported'}")
    for f in failures:
        print("self test:", f, file=sys.stderr)
    return 1 if failures else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    errors = check(os.path.abspath(root))
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"layer check: {len(errors)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
