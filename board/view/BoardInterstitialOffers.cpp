/*
 * Logs each interstitial offer, keeps the newest eight and passes the placement on, so an offer is
 * recorded whether or not an advertisement shows.
 */
#include "board/view/BoardInterstitialOffers.h"

#include "engine/diag/Debug.h"
#include "framework/ads/ConfigurableInterstitial.h"

namespace tolvanne {

void BoardInterstitialOffers::Offer(const std::string& placement) {
    engine::Debug::Log("[BoardView] Interstitial placement offered: " + placement);
    offered_.push_back(placement);
    while (offered_.size() > kKept) offered_.pop_front();
    ConfigurableInterstitial::ShowInterstitialAdIfCan(placement);
}

}  // namespace tolvanne
