#include "app/script/HostScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/dumps/SettingsDump.h"
#include "engine/core/Clock.h"
#include "engine/platform/Input.h"

namespace tolvanne::host {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool ToInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// "TYPE [K=V ...] [+ TYPE [K=V ...]] ...": a root and its children, each with its pairs.
bool ValidTreeWords(const std::vector<std::string>& words) {
    bool expectType = true;
    for (const std::string& word : words) {
        if (expectType) {
            if (word == "+" || word.find('=') != std::string::npos) return false;
            expectType = false;
        } else if (word == "+") {
            expectType = true;
        } else {
            std::vector<std::pair<std::string, std::string>> pair;
            if (!SplitPairs({word}, pair)) return false;
        }
    }
    return !words.empty() && !expectType;
}

// The words after the first `skip` words, as written (one space apart).
std::string RestOfLine(const std::string& line, std::size_t skip) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < skip; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    std::string rest = line.substr(at);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    return rest;
}

const std::vector<std::string>& CaseFormats() {
    static const std::vector<std::string> formats{"Raw", "UpperCase", "LowerCase", "SentenceCase",
                                                  "TitleCase"};
    return formats;
}

// dump label KEY|"raw text" WIDTH HEIGHT [wrap] [maxLines N] [case FORMAT]
template <class Fail>
bool ParseLabelDump(const std::string& line, ScriptCommand& c, Fail& fail) {
    std::string rest = line.substr(line.find("label") + 5);
    const auto first = rest.find_first_not_of(" \t");
    if (first == std::string::npos) {
        fail("expected a key or a quoted text, a width and a height");
        return false;
    }
    rest = rest.substr(first);
    if (rest[0] == '"') {
        const auto close = rest.find('"', 1);
        if (close == std::string::npos) {
            fail("unterminated text");
            return false;
        }
        c.rawText = true;
        c.text = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
    } else {
        const auto end = rest.find_first_of(" \t");
        c.text = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    const auto w = Words(rest);
    double width = 0, height = 0;
    if (w.size() < 2 || !ToDouble(w[0], width) || !ToDouble(w[1], height) || width < 0 || height < 0) {
        fail("expected a width and a height");
        return false;
    }
    c.x1 = static_cast<float>(width);
    c.y1 = static_cast<float>(height);
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "wrap") {
            c.wrap = true;
        } else if (w[i] == "maxLines" && i + 1 < w.size() && ToInt(w[i + 1], c.number) && c.number >= 0 &&
                   c.number <= 1000) {
            ++i;
        } else if (w[i] == "case" && i + 1 < w.size() &&
                   std::find(CaseFormats().begin(), CaseFormats().end(), w[i + 1]) != CaseFormats().end()) {
            c.value = w[++i];
        } else {
            fail("unknown label option '" + w[i] + "'");
            return false;
        }
    }
    return true;
}

// words[first .. first + count) as integers into out; false (after fail) on a word that is not one.
template <class Fail>
bool ToIntegers(const std::vector<std::string>& words, std::size_t first, std::size_t count,
                std::vector<long long>& out, Fail& fail) {
    out.clear();
    for (std::size_t i = first; i < first + count; ++i) {
        long long v = 0;
        if (!ToInt(words[i], v)) {
            fail("not a whole number '" + words[i] + "'");
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// ads fill KIND on|off; ads close|reward|cancel|click; ads fail [REASON]; ads rewarded|interstitial|
// timed NAME; ads switch interstitial|banner on|off.
template <class Fail>
bool ParseAds(const std::vector<std::string>& w, const std::string& line, ScriptCommand& c, Fail& fail) {
    if (w.size() < 2) {
        fail("expected fill, close, reward, cancel, fail, click, rewarded, interstitial, timed or switch");
        return false;
    }
    c.text = w[1];
    const std::string& a = w[1];
    if (a == "fill") {
        if (w.size() != 4 || (w[2] != "interstitial" && w[2] != "rewarded" && w[2] != "banner") ||
            (w[3] != "on" && w[3] != "off")) {
            fail("expected ads fill interstitial|rewarded|banner on|off");
            return false;
        }
        c.key = w[2];
        c.value = w[3];
    } else if (a == "close" || a == "reward" || a == "cancel" || a == "click") {
        if (w.size() != 2) {
            fail("expected ads " + a);
            return false;
        }
    } else if (a == "fail") {
        c.value = w.size() > 2 ? RestOfLine(line, 2) : "the ad failed";
    } else if (a == "rewarded" || a == "interstitial" || a == "timed") {
        if (w.size() != 3) {
            fail("expected ads " + a + " NAME");
            return false;
        }
        c.value = w[2];
    } else if (a == "switch") {
        if (w.size() != 4 || (w[2] != "interstitial" && w[2] != "banner") ||
            (w[3] != "on" && w[3] != "off")) {
            fail("expected ads switch interstitial|banner on|off");
            return false;
        }
        c.key = w[2];
        c.value = w[3];
    } else {
        fail("unknown ads action '" + a + "'");
        return false;
    }
    return true;
}

// store buy ID; store approve|cancel|pending|restore; store fail REASON.
template <class Fail>
bool ParseStore(const std::vector<std::string>& w, const std::string& line, ScriptCommand& c, Fail& fail) {
    if (w.size() < 2) {
        fail("expected buy, approve, cancel, pending, fail or restore");
        return false;
    }
    c.text = w[1];
    const std::string& a = w[1];
    if (a == "buy") {
        if (w.size() != 3) {
            fail("expected store buy ID");
            return false;
        }
        c.value = w[2];
    } else if (a == "fail") {
        if (w.size() < 3) {
            fail("expected store fail REASON");
            return false;
        }
        c.value = RestOfLine(line, 2);
    } else if (a == "approve" || a == "cancel" || a == "pending" || a == "restore") {
        if (w.size() != 2) {
            fail("expected store " + a);
            return false;
        }
    } else {
        fail("unknown store action '" + a + "'");
        return false;
    }
    return true;
}

// canvas press to-meta|to-meta-top|play; canvas press tab SCREEN (a meta screen's name or number);
// canvas procedure NAME; canvas request; canvas request-adventure.
template <class Fail>
bool ParseCanvas(const std::vector<std::string>& w, ScriptCommand& c, Fail& fail) {
    static const char* const screens[] = {"Collection", "PetMission", "Home", "Tamagotchi", "Shop"};
    const std::string action = w.size() >= 2 ? w[1] : "";
    c.kind = ScriptCommand::Kind::Canvas;
    if (action == "press" && w.size() == 3 &&
        (w[2] == "to-meta" || w[2] == "to-meta-top" || w[2] == "play")) {
        c.kind = ScriptCommand::Kind::CanvasPress;
        c.text = w[2];
        return true;
    }
    if (action == "press" && w.size() == 4 && w[2] == "tab") {
        c.kind = ScriptCommand::Kind::CanvasPress;
        c.text = "tab";
        c.number = -1;
        for (long long i = 0; i < 5; ++i)
            if (w[3] == screens[i]) c.number = i;
        long long n = 0;
        if (c.number < 0 && ToInt(w[3], n) && n >= 0 && n < 5) c.number = n;
        if (c.number >= 0) return true;
        fail("expected a meta screen: Collection, PetMission, Home, Tamagotchi, Shop or 0 to 4");
        return false;
    }
    if (action == "procedure" && w.size() == 3) {
        c.text = action;
        c.value = w[2];
        return true;
    }
    if ((action == "request" || action == "request-adventure") && w.size() == 2) {
        c.text = action;
        return true;
    }
    fail(
        "expected canvas press to-meta|to-meta-top|play|tab SCREEN, canvas procedure NAME, canvas request or "
        "canvas request-adventure");
    return false;
}

}  // namespace

bool SplitPairs(const std::vector<std::string>& words,
                std::vector<std::pair<std::string, std::string>>& out) {
    out.clear();
    for (const auto& w : words) {
        const auto eq = w.find('=');
        if (eq == std::string::npos || eq == 0) return false;
        out.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    return true;
}

ParsedScript ParseScript(const std::string& text) {
    using K = ScriptCommand::Kind;
    ParsedScript result;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto w = Words(line);
        if (w.empty() || w[0][0] == '#') continue;
        ScriptCommand c;
        c.line = lineNo;
        const std::string& verb = w[0];
        auto fail = [&](const std::string& why) {
            result.errors.push_back("line " + std::to_string(lineNo) + ": " + why + ": " + line);
        };
        auto argCount = [&](size_t n) {
            if (w.size() != n + 1) {
                fail("expected " + std::to_string(n) + " argument(s)");
                return false;
            }
            return true;
        };
        auto coords = [&](size_t n, float* dst[]) {
            if (!argCount(n)) return false;
            for (size_t i = 0; i < n; ++i) {
                double v;
                if (!ToDouble(w[i + 1], v)) {
                    fail("not a number '" + w[i + 1] + "'");
                    return false;
                }
                *dst[i] = static_cast<float>(v);
            }
            return true;
        };
        if (verb == "wait" || verb == "background") {
            c.kind = verb == "wait" ? K::Wait : K::Background;
            if (!argCount(1)) continue;
            // Durations beyond the date range's span could not move the clock anyway.
            if (!ToDouble(w[1], c.seconds) || c.seconds < 0 || c.seconds > engine::Clock::kMaxSpanSeconds) {
                fail("not a duration '" + w[1] + "' (0 to " +
                     std::to_string(static_cast<long long>(engine::Clock::kMaxSpanSeconds)) + " seconds)");
                continue;
            }
        } else if (verb == "frames") {
            c.kind = K::Frames;
            if (!argCount(1)) continue;
            if (!ToInt(w[1], c.number) || c.number < 0) {
                fail("not a frame count '" + w[1] + "'");
                continue;
            }
        } else if (verb == "set-clock") {
            c.kind = K::SetClock;
            if (!argCount(1)) continue;
            if (!ToInt(w[1], c.number) || c.number < engine::Clock::kMinUnixSeconds ||
                c.number > engine::Clock::kMaxUnixSeconds) {
                fail("not a unix time of the years 1 to 9999 '" + w[1] + "'");
                continue;
            }
        } else if (verb == "key") {
            c.kind = K::Key;
            if (!argCount(1)) continue;
            if (engine::KeyCodeFromName(w[1]) == engine::KeyCode::None) {
                fail("unknown key '" + w[1] + "'");
                continue;
            }
            c.text = w[1];
        } else if (verb == "pointer-down" || verb == "pointer-move" || verb == "pointer-up" ||
                   verb == "tap") {
            c.kind = verb == "pointer-down"   ? K::PointerDown
                     : verb == "pointer-move" ? K::PointerMove
                     : verb == "pointer-up"   ? K::PointerUp
                                              : K::Tap;
            float* dst[] = {&c.x1, &c.y1};
            if (!coords(2, dst)) continue;
        } else if (verb == "drag") {
            c.kind = K::Drag;
            float* dst[] = {&c.x1, &c.y1, &c.x2, &c.y2};
            if (!coords(4, dst)) continue;
        } else if (verb == "localization") {
            c.kind = K::LocalizationSet;
            if (w.size() != 3 || w[1] != "set") {
                fail("expected set LANGUAGE");
                continue;
            }
            c.text = w[2];
        } else if (verb == "dump" && w.size() >= 2 && w[1] == "rewards") {
            c.kind = K::DumpRewards;
            c.text = RestOfLine(line, 2);  // a reward string is read as written
        } else if (verb == "dump" && w.size() >= 2 && w[1] == "time-text") {
            c.kind = K::DumpTimeText;
            // Whole seconds that the 32-bit texts can show.
            if (w.size() != 3 || !ToInt(w[2], c.number) || c.number < -2147483648LL ||
                c.number > 2147483647LL) {
                fail("expected dump time-text SECONDS (a 32-bit whole number)");
                continue;
            }
        } else if (verb == "orders" && w.size() >= 2 && w[1] != "collect") {
            // The orders row: its developer tool, the flash sale's offer and its tutorial procedures.
            c.kind = K::OrdersRow;
            c.text = w[1];
            c.value = RestOfLine(line, 2);
            const bool known =
                (w[1] == "skip-all" && w.size() == 3 && ToInt(w[2], c.number) && c.number > 0) ||
                (w[1] == "sale" && w.size() >= 3) || (w[1] == "procedure" && w.size() == 3);
            if (!known) {
                fail(
                    "expected orders skip-all COUNT, orders sale off|TREE:LEVEL... or orders procedure NAME");
                continue;
            }
        } else if (verb == "orders") {
            c.kind = K::OrdersCollect;
            if (w.size() != 3 || w[1] != "collect" || !ToInt(w[2], c.number) || c.number < 0) {
                fail("expected orders collect SLOT (0 for the first)");
                continue;
            }
        } else if (verb == "dump" && w.size() >= 2 && w[1] == "label") {
            c.kind = K::DumpLabel;
            if (!ParseLabelDump(line, c, fail)) continue;
        } else if (verb == "dump") {
            if (!argCount(1)) continue;
            if (w[1] == "prefs")
                c.kind = K::DumpPrefs;
            else if (w[1] == "scene")
                c.kind = K::DumpScene;
            else if (w[1] == "consent")
                c.kind = K::DumpConsent;
            else if (w[1] == "native")
                c.kind = K::DumpNative;
            else if (w[1] == "backend")
                c.kind = K::DumpBackend;
            else if (w[1] == "analytics")
                c.kind = K::DumpAnalytics;
            else if (w[1] == "remote-config")
                c.kind = K::DumpRemoteConfig;
            else if (w[1] == "push")
                c.kind = K::DumpPush;
            else if (w[1] == "inapp")
                c.kind = K::DumpInApp;
            else if (w[1] == "crash")
                c.kind = K::DumpCrash;
            else if (w[1] == "game-services")
                c.kind = K::DumpGameServices;
            else if (w[1] == "localization")
                c.kind = K::DumpLocalization;
            else if (w[1] == "board")
                c.kind = K::DumpBoard;
            else if (w[1] == "board-view")
                c.kind = K::DumpBoardView;
            else if (w[1] == "info-panel")
                c.kind = K::DumpInfoPanel;
            else if (w[1] == "canvas")
                c.kind = K::DumpCanvas;
            else if (w[1] == "wallet")
                c.kind = K::DumpWallet;
            else if (w[1] == "orders")
                c.kind = K::DumpOrders;
            else if (w[1] == "inventory")
                c.kind = K::DumpInventory;
            else if (w[1] == "level")
                c.kind = K::DumpLevel;
            else if (w[1] == "hud")
                c.kind = K::DumpHud;
            else if (w[1] == "audio")
                c.kind = K::DumpAudio;
            else if (w[1] == "haptics")
                c.kind = K::DumpHaptics;
            else if (w[1] == "animations")
                c.kind = K::DumpAnimations;
            else if (w[1] == "back-stack")
                c.kind = K::DumpBackStack;
            else if (w[1] == "save")
                c.kind = K::DumpSave;
            else if (w[1] == "bundles")
                c.kind = K::DumpBundles;
            else if (w[1] == "assets")
                c.kind = K::DumpAssets;
            else if (w[1] == "ads")
                c.kind = K::DumpAds;
            else if (w[1] == "store")
                c.kind = K::DumpStore;
            else if (w[1] == "iap")
                c.kind = K::DumpIap;
            else if (w[1] == "playdays")
                c.kind = K::DumpPlayDays;
            else if (w[1] == "notifications")
                c.kind = K::DumpNotifications;
            else if (w[1] == "rating")
                c.kind = K::DumpRating;
            else if (w[1] == "popups")
                c.kind = K::DumpPopups;
            else if (w[1] == "floating-texts")
                c.kind = K::DumpFloatingTexts;
            else if (w[1] == "flights")
                c.kind = K::DumpFlights;
            else if (w[1] == "tutorial")
                c.kind = K::DumpTutorial;
            else if (w[1] == "attribution")
                c.kind = K::DumpAttribution;
            else if (w[1] == "energy-popup")
                c.kind = K::DumpEnergyPopup;
            else if (w[1] == "storage")
                c.kind = K::DumpStorage;
            else if (w[1] == "settings")
                c.kind = K::DumpSettings;
            else if (w[1] == "language-menu")
                c.kind = K::DumpLanguageMenu;
            else if (w[1] == "tree-preview")
                c.kind = K::DumpTreePreview;
            else if (w[1] == "tap-particles")
                c.kind = K::DumpTapParticles;
            else if (w[1] == "tree-popup")
                c.kind = K::DumpTreePopup;
            else {
                fail("unknown dump '" + w[1] + "'");
                continue;
            }
        } else if (verb == "save") {
            c.kind = K::Save;
            if (!argCount(1)) continue;
            if (w[1] != "local" && w[1] != "cloud" && w[1] != "delete-account") {
                fail("expected local, cloud or delete-account");
                continue;
            }
            c.text = w[1];
        } else if (verb == "privacy-popup") {
            c.kind = K::PrivacyPopup;
            if (!argCount(1)) continue;
            if (w[1] != "accept" && w[1] != "back") {
                fail("expected accept or back");
                continue;
            }
            c.text = w[1];
        } else if (verb == "device") {
            c.kind = K::Device;
            if (w.size() < 3) {
                fail("expected a setting and a value");
                continue;
            }
            c.text = w[1];
            // An error text may hold spaces: the rest of the line.
            const auto start = line.find(w[2], line.find(w[1]) + w[1].size());
            c.value = w[1] == "ad-id-error" ? line.substr(start) : w[2];
            while (!c.value.empty() && (c.value.back() == ' ' || c.value.back() == '\t')) c.value.pop_back();
            const bool ok =
                (w[1] == "ad-tracking" && w.size() == 3 && (w[2] == "limited" || w[2] == "unlimited")) ||
                (w[1] == "ad-id" && w.size() == 3 && (w[2] == "hold" || w[2] == "release")) ||
                w[1] == "ad-id-error";
            if (!ok) {
                fail("unknown device setting");
                continue;
            }
        } else if (verb == "backend") {
            c.kind = K::Backend;
            if (w.size() < 2) {
                fail("expected offline, fail, latency, time-offset or remote-config");
                continue;
            }
            c.text = w[1];
            if (w[1] == "offline") {
                if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) {
                    fail("expected backend offline on|off");
                    continue;
                }
                c.value = w[2];
            } else if (w[1] == "fail") {
                c.number = 1123;
                if (w.size() < 3 || w.size() > 4 || !ToDouble(w[2], c.seconds) || c.seconds < 0 ||
                    c.seconds > 1 ||
                    (w.size() == 4 && (!ToInt(w[3], c.number) || c.number <= 0 || c.number > 1000000))) {
                    fail("expected backend fail RATE (0 to 1) [CODE]");
                    continue;
                }
            } else if (w[1] == "latency") {
                if (w.size() != 3 || !ToInt(w[2], c.number) || c.number < 0 || c.number > 60000) {
                    fail("expected backend latency MS (0 to 60000)");
                    continue;
                }
            } else if (w[1] == "time-offset") {
                // Within a century either way: the server's dates stay in range.
                if (w.size() != 3 || !ToInt(w[2], c.number) || c.number < -3'155'760'000LL ||
                    c.number > 3'155'760'000LL) {
                    fail("expected backend time-offset SECONDS");
                    continue;
                }
            } else if (w[1] == "remote-config") {
                if (w.size() < 4) {
                    fail("expected backend remote-config KEY VALUE");
                    continue;
                }
                c.key = w[2];
                c.value = RestOfLine(line, 3);  // a JSON record holds spaces
            } else {
                fail("unknown backend setting '" + w[1] + "'");
                continue;
            }
        } else if (verb == "analytics" || verb == "remote-config" || verb == "push" || verb == "inapp" ||
                   verb == "game-services") {
            c.kind = verb == "analytics"       ? K::Analytics
                     : verb == "remote-config" ? K::RemoteConfig
                     : verb == "push"          ? K::Push
                     : verb == "inapp"         ? K::InApp
                                               : K::GameServices;
            if (w.size() < 2) {
                fail("expected an action");
                continue;
            }
            c.text = w[1];
            c.args.assign(w.begin() + 2, w.end());
            const std::size_t n = c.args.size();
            std::vector<std::pair<std::string, std::string>> pairs;
            long long count = 0;
            bool ok = false;
            if (verb == "analytics") {
                ok = ((c.text == "event" || c.text == "custom") && n >= 1 &&
                      SplitPairs({c.args.begin() + 1, c.args.end()}, pairs)) ||
                     (c.text == "event-once" && n == 1) || (c.text == "tree" && ValidTreeWords(c.args));
                if (c.text == "switches") {
                    c.value = RestOfLine(line, 2);  // a JSON record holds spaces
                    ok = true;
                }
            } else if (verb == "remote-config") {
                if (c.text == "set" && n >= 2) {
                    c.value = RestOfLine(line, 3);  // a value may hold spaces (JSON)
                    ok = true;
                } else if (c.text == "fail" && n == 1) {
                    ok = ToInt(c.args[0], count) && count >= 0 && count <= 1000000;
                    c.number = count;
                } else {
                    ok = n == 0 && (c.text == "hold" || c.text == "release" || c.text == "break-read" ||
                                    c.text == "fetch");
                }
            } else if (verb == "push") {
                ok = (c.text == "message" && n >= 1 && SplitPairs(c.args, pairs)) ||
                     (c.text == "token-fail" && n == 0);
            } else if (verb == "inapp") {
                ok = (c.text == "trigger" && n == 1) ||
                     (c.text == "message" && n >= 1 && SplitPairs(c.args, pairs)) ||
                     (c.text == "dismiss" && n == 0);
            } else {
                ok = (c.text == "auto" && n == 1 && (c.args[0] == "ok" || c.args[0] == "fail")) ||
                     ((c.text == "approve" || c.text == "cancel" || c.text == "sign-in") && n == 0);
            }
            if (!ok) {
                fail("unknown or malformed " + verb + " command");
                continue;
            }
        } else if (verb == "assets") {
            // assets download|load-texture|load-bundle|cancel RESOURCE [VARIANT],
            // assets download-temp URL VERSION, assets delete-temp URL
            c.kind = K::Assets;
            c.text = w.size() >= 2 ? w[1] : "";
            c.args.assign(w.begin() + std::min<std::size_t>(2, w.size()), w.end());
            const std::size_t n = c.args.size();
            long long version = 0;
            const bool configured = (c.text == "download" || c.text == "load-texture" ||
                                     c.text == "load-bundle" || c.text == "cancel") &&
                                    (n == 1 || n == 2);
            const bool temporary = c.text == "download-temp" && n == 2 && ToInt(c.args[1], version) &&
                                   version >= 0 && version <= 4294967295LL;
            if (!configured && !temporary && !(c.text == "delete-temp" && n == 1)) {
                fail(
                    "expected assets download|load-texture|load-bundle|cancel RESOURCE [VARIANT], "
                    "download-temp URL VERSION or delete-temp URL");
                continue;
            }
            c.number = version;
        } else if (verb == "serve") {
            // serve status|stall|content-type|short PATH [VALUE]
            c.kind = K::Serve;
            c.text = w.size() >= 2 ? w[1] : "";
            c.args.assign(w.begin() + std::min<std::size_t>(2, w.size()), w.end());
            const std::size_t n = c.args.size();
            long long value = 0;
            bool ok = n >= 1 && !c.args[0].empty() && c.args[0][0] == '/';
            if (c.text == "status")
                ok =
                    ok && n == 2 && ToInt(c.args[1], value) && (value == 0 || (value >= 100 && value <= 599));
            else if (c.text == "stall")
                ok = ok && n == 2 && ToInt(c.args[1], value) && value >= 0 && value <= 600000;
            else if (c.text == "content-type")
                ok = ok && n == 2;
            else if (c.text == "short")
                ok = ok && (n == 1 || (n == 2 && (c.args[1] == "on" || c.args[1] == "off")));
            else
                ok = false;
            if (!ok) {
                fail(
                    "expected serve status PATH CODE, stall PATH MS, content-type PATH TYPE or short PATH "
                    "[on|off]");
                continue;
            }
            c.number = value;
        } else if (verb == "board-spawn" || verb == "board-remove" || verb == "board-block" ||
                   verb == "board-unblock-next") {
            // Whole numbers here; whether a cell lies on the board is known once the game runs.
            c.kind = verb == "board-spawn"    ? K::BoardSpawn
                     : verb == "board-remove" ? K::BoardRemove
                     : verb == "board-block"  ? K::BoardBlock
                                              : K::BoardUnblockNext;
            const std::size_t numbers = c.kind == K::BoardRemove ? 2 : c.kind == K::BoardUnblockNext ? 0 : 4;
            // A spawned item may come in a bubble.
            const bool bubbled = c.kind == K::BoardSpawn && w.size() == 6 && w[5] == "bubbled";
            if (bubbled) c.text = w[5];
            if (!argCount(c.kind == K::BoardRemove ? 3 : numbers + (bubbled ? 1 : 0))) continue;
            if (!ToIntegers(w, 1, numbers, c.numbers, fail)) continue;
            if (c.kind == K::BoardRemove) c.text = w[3];
        } else if (verb == "board-tap" || verb == "board-drop" || verb == "board-move" ||
                   verb == "board-unlock" || verb == "board-force-unlock" || verb == "board-force-recharge" ||
                   verb == "board-pop" || verb == "meta-quests") {
            // The board's rules; cells are checked against the board once the game runs.
            c.kind = verb == "board-tap"              ? K::BoardTap
                     : verb == "board-drop"           ? K::BoardDrop
                     : verb == "board-move"           ? K::BoardMove
                     : verb == "board-unlock"         ? K::BoardUnlock
                     : verb == "board-force-unlock"   ? K::BoardForceUnlock
                     : verb == "board-force-recharge" ? K::BoardForceRecharge
                     : verb == "board-pop"            ? K::BoardPop
                                                      : K::MetaQuests;
            const std::size_t numbers = c.kind == K::BoardDrop || c.kind == K::BoardMove ? 4
                                        : c.kind == K::BoardForceUnlock                  ? 3
                                        : c.kind == K::MetaQuests                        ? 1
                                                                                         : 2;
            if (!argCount(c.kind == K::BoardPop ? 3 : numbers)) continue;
            if (!ToIntegers(w, 1, numbers, c.numbers, fail)) continue;
            if (c.kind == K::BoardPop) {
                c.text = w[3];
                if (c.text != "gems" && c.text != "ad") {
                    fail("expected gems or ad");
                    continue;
                }
            }
        } else if (verb == "canvas") {
            if (!ParseCanvas(w, c, fail)) continue;
        } else if (verb == "tree-popup") {
            // tree-popup show TREE LEVEL [BelowShop|AboveShop]
            c.kind = K::TreePopup;
            if (w.size() < 4 || w.size() > 5 || w[1] != "show") {
                fail("expected tree-popup show TREE LEVEL [BelowShop|AboveShop]");
                continue;
            }
            if (!ToIntegers(w, 2, 2, c.numbers, fail)) continue;
            c.text = w.size() == 5 ? w[4] : "BelowShop";
            if (c.text != "BelowShop" && c.text != "AboveShop") {
                fail("expected BelowShop or AboveShop");
                continue;
            }
        } else if (verb == "flash-sale") {
            // flash-sale offer TREE LEVEL [TREE LEVEL ...], flash-sale off
            c.kind = K::FlashSale;
            const bool off = w.size() == 2 && w[1] == "off";
            const bool offer = w.size() >= 4 && w[1] == "offer" && w.size() % 2 == 0;
            if (!off && !offer) {
                fail("expected flash-sale offer TREE LEVEL [TREE LEVEL ...] or flash-sale off");
                continue;
            }
            c.text = w[1];
            if (offer && !ToIntegers(w, 2, w.size() - 2, c.numbers, fail)) continue;
        } else if (verb == "board-leave") {
            c.kind = K::BoardLeave;
            if (!argCount(0)) continue;
        } else if (verb == "board-sell" || verb == "board-undo" || verb == "storage-put" ||
                   verb == "storage-take" || verb == "storage-add-slot" || verb == "board-simulate") {
            // Selling, storage and the developer's merger; cells and slots are checked once the game runs.
            c.kind = verb == "board-sell"         ? K::BoardSell
                     : verb == "board-undo"       ? K::BoardUndo
                     : verb == "storage-put"      ? K::StoragePut
                     : verb == "storage-take"     ? K::StorageTake
                     : verb == "storage-add-slot" ? K::StorageAddSlot
                                                  : K::BoardSimulate;
            const std::size_t numbers = c.kind == K::BoardSell || c.kind == K::StoragePut ? 2
                                        : c.kind == K::StorageTake                        ? 1
                                                                                          : 0;
            if (!argCount(numbers)) continue;
            if (!ToIntegers(w, 1, numbers, c.numbers, fail)) continue;
        } else if (verb == "wallet-add" || verb == "wallet-subtract") {
            c.kind = verb == "wallet-add" ? K::WalletAdd : K::WalletSubtract;
            if (w.size() < 4) {
                fail("expected a currency, an amount and a source");
                continue;
            }
            c.text = w[1];
            if (!ToIntegers(w, 2, 1, c.numbers, fail)) continue;
            c.value = RestOfLine(line, 3);
        } else if (verb == "reward") {
            // reward currency TYPE AMOUNT SOURCE, reward item TREE LEVEL AMOUNT SOURCE; the source is
            // the rest of the line.
            c.kind = K::Reward;
            const bool currency = w.size() >= 5 && w[1] == "currency";
            const bool item = w.size() >= 6 && w[1] == "item";
            if (!currency && !item) {
                fail("expected reward currency TYPE AMOUNT SOURCE or reward item TREE LEVEL AMOUNT SOURCE");
                continue;
            }
            c.text = w[1];
            if (currency) c.args = {w[2]};
            if (!ToIntegers(w, currency ? 3 : 2, currency ? 1 : 3, c.numbers, fail)) continue;
            c.value = RestOfLine(line, currency ? 4 : 5);
        } else if (verb == "dev-add-item") {
            // The two texts go into the developer panel's fields as typed: the panel reads them.
            c.kind = K::DevAddItem;
            if (!argCount(2)) continue;
            c.args = {w[1], w[2]};
        } else if (verb == "dev-level-up" || verb == "dev-level-down" || verb == "dev-delete") {
            c.kind = verb == "dev-level-up"     ? K::DevLevelUp
                     : verb == "dev-level-down" ? K::DevLevelDown
                                                : K::DevDelete;
            if (!argCount(0)) continue;
        } else if (verb == "inventory-pop") {
            c.kind = K::InventoryPop;
            if (!argCount(0)) continue;
        } else if (verb == "xp-add" || verb == "xp-wait" || verb == "meta-building-levels") {
            c.kind = verb == "xp-add" ? K::XpAdd : verb == "xp-wait" ? K::XpWait : K::MetaBuildingLevels;
            if (!argCount(1) || !ToIntegers(w, 1, 1, c.numbers, fail)) continue;
        } else if (verb == "wallet-infinity") {
            c.kind = K::WalletInfinity;
            if (!argCount(1) || !ToIntegers(w, 1, 1, c.numbers, fail)) continue;
        } else if (verb == "sound") {
            c.kind = K::SoundVolume;
            if (w.size() != 4 || w[1] != "volume" || !ToDouble(w[3], c.seconds) || !(c.seconds >= 0) ||
                c.seconds > 1) {
                fail("expected sound volume TYPE VALUE (0 to 1)");
                continue;
            }
            if (w[2] != "Music" && w[2] != "Effect" && w[2] != "MergeEffect") {
                fail("unknown sound type '" + w[2] + "' (Music, Effect or MergeEffect)");
                continue;
            }
            c.text = w[2];
        } else if (verb == "settings") {
            c.kind = K::SettingsPress;
            if (w.size() != 3 || w[1] != "press" || !IsSettingsButtonName(w[2])) {
                fail(
                    "expected settings press "
                    "effects|music|vibration|contact|language|delete-account|close|confirm|"
                    "cancel|exit");
                continue;
            }
            c.text = w[2];
        } else if (verb == "haptics") {
            c.kind = K::HapticsMute;
            if (w.size() != 3 || w[1] != "mute" || (w[2] != "on" && w[2] != "off")) {
                fail("expected haptics mute on|off");
                continue;
            }
            c.value = w[2];
        } else if (verb == "ads") {
            c.kind = K::Ads;
            if (!ParseAds(w, line, c, fail)) continue;
        } else if (verb == "store") {
            c.kind = K::Store;
            if (!ParseStore(w, line, c, fail)) continue;
        } else if (verb == "notifications") {
            c.kind = K::Notifications;
            if (w.size() != 3 || w[1] != "unavailable" || (w[2] != "on" && w[2] != "off")) {
                fail("expected notifications unavailable on|off");
                continue;
            }
            c.text = w[1];
            c.value = w[2];
        } else if (verb == "language-menu") {
            c.kind = K::LanguageMenu;
            const bool bare = w.size() == 2 && (w[1] == "open" || w[1] == "close");
            if (!bare && !(w.size() >= 3 && w[1] == "choose")) {
                fail("expected language-menu open, close or choose LANGUAGE");
                continue;
            }
            c.text = w[1];
            if (!bare) c.value = RestOfLine(line, 2);  // "Chinese Simplified"
        } else if (verb == "popups") {
            c.kind = K::Popups;
            if (w.size() != 2 || w[1] != "post-level-up") {
                fail("expected popups post-level-up");
                continue;
            }
            c.text = w[1];
        } else if (verb == "tutorial") {
            c.kind = K::Tutorial;
            const bool end = w.size() == 2 && w[1] == "end";
            const bool debug = (w.size() == 2 || w.size() == 3) && w[1] == "debug-step";
            if (!end && !debug) {
                fail("expected tutorial end or tutorial debug-step [NAME]");
                continue;
            }
            c.text = w[1];
            if (w.size() == 3) c.value = w[2];
        } else if (verb == "screenshot") {
            c.kind = K::Screenshot;
            if (!argCount(1)) continue;
            c.text = w[1];
        } else if (verb == "content") {
            c.kind = K::Content;
            if (w.size() != 3 || w[1] != "hide") {
                fail("expected content hide NAME|none");
                continue;
            }
            c.text = w[1];
            c.value = w[2] == "none" ? std::string() : w[2];
        } else if (verb == "quit") {
            c.kind = K::Quit;
            if (!argCount(0)) continue;
        } else {
            fail("unknown command '" + verb + "'");
            continue;
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace tolvanne::host
