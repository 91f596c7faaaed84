#pragma once

namespace Palvorn::AdvertisingId {

// Adds the platform adapters' types to the type registry once, with the consent types they build
// on; the services in the core's registration order.
void EnsureBridgesTypesRegistered();

}  // namespace Palvorn::AdvertisingId
