#pragma once
#include <functional>
#include <optional>
#include <string>

#include "framework/startup/ConnectionError.h"

namespace tolvanne {

// Outcomes of the cloud back end's loads and saves. A load reports newPlayer true when the back
// end holds no data for the player; loads that hand data over give none then.
using OnCloudLoadSuccess = std::function<void(bool newPlayer)>;
template <class T>
using OnCloudDataLoadSuccess = std::function<void(const std::optional<T>& data, bool newPlayer)>;
using OnCloudLoadFailure = std::function<void(const std::string& error, ConnectionError errorType)>;
using OnCloudSaveSuccess = std::function<void()>;
using OnCloudSaveFailure = std::function<void(const std::string& error, ConnectionError errorType)>;

}  // namespace tolvanne
