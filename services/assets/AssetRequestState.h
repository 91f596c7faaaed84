/*
 * AssetRequest::CancelDownload acts only while Downloading; finishing or cancelling returns a
 * request to Idle.
 */
#pragma once
#include <cstdint>

namespace Palvorn::Assets {

enum class AssetRequestState : std::int32_t { Idle = 0, Downloading = 1, Loading = 2 };

}  // namespace Palvorn::Assets
