#include "app/script/PointerCommands.h"

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/platform/Input.h"

namespace tolvanne::host {

namespace {

using engine::Input;

bool ParsePoint(const ScriptLine& in, ScriptCommand& c) {
    float* const dst[] = {&c.x1, &c.y1};
    return in.Coords(2, dst);
}

// One pointer event at the command's point, then one frame.
template <void (*Feed)(engine::Vector2)>
bool FeedAndFrame(ScriptHost& host, const ScriptCommand& c) {
    Feed({c.x1, c.y1});
    host.Frame();
    return true;
}

}  // namespace

void RegisterPointerCommands(ScriptRegistry& registry) {
    registry.Add({"key",
                  {R"md(| `key NAME` | the key goes down for one frame, then up (one more frame) |)md"},
                  [](const ScriptLine& in, ScriptCommand& c) {
                      if (!in.ArgCount(1)) return false;
                      if (engine::KeyCodeFromName(in.word(1)) == engine::KeyCode::None) {
                          in.Fail("unknown key '" + in.word(1) + "'");
                          return false;
                      }
                      c.text = in.word(1);
                      return true;
                  },
                  [](ScriptHost& host, const ScriptCommand& c) {
                      const auto key = engine::KeyCodeFromName(c.text);
                      Input::FeedKeyDown(key);
                      host.Frame();
                      Input::FeedKeyUp(key);
                      host.Frame();
                      return true;
                  },
                  nullptr});
    const std::string pointerRow =
        R"md(| `pointer-down X Y`, `pointer-move X Y`, `pointer-up X Y` | touch 0, one frame each |)md";
    registry.Add({"pointer-down", {pointerRow}, ParsePoint, FeedAndFrame<Input::FeedPointerDown>, nullptr});
    registry.Add({"pointer-move", {pointerRow}, ParsePoint, FeedAndFrame<Input::FeedPointerMove>, nullptr});
    registry.Add({"pointer-up", {pointerRow}, ParsePoint, FeedAndFrame<Input::FeedPointerUp>, nullptr});
    registry.Add({"tap",
                  {R"md(| `tap X Y` | down, one frame, up, one frame |)md"},
                  ParsePoint,
                  [](ScriptHost& host, const ScriptCommand& c) {
                      Input::FeedPointerDown({c.x1, c.y1});
                      host.Frame();
                      Input::FeedPointerUp({c.x1, c.y1});
                      host.Frame();
                      return true;
                  },
                  nullptr});
    registry.Add(
        {"drag",
         {R"md(| `drag X1 Y1 X2 Y2` | down at the start, ten moves a frame apart, up at the end |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             float* const dst[] = {&c.x1, &c.y1, &c.x2, &c.y2};
             return in.Coords(4, dst);
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             // Ten moves, a frame each, so per-frame drag tracking sees the path.
             constexpr int kSteps = 10;
             Input::FeedPointerDown({c.x1, c.y1});
             host.Frame();
             for (int i = 1; i <= kSteps; ++i) {
                 const float t = static_cast<float>(i) / kSteps;
                 Input::FeedPointerMove({c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t});
                 host.Frame();
             }
             Input::FeedPointerUp({c.x2, c.y2});
             host.Frame();
             return true;
         },
         nullptr});
}

}  // namespace tolvanne::host
