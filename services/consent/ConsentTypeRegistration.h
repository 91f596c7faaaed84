#pragma once

namespace Palvorn::Consent {

// Adds the consent, privacy-view and application-metadata types to the type registry once.
void EnsureConsentTypesRegistered();
// The application-metadata service; it follows the older advertisements service in the core's
// registration order, so the bridges' registration adds it between theirs.
void EnsureMetadataServiceRegistered();

}  // namespace Palvorn::Consent
