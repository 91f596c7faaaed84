#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace engine::backend {

// The built content bundles a content server answers with: GET /android/NAME and /ios/NAME give
// the file NAME of the folder. One name can be hidden (answered 404) to play a missing bundle.
// Safe to use from the server's threads while the game changes it.
class ContentFolder {
public:
    struct Answer {
        int status = 404;
        std::string body;
    };

    void SetFolder(std::string folder);
    std::string folder() const;
    // Hides one name; "" shows every bundle again.
    void Hide(std::string name);
    std::string hidden() const;

    // The answer to a GET of the platform folder ("android" or "ios") and name; counted.
    Answer Get(const std::string& platform, const std::string& name);
    // GET requests answered so far, and the names asked for, in order.
    int requests() const { return requests_.load(); }
    std::vector<std::string> requested() const;

private:
    mutable std::mutex mutex_;
    std::string folder_;
    std::string hidden_;
    std::vector<std::string> requested_;
    std::atomic<int> requests_ = 0;
};

}  // namespace engine::backend
