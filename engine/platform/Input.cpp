/*
 * Turns raw key and pointer events into state that holds still for a whole frame. The Feed calls
 * only append to two queues, BeginFrame drains those into the one shared State, and the queries
 * read that State. An event shows nothing until the next BeginFrame, and one that would hide an
 * earlier change of the same key or of the pointer stays queued for a later frame. There is no
 * locking, so feeding, draining and querying belong on one thread.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>

namespace engine {
namespace {
// Indexed by KeyCode value, so the order must match the enum exactly: Alpha0 is 27 there and
// "Alpha0" sits at index 27 here.
constexpr std::array<std::string_view, 76> kNames = {"None",
                                                     "A",
                                                     "B",
                                                     "C",
                                                     "D",
                                                     "E",
                                                     "F",
                                                     "G",
                                                     "H",
                                                     "I",
                                                     "J",
                                                     "K",
                                                     "L",
                                                     "M",
                                                     "N",
                                                     "O",
                                                     "P",
                                                     "Q",
                                                     "R",
                                                     "S",
                                                     "T",
                                                     "U",
                                                     "V",
                                                     "W",
                                                     "X",
                                                     "Y",
                                                     "Z",
                                                     "Alpha0",
                                                     "Alpha1",
                                                     "Alpha2",
                                                     "Alpha3",
                                                     "Alpha4",
                                                     "Alpha5",
                                                     "Alpha6",
                                                     "Alpha7",
                                                     "Alpha8",
                                                     "Alpha9",
                                                     "Space",
                                                     "Return",
                                                     "Escape",
                                                     "Backspace",
                                                     "Tab",
                                                     "Delete",
                                                     "Semicolon",
                                                     "Comma",
                                                     "Period",
                                                     "Slash",
                                                     "Minus",
                                                     "Equals",
                                                     "LeftBracket",
                                                     "RightBracket",
                                                     "BackQuote",
                                                     "Quote",
                                                     "Backslash",
                                                     "UpArrow",
                                                     "DownArrow",
                                                     "LeftArrow",
                                                     "RightArrow",
                                                     "F1",
                                                     "F2",
                                                     "F3",
                                                     "F4",
                                                     "F5",
                                                     "F6",
                                                     "F7",
                                                     "F8",
                                                     "F9",
                                                     "F10",
                                                     "F11",
                                                     "F12",
                                                     "LeftShift",
                                                     "RightShift",
                                                     "LeftControl",
                                                     "RightControl",
                                                     "LeftAlt",
                                                     "RightAlt"};
// Relies on RightAlt being the last enumerator; a key added after it would be treated as out of
// range.
constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::RightAlt) + 1;
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(kNames.size() == kKeyCount);

enum class EventKind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp };
// One queued event. Key events leave pos at its default and pointer events leave key at None.
struct Fed {
    EventKind kind;
    KeyCode key = KeyCode::None;
    Vector2 pos;
};

// held and pressed last from frame to frame, while the down and up flags are rebuilt by each
// BeginFrame. With separate queues a waiting key never delays the pointer, but the order between
// key and pointer events is not kept.
struct State {
    std::deque<Fed> keyQueue, pointerQueue;
    std::array<bool, kKeyCount> held{}, down{}, up{};
    bool pressed = false, pressedDown = false, pressedUp = false;
    bool touchVisible = false;  // a touch exists this frame (held or just ended)
    Vector2 position, lastFramePosition;
    TouchPhase phase = TouchPhase::Ended;
    bool multiTouch = true;
};

// Built on first use, so it is ready even when called during another file's static initialisation.
State& S() {
    static State s;
    return s;
}

size_t Idx(KeyCode k) {
    return static_cast<size_t>(k);
}

// The casts matter: std::tolower is undefined for a negative char other than EOF.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

// Tries single digits and punctuation first, then the enum names, then the aliases, and gives None
// when nothing matches. A single letter falls through to the name table, so "a" and "A" both find
// A.
KeyCode KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= '0' && c <= '9')
            return static_cast<KeyCode>(Idx(KeyCode::Alpha0) + static_cast<size_t>(c - '0'));
        switch (c) {
            case ';':
                return KeyCode::Semicolon;
            case ',':
                return KeyCode::Comma;
            case '.':
                return KeyCode::Period;
            case '/':
                return KeyCode::Slash;
            case '-':
                return KeyCode::Minus;
            case '=':
                return KeyCode::Equals;
            case '[':
                return KeyCode::LeftBracket;
            case ']':
                return KeyCode::RightBracket;
            case '`':
                return KeyCode::BackQuote;
            case '\'':
                return KeyCode::Quote;
            case '\\':
                return KeyCode::Backslash;
            case ' ':
                return KeyCode::Space;
            default:
                break;
        }
    }
    // Starts past "None", which ends at the final return with the same result.
    for (size_t i = 1; i < kKeyCount; ++i)
        if (EqualsNoCase(name, kNames[i])) return static_cast<KeyCode>(i);
    // Names without a side pick the left key, so "Shift" never means RightShift.
    static constexpr std::pair<std::string_view, KeyCode> aliases[] = {
        {"Enter", KeyCode::Return},     {"Esc", KeyCode::Escape},      {"Back", KeyCode::Escape},
        {"Up", KeyCode::UpArrow},       {"Down", KeyCode::DownArrow},  {"Left", KeyCode::LeftArrow},
        {"Right", KeyCode::RightArrow}, {"Shift", KeyCode::LeftShift}, {"Ctrl", KeyCode::LeftControl},
        {"Alt", KeyCode::LeftAlt}};
    for (auto& [alias, key] : aliases)
        if (EqualsNoCase(name, alias)) return key;
    return KeyCode::None;
}

// A value outside the enum reads as "None" instead of indexing past the table.
std::string KeyCodeName(KeyCode key) {
    const size_t i = Idx(key);
    return i < kKeyCount ? std::string(kNames[i]) : std::string("None");
}

// The bound check covers negative values too, since Idx turns them into huge unsigned ones.
bool Input::GetKeyDown(KeyCode key) {
    return Idx(key) < kKeyCount && S().down[Idx(key)];
}
bool Input::GetKey(KeyCode key) {
    return Idx(key) < kKeyCount && S().held[Idx(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return Idx(key) < kKeyCount && S().up[Idx(key)];
}

// A pointer press counts as a key here. Index 0 is None, which BeginFrame never sets.
bool Input::anyKeyDown() {
    const State& s = S();
    return s.pressedDown || std::any_of(s.down.begin() + 1, s.down.end(), [](bool b) { return b; });
}

int Input::touchCount() {
    return S().touchVisible ? 1 : 0;
}

// With no touch, or an index other than 0, the result is a default Touch whose phase is Began, so
// check touchCount first.
Touch Input::GetTouch(int index) {
    const State& s = S();
    Touch t;
    if (index != 0 || !s.touchVisible) return t;
    t.fingerId = 0;
    t.position = s.position;
    t.deltaPosition = s.position - s.lastFramePosition;
    t.phase = s.phase;
    return t;
}

bool Input::multiTouchEnabled() {
    return S().multiTouch;
}
void Input::setMultiTouchEnabled(bool on) {
    S().multiTouch = on;
}

// Follows moves with no button held as well, and keeps the last position after a release.
Vector2 Input::mousePosition() {
    return S().position;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().pressedDown;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && S().pressed;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().pressedUp;
}

void Input::FeedKeyDown(KeyCode key) {
    S().keyQueue.push_back({EventKind::KeyDown, key, {}});
}
void Input::FeedKeyUp(KeyCode key) {
    S().keyQueue.push_back({EventKind::KeyUp, key, {}});
}
void Input::FeedPointerDown(Vector2 p) {
    S().pointerQueue.push_back({EventKind::PointerDown, KeyCode::None, p});
}
void Input::FeedPointerMove(Vector2 p) {
    S().pointerQueue.push_back({EventKind::PointerMove, KeyCode::None, p});
}
void Input::FeedPointerUp(Vector2 p) {
    S().pointerQueue.push_back({EventKind::PointerUp, KeyCode::None, p});
}

// Call once per frame, before anything queries input. Keys are settled first, then the pointer,
// and the touch phase is derived last from what the pointer loop found.
void Input::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    // A key pressed and released before a frame ran is down for one frame and up the next.
    std::array<bool, kKeyCount> changed{};
    // Each key changes at most once per call. Down, up, down of one key queued together plays out
    // as down in this frame, up in the next and down in the third.
    while (!s.keyQueue.empty()) {
        const Fed e = s.keyQueue.front();
        const size_t k = Idx(e.key);
        // Drops None and out-of-range keys before they are used as an index.
        if (k == 0 || k >= kKeyCount) {
            s.keyQueue.pop_front();
            continue;
        }
        // Stops the whole queue rather than skipping this key, so keys keep their order: after A
        // down, A up, B down, the B press arrives in the next frame together with A's release.
        if (changed[k]) break;
        s.keyQueue.pop_front();
        const bool downEvent = e.kind == EventKind::KeyDown;
        // Already popped, and not marked as changed, so a held key's auto-repeat neither sets down
        // again nor holds up later events.
        if (downEvent == s.held[k]) continue;  // repeat of the state it is in
        s.held[k] = downEvent;
        (downEvent ? s.down : s.up)[k] = true;
        changed[k] = true;
    }

    s.pressedDown = s.pressedUp = false;
    // Taken before any move is applied, so deltaPosition covers all of this frame's movement.
    s.lastFramePosition = s.position;
    // A release leaves the touch visible for its own frame; the next call gets here with pressed
    // false and clears it.
    if (!s.pressed) s.touchVisible = false;
    bool edge = false;
    while (!s.pointerQueue.empty()) {
        const Fed e = s.pointerQueue.front();
        // Moves are applied even after a press or release, up to the next such event. A press at
        // (10, 10) followed by a move to (14, 10) gives one frame with phase Began and a delta of
        // (4, 0).
        if (e.kind == EventKind::PointerMove) {
            s.position = e.pos;
            s.pointerQueue.pop_front();
            continue;
        }
        // One press or release per frame, so each phase is seen for a whole frame.
        if (edge) break;
        s.pointerQueue.pop_front();
        const bool downEvent = e.kind == EventKind::PointerDown;
        // A second press while pressed, or a release while up, only moves the position and does
        // not use up the frame's one edge.
        if (downEvent == s.pressed) {
            s.position = e.pos;
            continue;
        }
        edge = true;
        s.position = e.pos;
        s.pressed = downEvent;
        if (downEvent) {
            s.pressedDown = true;
            // Measures the delta from the press point; otherwise the jump from the last hover
            // position would look like a drag.
            s.lastFramePosition = e.pos;
        } else {
            s.pressedUp = true;
        }
    }
    // At most one of the two flags is set, as the loop stops at a second edge. Both outrank
    // movement, so a release that also moved is Ended, with its delta still available.
    if (s.pressedDown) {
        s.phase = TouchPhase::Began;
        s.touchVisible = true;
    } else if (s.pressedUp) {
        s.phase = TouchPhase::Ended;
        s.touchVisible = true;
    } else if (s.pressed) {
        // Compares only the start and end of the frame, so moving away and back to the same point
        // reads as Stationary.
        s.phase = s.position == s.lastFramePosition ? TouchPhase::Stationary : TouchPhase::Moved;
        s.touchVisible = true;
    }
}

// Also discards queued events and turns multiTouch back on.
void Input::Reset() {
    S() = State{};
}

}  // namespace engine
