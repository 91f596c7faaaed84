#!/usr/bin/env python3
"""Fails when a source file includes from a layer it must not know, or a library links one.

Every project include is rooted at a top-level folder ("engine/core/Object.h"). A file belongs to
the longest module prefix below that matches its path; it may include its own module and the
modules its rule lists. Third-party and standard headers (<...>) are not checked. Between the
game's subsystems only declared public headers may be included. The libraries each folder's
CMakeLists.txt declares link only the folders it may include.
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
    # The meta map's quest mode hides the home badges of the piggy bank (shop), the lucky wheel and
    # the leaderboard (events), and the map calls the shop's, live events' and pets' proxies: like
    # every sibling, only through their declared public headers.
    "meta": ["board", "shell", "shop", "events", "pets", "framework", "services", "engine"],
    "pets": ["board", "shell", "meta", "framework", "services", "engine"],
    "events": ["board", "shell", "meta", "framework", "services", "engine"],
    "shop": ["board", "shell", "meta", "framework", "services", "engine"],
    "game": GAME_SUBSYSTEMS + ["services", "sdk", "crosspromo", "engine"],
    "app": ["game"] + GAME_SUBSYSTEMS + ["services", "sdk", "crosspromo", "engine"],
}

# The game's subsystems call each other, but only through what each declares public: its proxies,
# interfaces, events and value types, never its controllers, views or internals. Between two of
# them an include must name a public header of the included one. game/ and app/ build the scenes
# from the controllers themselves and are not restricted; neither are the framework and the layers
# below it.
SIBLINGS = ["board", "shell", "meta", "pets", "events", "shop"]
# Public in every subsystem, by file name: its proxies ("EconomyProxy.h") and its interfaces
# ("IBoardModel.h": I, a capital, then lower case, so "ItemTree.h" or "IAPShopConfig.h" are not).
PUBLIC_NAMES = [re.compile(r"\w+Proxy\.h"), re.compile(r"I[A-Z][a-z]\w*\.h")]
# Public beyond those, by path.
PUBLIC = {
    "board": {
        # Value types and settings records the features around the board read and pass on.
        "board/economy/BoosterType.h",
        "board/economy/ExperienceState.h",
        "board/model/BoardRect.h",
        "board/model/CharacterData.h",
        "board/model/ChestUnlockType.h",
        "board/model/CurrencyType.h",
        "board/model/Entity.h",
        "board/model/GameplayConfigurableSettings.h",
        "board/model/GridSlotData.h",
        "board/model/ItemRemovalSource.h",
        "board/model/ItemTree.h",
        "board/model/RewardItem.h",
        "board/model/RewardType.h",
        "board/model/SlotState.h",
        "board/model/SpawnSource.h",
        "board/model/TokenType.h",
        "board/model/Vector2iRecord.h",
        "board/panels/TreeViewPopupType.h",
        "board/view/MatchingItemHighlightPosition.h",
    },
    "meta": {
        "meta/ItemDiscoveryState.h",
        "meta/MapConfig.h",
        "meta/QuestProxy.h",
    },
    "pets": {
        "pets/TamagotchiResourceType.h",
    },
    "events": {
        "events/CustomEventPopupConfig.h",
    },
    "shop": {
        "shop/FlashSaleItemRuntimeData.h",
        "shop/IAPShopConfig.h",
    },
}


def is_public(header):
    top = header.split("/", 1)[0]
    name = header.rsplit("/", 1)[-1]
    return header in PUBLIC.get(top, ()) or any(p.fullmatch(name) for p in PUBLIC_NAMES)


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
                    if (top in SIBLINGS and target_top in SIBLINGS and target_top != top
                            and not is_public(target)):
                        errors.append(f"{where}: not a public header of {target_top}/; use its proxy or "
                                      f"an interface, or declare it in PUBLIC in {sys.argv[0]}")
                        continue
                    if top == "services" and target_top == "services":
                        own, theirs = services_level(rel), services_level(target)
                        if theirs <= own or target == FACADE:
                            continue
                        errors.append(f"{where}: {SERVICES_STACK[own]} stands below "
                                      f"{SERVICES_STACK[theirs] if theirs < len(SERVICES_STACK) else target}")
    for top, headers in PUBLIC.items():
        for header in sorted(headers):
            if not os.path.isfile(os.path.join(root, header)):
                errors.append(f"{header}: declared public but missing; drop it from PUBLIC in {sys.argv[0]}")
    for header, target in closure_outside(root, FACADE, "services/logging/"):
        errors.append(f"{header}: includes \"{target}\": the logging facade must stay within services/logging")
    errors += check_links(root)
    return errors


LIBRARY = re.compile(r"tolvanne_library\(\s*(\w+)([^)]*)\)", re.S)


def check_links(root):
    """A library links only what its folder may include: the framework and the layers below it
    link nothing of the game, so no link cycle runs between them."""
    errors = []
    for top in SCANNED:
        path = os.path.join(root, top, "CMakeLists.txt")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in LIBRARY.finditer(text):
            name, args = m.group(1), m.group(2).split()
            for dep in args:
                if dep in ("DEPS", "PRIVATE_DEPS") or dep == name or dep not in TOP:
                    continue
                if dep not in TOP.get(name, []):
                    errors.append(f"{top}/CMakeLists.txt: library {name} links {dep}: {name}/ must not know {dep}/")
    return errors


def self_test():
    """The check on a small tree: each wrong include or link is reported, the right ones are not."""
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
        # Between the game's subsystems only public headers: proxies, interfaces, declared ones.
        "shell/J.cpp": ('#include "board/model/GameplayController.h"', True),
        "shell/K.cpp": ('#include "board/economy/EconomyProxy.h"', False),
        "shell/L.cpp": ('#include "board/model/IBoardModel.h"', False),
        "shell/M.cpp": ('#include "board/model/CurrencyType.h"', False),
        "board/N.cpp": ('#include "meta/MetaMapController.h"', True),
        "shop/O.cpp": ('#include "board/upgrades/SaveLoadCompatibilityUtility.h"', True),
        "events/P.cpp": ('#include "shell/screens/CanvasControllerProxy.h"', False),
        "shell/Q.cpp": ('#include "shop/IAPShopConfig.h"', False),
        "meta/R.cpp": ('#include "shell/ItemsView.h"', True),
        # Not names of interfaces, and a declared public header that is gone.
        "board/S.cpp": ('#include "shop/IAPShopController.h"', True),
        "board/model/CurrencyType.h": ("", False),
        "shop/IAPShopConfig.h": ("", False),
        "pets/Gone.h": (None, True),
        # Inside a subsystem, and from the scenes above, anything goes.
        "board/T.cpp": ('#include "board/model/GameplayController.h"', False),
        "game/U.cpp": ('#include "board/model/GameplayController.h"', False),
        "board/J.cpp": ('#include "shell/CanvasController.h"', True),
        "framework/y/K.h": ('#include "board/model/GameplayController.h"', True),
        "board/L.h": ('#include "framework/tutorial/ITutorialClient.h"', False),
        # Links follow the same rule as includes.
        "framework/CMakeLists.txt": ("tolvanne_library(framework DEPS board engine)", True),
        "shell/CMakeLists.txt": ("tolvanne_library(shell DEPS board framework engine PRIVATE_DEPS fmt::fmt)", False),
    }
    with tempfile.TemporaryDirectory() as root:
        for path, (line, _) in cases.items():
            if line is None:  # declared, never written
                continue
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(line + "\n")
        global PUBLIC
        saved_public, PUBLIC = PUBLIC, {"board": {"board/model/CurrencyType.h"},
                                        "shop": {"shop/IAPShopConfig.h"}, "pets": {"pets/Gone.h"}}
        try:
            errors = check(root)
        finally:
            PUBLIC = saved_public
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
        print(f"layer check: {len(errors)} include(s) or link(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
