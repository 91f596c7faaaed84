// The privacy popup takes its texts from the localization service; the drawn stand-in shows
// right-to-left texts in display order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/text/Bidi.h"
#include "engine/ui/Text.h"
#include "services/bridges/BridgesTypeRegistration.h"
#include "services/consent/PrivacyPolicyView.h"
#include "services/localization/LocalizationTestSupport.h"

using namespace localizationtest;
using Palvorn::Consent::ConsentState;
using Palvorn::Consent::ConsentStatus;
using Palvorn::Consent::ConsentType;
using Palvorn::Consent::PrivacyPolicyView;

namespace {

// Translations per language under lower-case language names. The two languages differ in every
// text, so a value from the wrong one shows up in the assertions. StartIn inserts this object into
// the service's section as it stands.
constexpr const char* kPopupTexts = R"({
  "english": {"pp_popup_title": "Notice", "pp_popup_contents_both": "Read it", "pp_tos_button_label": "Terms",
              "pp_privacy_policy_button_label": "Privacy", "pp_ack_button_label": "OK", "pp_cancel_label": "Accept first"},
  "arabic": {"pp_popup_title": "إشعار مهم", "pp_popup_contents_both": "اقرأ", "pp_tos_button_label": "الشروط",
             "pp_privacy_policy_button_label": "الخصوصية", "pp_ack_button_label": "موافق", "pp_cancel_label": "وافق أولاً"}
})";

class LocalizedPrivacyPopupTest : public ::testing::Test, public LocalizationFixture {
protected:
    // The bridge is static state shared by the whole process, so it is reset before this test's
    // classes and engine are put in.
    LocalizedPrivacyPopupTest() {
        Palvorn::AdvertisingId::EnsureBridgesTypesRegistered();
        engine::NativeBridge::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        // The argument is the fixture's engine object; in front of a double colon the same name
        // means the namespace, since that lookup ignores variables.
        engine::NativeBridge::Attach(engine);
    }
    // This body runs before the base fixture is destroyed, so the popup and the bridge are cleared
    // while the engine still exists.
    ~LocalizedPrivacyPopupTest() override {
        engine::PrivacyPopupClass::Reset();
        engine::NativeBridge::Reset();
    }
    // The view argument holds JSON members without their braces, which are added here. Left empty,
    // it leaves the screen on its defaults.
    void StartIn(const std::string& device, const std::string& view = "") {
        const std::string section = std::string(R"({"languages": [
            {"name": "English", "isSupported": true, "translatedName": "English"},
            {"name": "Arabic", "isSupported": true, "translatedName": "Arabic", "rightToLeft": true}],
            "languageTranslationsCollection": )") +
                                    kPopupTexts + "}";
        Start(section, device, "\"core.default_pp_screen\": {" + view + "}");
    }
};

TEST_F(LocalizedPrivacyPopupTest, ShowsTheActiveLanguagesTextsAndDrawsArabicInDisplayOrder) {
    StartIn("Arabic");
    PrivacyPolicyView view;
    // The task is held but not awaited, and nobody presses a button, so the popup is still open
    // for the checks.
    auto task = view.Show({ConsentState(ConsentType::PrivacyPolicy, ConsentStatus::Unknown)});
    ASSERT_TRUE(engine::PrivacyPopupClass::IsShown());
    // The texts handed to the popup are in logical order; only the drawn title below is reordered.
    const auto& shown = engine::PrivacyPopupClass::Shown();
    EXPECT_EQ(shown.title, "إشعار مهم");
    EXPECT_EQ(shown.acknowledgeLabel, "موافق");
    EXPECT_EQ(shown.cancelMessage, "وافق أولاً");
    EXPECT_FALSE(log.contains("There is no Localization module"));
    auto* title = engine::GameObject::Find("PrivacyPopupOverlay/Card/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Text>()->text(), engine::text::Bidi().LogicalToVisual("إشعار مهم"));
    // Guards the check above, which would also pass if the reordering returned its input
    // unchanged.
    EXPECT_NE(title->GetComponent<engine::Text>()->text(), "إشعار مهم");
}

// With the module switched off, the title comes from the view's own setting. The button, which has
// no setting here, falls back to the view's default and not to the translation "OK", although the
// service is running.
TEST_F(LocalizedPrivacyPopupTest, PlainTextsWhenTheViewDoesNotUseLocalization) {
    StartIn("English", R"("useLocalizationModule": false, "popupTitleText": "Plain title")");
    PrivacyPolicyView view;
    auto task = view.Show({ConsentState(ConsentType::PrivacyPolicy, ConsentStatus::Unknown)});
    EXPECT_EQ(engine::PrivacyPopupClass::Shown().title, "Plain title");
    EXPECT_EQ(engine::PrivacyPopupClass::Shown().acknowledgeLabel, "Accept & Continue");
}

}  // namespace
