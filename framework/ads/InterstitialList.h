/*
 * Pairs a fixed set of interstitial moments with the text for each, plus one moment that exists
 * only as text. The views refer to string literals, so callers may keep them without copying.
 */
#pragma once
#include <string_view>

namespace tolvanne {

// The named moments at which the game asks for an interstitial; the text sent is the name.
enum class InterstitialList {
    maxItemLevel = 0,
    backToMapFromBoard = 1,
    collectionReward = 2,
    collectBubble = 3,
    collectEnergyFromBoard = 4,
    collectGemFromBoard = 5,
    collectCoinsFromBoard = 6,
    closePuzzlePopup = 7,
    closeMergeFeverPopup = 8,
    closeLeaderboardPopup = 9,
    task = 10,
};

// Every enumerator needs its own case: one added to the enum without a case here would convert to
// empty text.
constexpr std::string_view ToString(InterstitialList value) {
    switch (value) {
        case InterstitialList::maxItemLevel:
            return "maxItemLevel";
        case InterstitialList::backToMapFromBoard:
            return "backToMapFromBoard";
        case InterstitialList::collectionReward:
            return "collectionReward";
        case InterstitialList::collectBubble:
            return "collectBubble";
        case InterstitialList::collectEnergyFromBoard:
            return "collectEnergyFromBoard";
        case InterstitialList::collectGemFromBoard:
            return "collectGemFromBoard";
        case InterstitialList::collectCoinsFromBoard:
            return "collectCoinsFromBoard";
        case InterstitialList::closePuzzlePopup:
            return "closePuzzlePopup";
        case InterstitialList::closeMergeFeverPopup:
            return "closeMergeFeverPopup";
        case InterstitialList::closeLeaderboardPopup:
            return "closeLeaderboardPopup";
        case InterstitialList::task:
            return "task";
    }
    // Reached only by a value that matches no enumerator, such as 11 cast to the enum, since the
    // list ends at 10.
    return "";
}

// The achievements' moment, outside the list.
inline constexpr std::string_view kCollectAchievementInterstitial = "collectAchievement";

}  // namespace tolvanne
