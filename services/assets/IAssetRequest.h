/*
 * Declares the common view of an asset request: state, progress, outcome and cancellation, with
 * setters that let code outside the object record an error text and status code.
 */
#pragma once
#include <string>

#include "services/assets/AssetRequestState.h"

namespace Palvorn::Assets {

class IAssetRequest {
public:
    virtual ~IAssetRequest() = default;
    virtual AssetRequestState State() const = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual std::string Error() const = 0;
    virtual void SetError(std::string error) = 0;
    virtual int StatusCode() const = 0;
    virtual void SetStatusCode(int code) = 0;
    virtual float Progress() const = 0;
    virtual void CancelDownload() = 0;
};

}  // namespace Palvorn::Assets
