// The privacy-policy view over the native popup stand-in, and the advertising-identifier view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/platform/Application.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/consent/AdvertisingIdentifierConsentView.h"
#include "services/consent/ConsentTestSupport.h"
#include "services/consent/IApplicationMetadataService.h"
#include "services/consent/PrivacyPolicyView.h"

using namespace consenttest;
using ::testing::ElementsAre;

namespace {

// Shows consent views as an application would and checks the recorded native calls, the pause
// state and the consent states that come back. The fixture attaches an engine to the native
// bridge, places a metadata service and a configuration in a lookup scope, and resets popup and
// bridge afterwards because they keep state outside the fixture. A privacy-policy case shows the
// view, acts on the popup as a player would and then runs a frame, since the view's task completes
// only once the close message is delivered. The advertising-identifier view needs none of this and
// answers at once.
class FixedMetadata : public Palvorn::CoreService,
                      public virtual Palvorn::Metadata::IApplicationMetadataService {
public:
    std::string StoreApplicationIdentifier() const override { return "id"; }
    // The two answers differ so that the popup's arguments reveal which was asked for: plain "pp"
    // and "tos" mean the view passed false for mobile.
    std::string GetPrivacyPolicyUrl(bool mobile) const override { return mobile ? "pp-mobile" : "pp"; }
    std::string GetTermsOfServiceUrl(bool mobile) const override { return mobile ? "tos-mobile" : "tos"; }

protected:
    void InitializeService() override {}
    void DeinitializeService() override {}
};

class PrivacyPolicyViewTest : public ::testing::Test {
protected:
    // The bridge is reset before classes are registered and the engine is attached, so calls
    // recorded by an earlier case are not counted in this one.
    PrivacyPolicyViewTest() {
        RegisterTestTypes();
        engine::NativeBridge::Reset();
        engine::NativeDevice::RegisterPlatformClasses();
        engine::NativeBridge::Attach(engine_);
        lookup.Add(std::make_shared<FixedMetadata>());
        UseConfig("");
    }
    // This body runs before the members are destroyed, so popup and bridge let go while the engine
    // they were attached to still exists.
    ~PrivacyPolicyViewTest() override {
        engine::PrivacyPopupClass::Reset();
        engine::NativeBridge::Reset();
    }
    // Takes the members of the view's section without outer braces. An empty string gives
    // {"core.default_pp_screen":{}}, which leaves each setting at its default.
    void UseConfig(const std::string& section) {
        lookup.SetConfig(ConfigFrom("{\"core.default_pp_screen\":{" + section + "}}"));
    }
    std::vector<engine::NativeCall> PopupCalls() const {
        std::vector<engine::NativeCall> out;
        // The bridge records calls for more than one class; filtering lets the cases index the
        // popup's own calls from 0.
        for (const auto& c : engine::NativeBridge::Calls())
            if (c.className == PrivacyPolicyView::NativeClassName) out.push_back(c);
        return out;
    }
    void Frame() { engine_.RunFrame(1.0 / 60.0); }

    engine::Engine engine_;
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope lookup;
};

TEST_F(PrivacyPolicyViewTest, ShowingCallsThePopupWithThePlainTextsAndTheMetadataAddresses) {
    PrivacyPolicyView view;
    EXPECT_EQ(view.SupportedConsentTypes(), static_cast<ConsentType>(23));
    auto task = view.Show({ConsentState(ConsentType::PrivacyPolicy, ConsentStatus::Unknown)});
    const auto calls = PopupCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "ConfigureTosAndPrivacyPolicyPopup");
    // The only argument follows the pause setting: "true" by default, "false" in the case below
    // that switches pausing off.
    EXPECT_THAT(calls[0].args, ElementsAre("true"));
    EXPECT_EQ(calls[1].method, "ShowTosAndPrivacyPolicyPopup");
    // String arguments are recorded with their JSON quotes, unlike the bare boolean above. The
    // order is title, message, the two link labels, the accept label, the terms address, the
    // policy address and the text shown on refusal.
    EXPECT_THAT(calls[1].args,
                ElementsAre("\"Important Notice\"",
                            "\"I confirm I have read and accept the Privacy Policy and Terms of Service.\"",
                            "\"Terms of Service\"", "\"Privacy Policy\"", "\"Accept & Continue\"", "\"tos\"",
                            "\"pp\"", "\"You need to accept the privacy policy first.\""));
    // Localized texts are wanted by default, but the lookup holds no localization service, so the
    // view logs this and sends the plain texts.
    EXPECT_TRUE(log.contains(
        "There is no Localization module in the project. Check your Privacy Policy View Config Node."));
    EXPECT_TRUE(engine::PrivacyPopupClass::IsShown());
    EXPECT_TRUE(engine_.applicationPaused());
    EXPECT_NE(engine::GameObject::Find(PrivacyPolicyView::ProxyObjectName), nullptr);
    EXPECT_FALSE(task.IsCompleted());
    // The drawn popup opens its two addresses through the platform's URL opener.
    EXPECT_NE(engine::GameObject::Find("PrivacyPopupOverlay/Card/Accept"), nullptr);
    // The list of opened addresses is static and may already hold entries, so the checks count
    // from its present size.
    const auto opened = engine::Application::openedUrls().size();
    engine::PrivacyPopupClass::OpenTermsOfService();
    engine::PrivacyPopupClass::OpenPrivacyPolicy();
    ASSERT_EQ(engine::Application::openedUrls().size(), opened + 2);
    EXPECT_EQ(engine::Application::openedUrls()[opened], "tos");
    EXPECT_EQ(engine::Application::openedUrls()[opened + 1], "pp");
}

TEST_F(PrivacyPolicyViewTest, ClosingGrantsWhatWasAskedButKeepsAnEarlierRefusal) {
    PrivacyPolicyView view;
    auto task = view.Show({ConsentState(ConsentType::PrivacyPolicy, ConsentStatus::Unknown),
                           ConsentState(ConsentType::Analytics, ConsentStatus::Denied),
                           ConsentState(ConsentType::Profiling, ConsentStatus::Granted)});
    // Back succeeds without closing the popup: it brings up the refusal message, and Accept still
    // works afterwards.
    ASSERT_TRUE(engine::PrivacyPopupClass::Back());
    EXPECT_TRUE(engine::PrivacyPopupClass::CancelMessageShown());
    ASSERT_TRUE(engine::PrivacyPopupClass::Accept());
    EXPECT_FALSE(engine_.applicationPaused());
    EXPECT_FALSE(engine::PrivacyPopupClass::Accept());  // closed already: nothing to accept
    EXPECT_FALSE(task.IsCompleted());                   // the close message arrives at the next frame
    Frame();
    ASSERT_TRUE(task.IsCompleted());
    // Only the Unknown state turns into Granted; Denied and Granted come back as they were given,
    // in the same order.
    EXPECT_THAT(*task.Result().ConsentsStates(),
                ElementsAre(ConsentState(ConsentType::PrivacyPolicy, ConsentStatus::Granted),
                            ConsentState(ConsentType::Analytics, ConsentStatus::Denied),
                            ConsentState(ConsentType::Profiling, ConsentStatus::Granted)));
    // The proxy and overlay are looked for one frame later; their removal is expected by then, not
    // within the frame that delivers the message.
    Frame();
    EXPECT_EQ(engine::GameObject::Find(PrivacyPolicyView::ProxyObjectName), nullptr);
    EXPECT_EQ(engine::GameObject::Find("PrivacyPopupOverlay"), nullptr);
    EXPECT_EQ(engine::NativeBridge::Messages().at(0).outcome, "delivered");
}

TEST_F(PrivacyPolicyViewTest, ASecondShowOnTheSameViewIsRefusedWhileTheFirstIsUp) {
    PrivacyPolicyView view;
    auto first = view.Show({});
    // The refusal arrives as an already completed task carrying an error, and it makes no native
    // call: the two counted below are the first Show's configure and show.
    auto second = view.Show({});
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result().Error(), "Can't show multiple consent screens at once");
    EXPECT_EQ(PopupCalls().size(), 2u);  // shown once
    // Accepting now proves that the refused request left the first task able to finish.
    engine::PrivacyPopupClass::Accept();
    Frame();
    EXPECT_TRUE(first.IsCompleted());
}

TEST_F(PrivacyPolicyViewTest, WithoutLocalizationWantedThePlainTextsGoWithoutAnError) {
    // With localization not wanted, plain texts are the intended source, so the missing module is
    // not logged. Only the title is replaced; it is the first argument of the show call.
    UseConfig(
        "\"useLocalizationModule\":false,\"pauseOrvaneWhenDisplayingPopup\":false,\"popupTitleText\":"
        "\"Hello\"");
    PrivacyPolicyView view;
    view.Show({});
    const auto calls = PopupCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_THAT(calls[0].args, ElementsAre("false"));
    EXPECT_EQ(calls[1].args[0], "\"Hello\"");
    EXPECT_FALSE(log.contains("There is no Localization module"));
    EXPECT_FALSE(engine_.applicationPaused());
}

TEST_F(PrivacyPolicyViewTest, TheAdvertisingIdentifierViewAnswersWhatItWasGiven) {
    AdvertisingIdentifierConsentView view;
    EXPECT_EQ(view.SupportedConsentTypes(), ConsentType::AdvertisingIdentifier);
    const std::vector<ConsentState> given = {
        ConsentState(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied),
        ConsentState(ConsentType::Analytics, ConsentStatus::Unknown)};
    auto task = view.Show(given);
    ASSERT_TRUE(task.IsCompleted());
    // The whole list is echoed unchanged, including the Analytics entry, which is outside the
    // view's supported type.
    EXPECT_EQ(*task.Result().ConsentsStates(), given);
    EXPECT_TRUE(engine::NativeBridge::Calls().empty());
}

}  // namespace
