// Stand-in for the render pipeline until its implementation is on this branch; weak, so the
// real one wins as soon as it is linked.
#include <map>
#include <utility>

#include "engine/render/RenderPipeline.h"

namespace engine {
namespace {
std::map<std::pair<int, int>, RenderPipeline::Source>& Sources() {
    static std::map<std::pair<int, int>, RenderPipeline::Source> s;
    return s;
}
int g_next = 1;
}  // namespace

[[gnu::weak]] int RenderPipeline::AddSource(int order, Source source) {
    const int token = g_next++;
    Sources()[{order, token}] = std::move(source);
    return token;
}

[[gnu::weak]] void RenderPipeline::RemoveSource(int token) {
    for (auto it = Sources().begin(); it != Sources().end(); ++it)
        if (it->first.second == token) {
            Sources().erase(it);
            return;
        }
}

[[gnu::weak]] DrawList RenderPipeline::BuildFrame() {
    DrawList out;
    for (auto& [key, fn] : std::map<std::pair<int, int>, Source>(Sources())) fn(out);
    return out;
}

}  // namespace engine
