/*
 * Raises the progress and finished events of a texture request, handing each handler the request
 * converted to ITextureRequest by Self.
 */
#include "services/assets/TextureRequest.h"

namespace Palvorn::Assets {

std::shared_ptr<ITextureRequest> TextureRequest::Self() {
    return std::dynamic_pointer_cast<ITextureRequest>(shared_from_this());
}

void TextureRequest::SetProgress(float value) {
    progress_ = value;
    AssetRequest::SetProgress(value);
    progressUpdated_.Invoke(Self());
}

void TextureRequest::RaiseFinished() {
    finished_.Invoke(Self());
}

}  // namespace Palvorn::Assets
