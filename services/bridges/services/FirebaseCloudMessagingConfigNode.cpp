/*
 * Takes the push-registration flag from an importer's Android and iOS settings and stores it only
 * when the two do not contradict each other.
 */
#include "services/bridges/services/FirebaseCloudMessagingConfigNode.h"

#include <algorithm>
#include <cctype>

#include "services/logging/Log.h"

namespace Palvorn::Firebase::Messaging {

namespace {
// Only "1" and "true" in any letter case give true; "yes" gives false.
bool ToBool(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text == "true" || text == "1";
}
}  // namespace

bool FirebaseCloudMessagingConfigNode::ImportConfigurationFromBvsdk(
    const IBvsdkConfigurationImporter& importer) {
    const std::string android = importer.GetValueAndroid(PushManualKey);
    const std::string ios = importer.GetValueIos(PushManualKey);
    if (android.empty() && ios.empty()) return false;
    // One missing side is filled from the other. The raw texts are compared, so "True" against
    // "true" ends in the error below and pushManual keeps its value.
    if (android.empty() || ios.empty() || android == ios) {
        pushManual = ToBool(android.empty() ? ios : android);
        return true;
    }
    FilteredLogger::Log::ErrorFormat(
        "{0} error importing configuration from plist. Value of '{1}' in AndroidParameters '{2}' is not "
        "equal to "
        "value in iOS plist '{3}'. Make sure they are the same and import again.",
        "FirebaseCloudMessagingConfigNode", PushManualKey, android, ios);
    return false;
}

}  // namespace Palvorn::Firebase::Messaging
