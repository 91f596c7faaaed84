#pragma once
#include <cstddef>
#include <deque>
#include <string>

namespace tolvanne {

// The interstitial placements the board screen offered, newest last; each offer goes on to the
// configurable interstitials, which decide whether an advertisement shows.
class BoardInterstitialOffers {
public:
    static constexpr std::size_t kKept = 8;

    static void Offer(const std::string& placement);
    static const std::deque<std::string>& Offered() { return offered_; }
    static void ClearForTesting() { offered_.clear(); }

private:
    static inline std::deque<std::string> offered_;
};

}  // namespace tolvanne
