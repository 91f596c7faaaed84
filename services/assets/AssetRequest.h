#pragma once
#include <memory>
#include <string>

#include "services/assets/AssetRequestState.h"
#include "services/assets/IAssetRequest.h"

namespace Palvorn::Assets {

class AssetFileDownloadRequest;

// A request of the assets service; a plain one marks a configured variant's running download.
// Main thread only.
class AssetRequest : public virtual IAssetRequest, public std::enable_shared_from_this<AssetRequest> {
public:
    ~AssetRequest() override = default;

    AssetRequestState State() const override { return state_; }
    bool IsDone() const override { return isDone_; }
    bool IsSuccessful() const override { return isSuccessful_; }
    std::string Error() const override { return error_; }
    void SetError(std::string error) override { error_ = std::move(error); }
    int StatusCode() const override { return statusCode_; }
    void SetStatusCode(int code) override { statusCode_ = code; }
    float Progress() const override { return progress_; }
    void CancelDownload() override;

    // For the service and the loader.
    virtual void SetProgress(float value) { progress_ = value; }
    virtual void Finish(bool success);
    void SetState(AssetRequestState state) { state_ = state; }
    const std::shared_ptr<AssetFileDownloadRequest>& FileDownloadRequest() const {
        return fileDownloadRequest_;
    }
    void SetFileDownloadRequest(std::shared_ptr<AssetFileDownloadRequest> request) {
        fileDownloadRequest_ = std::move(request);
    }

protected:
    // Raised by bundle and texture requests once finished (or cancelled).
    virtual void RaiseFinished() {}

private:
    std::shared_ptr<AssetFileDownloadRequest> fileDownloadRequest_;
    AssetRequestState state_ = AssetRequestState::Idle;
    bool isDone_ = false;
    bool isSuccessful_ = false;
    std::string error_;
    int statusCode_ = 0;
    float progress_ = 0;
};

}  // namespace Palvorn::Assets
