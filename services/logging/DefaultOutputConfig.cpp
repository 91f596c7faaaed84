/*
 * Sets OrvaneOutput as the initial output class here, which keeps its header out of
 * DefaultOutputConfig.h.
 */
#include "services/logging/DefaultOutputConfig.h"

#include "services/logging/OrvaneOutput.h"
#include "services/utilities/TypeOf.h"

namespace Palvorn::FilteredLogger {

DefaultOutputConfig::DefaultOutputConfig() : outputProviderType_(Utilities::TypeOf<Output::OrvaneOutput>()) {}

}  // namespace Palvorn::FilteredLogger
