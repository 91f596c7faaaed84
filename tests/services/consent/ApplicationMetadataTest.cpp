// Application metadata by the device's language, and the system locale from the platform's
// default locale with its fallbacks.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/native/LocaleClass.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/text/CultureInfo.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/consent/ApplicationMetadataConfigNode.h"
#include "services/consent/ApplicationMetadataService.h"
#include "services/consent/ConsentTestSupport.h"
#include "services/consent/SystemLocaleProvider.h"

using namespace consenttest;
using Palvorn::Metadata::ApplicationMetadataConfigNode;
using Palvorn::Metadata::ApplicationMetadataService;
using Palvorn::Metadata::SystemLocaleProvider;

namespace {

// Tests how the device's locale tag becomes a culture and a region, and how that language then
// picks the application's addresses. A test sets the tag and initialises the provider through
// DeviceLocale, then reads the provider or asks the metadata service. The provider keeps its
// result in static state, so the fixture resets it around each test together with the bridge and
// the device.
class LocaleTest : public ::testing::Test {
protected:
    LocaleTest() {
        RegisterTestTypes();
        engine::NativeBridge::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        SystemLocaleProvider::Reset();
    }
    ~LocaleTest() override {
        SystemLocaleProvider::Reset();
        engine::NativeDevice::Reset();
        engine::NativeBridge::Reset();
    }
    // A null tag stands for a device without a default locale. The tag must be set before
    // Initialize, which is when the provider reads it.
    void DeviceLocale(const char* tag) {
        engine::NativeDevice::SetLocale(tag ? std::optional<std::string>(tag) : std::nullopt);
        SystemLocaleProvider::Initialize();
    }
    std::string Language() const {
        return std::string(SystemLocaleProvider::CultureInfo().twoLetterIsoLanguageName());
    }

    // Declared first, so it is built before the log and the lookup and destroyed after them.
    engine::Engine engine_;  // configuration nodes are engine assets
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope lookup;
};

TEST_F(LocaleTest, TheDeviceLocaleGivesTheCultureAndRegionWithFallbacks) {
    struct Case {
        const char* tag;
        const char* culture;
        const char* region;
    };
    const Case cases[] = {
        {"pt-BR", "pt-BR", "BR"},
        {"it-CH", "it-IT", "CH"},  // no such culture: the language's own
        {"de", "de-DE", nullptr},  // no country: the platform's region
        {"xx-QQ", "", "QQ"},       // unknown language: the invariant culture stays
    };
    for (const auto& c : cases) {
        SystemLocaleProvider::Reset();
        // Read after the reset and before the new tag, this is the platform's own region, which
        // "de" must fall back to because it names no country.
        const std::string before = SystemLocaleProvider::RegionInfo();
        DeviceLocale(c.tag);
        EXPECT_EQ(SystemLocaleProvider::CultureInfo().name(), c.culture) << c.tag;
        // Region and culture are settled separately: "xx-QQ" finds no culture but still gives the
        // region QQ.
        EXPECT_EQ(SystemLocaleProvider::RegionInfo(), c.region ? c.region : before) << c.tag;
    }
    // No default locale: the platform's current culture.
    DeviceLocale(nullptr);
    // Compares addresses, so the provider must hand out the current culture object itself and not
    // one that merely has the same name.
    EXPECT_EQ(&SystemLocaleProvider::CultureInfo(), &engine::CultureInfo::Current());
    // No locale class on the platform: logged, and the same fallback.
    engine::NativeBridge::Reset();
    // The tag is valid, but with the locale class gone it cannot be read and has no effect.
    DeviceLocale("it-IT");
    EXPECT_TRUE(log.contains(
        "SystemLocaleProvider could not read the default locale: java.lang.ClassNotFoundException"));
    EXPECT_EQ(&SystemLocaleProvider::CultureInfo(), &engine::CultureInfo::Current());
}

TEST_F(LocaleTest, AddressesFollowTheDeviceLanguageWhenRowsAreConfigured) {
    lookup.SetConfig(
        ConfigFrom(R"({"core_applicationMetadata":{"termsOfServiceUrl":"tos","privacyPolicyUrl":"pp",
        "localizedUrls":[{"isoLanguageCode":"en","privacyPolicyUrl":"pp-en","termsOfServiceUrl":"tos-en"},
                         {"isoLanguageCode":"DE","privacyPolicyUrl":"","termsOfServiceUrl":"tos-de"}]}})"));
    ApplicationMetadataService service;
    static_cast<Palvorn::ICoreServiceBase&>(service).Initialize();
    EXPECT_EQ(service.StoreApplicationIdentifier(), engine::Application::identifier());
    // Before the locale is read the invariant language matches no row.
    EXPECT_EQ(Language(), "iv");
    EXPECT_EQ(service.GetPrivacyPolicyUrl(), "pp");
    struct Case {
        const char* tag;
        const char* privacy;
        const char* terms;
    };
    // Only the language part counts, so "en-US" finds the "en" row, and case is ignored, so
    // "de-DE" finds "DE". The blank address in that row is returned as it is, not replaced by
    // "pp". French has no row and gets the general addresses.
    const Case cases[] = {{"en-US", "pp-en", "tos-en"}, {"de-DE", "", "tos-de"}, {"fr-FR", "pp", "tos"}};
    for (const auto& c : cases) {
        // One service instance is used for all the cases, so the language is looked up at each
        // call and not fixed at initialisation.
        DeviceLocale(c.tag);
        EXPECT_EQ(service.GetPrivacyPolicyUrl(), c.privacy) << c.tag;
        EXPECT_EQ(service.GetTermsOfServiceUrl(), c.terms) << c.tag;
        EXPECT_EQ(service.GetPrivacyPolicyUrl(true), std::string(c.privacy) + "?layout=mobile") << c.tag;
        // Passing false gives the same plain address as leaving the argument out; true turns
        // "pp-en" into "pp-en?layout=mobile".
        EXPECT_EQ(service.GetTermsOfServiceUrl(false), c.terms) << c.tag;
    }
}

TEST(ApplicationMetadataConfigNode, UpgradeReplacesOnlyTheFormerEndpointAndOnlyWhenBothAreSet) {
    ApplicationMetadataConfigNode node;
    node.advertisingAttributionReportEndpoint = "https://old";
    EXPECT_FALSE(node.UpgradeVersion());  // no endpoints set
    node.formerAttributionReportEndpoint = "https://old";
    node.currentAttributionReportEndpoint = "https://new";
    EXPECT_TRUE(node.UpgradeVersion());
    EXPECT_EQ(node.advertisingAttributionReportEndpoint, "https://new");
    // The endpoint now holds the new address and no longer matches the former one, so a repeated
    // upgrade changes nothing and returns false.
    EXPECT_FALSE(node.UpgradeVersion());
    EXPECT_EQ(node.advertisingAttributionReportEndpoint, "https://new");
}

}  // namespace
