/*
 * Ends an asset request, either through Finish with an outcome or through CancelDownload while a
 * file is downloading. Both set progress to 1, mark the request done, return it to Idle and raise
 * the finished hook last, so an override of that hook sees the final state.
 */
#include "services/assets/AssetRequest.h"

#include "services/assets/AssetFileDownloadRequest.h"
#include "services/assets/AssetsRequestStatusCode.h"
#include "services/logging/Log.h"

namespace Palvorn::Assets {

using Log = FilteredLogger::Log;

void AssetRequest::Finish(bool success) {
    if (success) {
        isSuccessful_ = true;
        Log::Info("Asset request has been completed.");
    } else {
        isSuccessful_ = false;
        // An error text set beforehand is kept along with its status code; the generic pair fills
        // in only when there is none.
        if (error_.empty()) {
            error_ = "Unknown texture request error.";
            statusCode_ = AssetsRequestStatusCode::UnknownError;
            Log::Error("Asset request finished with an unknown error.");
        } else {
            Log::Error("Asset request finished with an error: \"" + error_ + "\".");
        }
    }
    SetProgress(1);
    isDone_ = true;
    state_ = AssetRequestState::Idle;
    RaiseFinished();
}

void AssetRequest::CancelDownload() {
    if (state_ != AssetRequestState::Downloading) {
        Log::Warning("Cannot cancel request which is currently not downloading file.");
        return;
    }
    if (fileDownloadRequest_) fileDownloadRequest_->CancelDownload();
    isSuccessful_ = false;
    // Dereferenced unchecked because GetMessage has a text for this code.
    error_ = *AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::ClientClosedRequest);
    statusCode_ = AssetsRequestStatusCode::ClientClosedRequest;
    SetProgress(1);
    isDone_ = true;
    state_ = AssetRequestState::Idle;
    if (statusCode_ == AssetsRequestStatusCode::ClientClosedRequest) RaiseFinished();
}

}  // namespace Palvorn::Assets
