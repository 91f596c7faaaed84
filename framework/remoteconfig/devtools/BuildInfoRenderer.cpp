/*
 * Loads the build description on each enable and puts it, trimmed, on the text label, or an error
 * text if the resource is missing.
 */
#include "framework/remoteconfig/devtools/BuildInfoRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/ui/Text.h"

namespace tolvanne {

namespace {
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) return {};
    // For " 1.2\n", b is 1 and the last kept index is 3, giving length 3.
    return s.substr(b, s.find_last_not_of(" \t\r\n\v\f") - b + 1);
}
}  // namespace

void BuildInfoRenderer::OnEnable() {
    engine::Text* label = GetComponent<engine::Text>();
    if (!label) return;
    const auto text = engine::Resources::LoadText(kResource);
    label->setText(text ? Trim(*text) : std::string(kError));
}

}  // namespace tolvanne
