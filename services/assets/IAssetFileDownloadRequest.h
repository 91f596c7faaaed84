/*
 * Declares a file download that a caller starts, with or without callbacks, and can then query for
 * its outcome, error and paths.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace Palvorn::Assets {

// A file download into the persistent-data folder, as the assets service reports it.
class IAssetFileDownloadRequest {
public:
    using ProgressCallback = std::function<void(float)>;
    using Callback = std::function<void(const std::shared_ptr<IAssetFileDownloadRequest>&)>;

    virtual ~IAssetFileDownloadRequest() = default;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual int StatusCode() const = 0;
    virtual void SetStatusCode(int code) = 0;
    virtual std::string Error() const = 0;
    virtual std::string DestinationPath() const = 0;
    virtual std::string DownloadedFileLocation() const = 0;
    virtual std::string FileUrl() const = 0;
    // The outcome callbacks receive the request itself, so a handler needn't capture a pointer to
    // it, which could keep the request alive through its own callback.
    virtual void StartDownload(ProgressCallback progressChangedTo, Callback succeeded, Callback failed) = 0;
    virtual void StartDownload() = 0;
    virtual void CancelDownload() = 0;
};

}  // namespace Palvorn::Assets
