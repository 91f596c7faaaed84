/*
 * Registers the lines that change the device's settings and answer the privacy popup. Each parser
 * checks the words and stores the setting in text or value, so the apply functions can trust the
 * spelling and return true without checks of their own. The device and notifications entries give
 * the same apply function twice, once behind a wrapper that drops the ScriptHost and once bare,
 * because it needs no host. The popup entry has no such second handler, as it has to run a frame.
 */
#include "app/script/DeviceCommands.h"

#include <iostream>

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/native/NativeDevice.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/notifications/NotificationCenter.h"

namespace tolvanne::host {

namespace {

bool ApplyDevice(const ScriptCommand& c) {
    // The off side of each setting is whatever isn't the compared word: unlimited gives false, and
    // so does release. For the error text, none becomes an empty string, so the word none can't
    // itself be set as an error.
    if (c.text == "ad-tracking")
        engine::NativeDevice::SetAdTrackingLimited(c.value == "limited");
    else if (c.text == "ad-id")
        engine::NativeDevice::SetAdIdHeld(c.value == "hold");
    else if (c.text == "ad-id-error")
        engine::NativeDevice::SetAdIdError(c.value == "none" ? "" : c.value);
    return true;
}

bool ApplyNotifications(const ScriptCommand& c) {
    engine::NotificationCenter::SetUnavailable(c.value == "on");
    return true;
}

}  // namespace

void RegisterDeviceCommands(ScriptRegistry& registry) {
    registry.Add(
        {"device",
         {R"md(| `device ad-tracking limited\|unlimited` | the device's limit-ad-tracking setting, read when the device answers |)md",
          R"md(| `device ad-id-error TEXT\|none` | the error text the device adds to its advertising-identifier answers |)md",
          R"md(| `device ad-id hold\|release` | the device withholds its advertising-identifier answers until released |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             const auto& w = in.words();
             if (w.size() < 3) {
                 in.Fail("expected a setting and a value");
                 return false;
             }
             c.text = w[1];
             // An error text may hold spaces: the rest of the line.
             const std::string& line = in.text();
             // The search for the value starts behind the setting's name. In "device ad-id-error
             // error 5" a search from the start of the line would stop at the "error" inside the
             // setting; this one finds "error 5".
             const auto start = line.find(w[2], line.find(w[1]) + w[1].size());
             // Blanks at the end are trimmed below, so "none" followed by spaces still equals none
             // when it is applied.
             c.value = w[1] == "ad-id-error" ? line.substr(start) : w[2];
             while (!c.value.empty() && (c.value.back() == ' ' || c.value.back() == '\t')) c.value.pop_back();
             // The first two settings need exactly three words, while an error text may have more,
             // so its test has no count.
             const bool ok =
                 (w[1] == "ad-tracking" && w.size() == 3 && (w[2] == "limited" || w[2] == "unlimited")) ||
                 (w[1] == "ad-id" && w.size() == 3 && (w[2] == "hold" || w[2] == "release")) ||
                 w[1] == "ad-id-error";
             if (!ok) {
                 in.Fail("unknown device setting");
                 return false;
             }
             return true;
         },
         [](ScriptHost&, const ScriptCommand& c) { return ApplyDevice(c); },
         ApplyDevice});
    registry.Add(
        {"notifications",
         {R"md(| `notifications unavailable on\|off` | the device's notification system is switched off for the app (every status reads unavailable, nothing is sent, changed or delivered) or on again; at the start of a script it holds from the boot |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             const auto& w = in.words();
             if (w.size() != 3 || w[1] != "unavailable" || (w[2] != "on" && w[2] != "off")) {
                 in.Fail("expected notifications unavailable on|off");
                 return false;
             }
             c.text = w[1];
             // This is the field ApplyNotifications reads; on means the system is unavailable.
             c.value = w[2];
             return true;
         },
         [](ScriptHost&, const ScriptCommand& c) { return ApplyNotifications(c); },
         ApplyNotifications});
    registry.Add(
        {"privacy-popup",
         {R"md(| `privacy-popup accept` | accepts the privacy popup (one frame); `privacy-popup back` shows its cancel message. Without a popup up (a later run) it only says so on stderr |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             if (!in.ArgCount(1)) return false;
             if (in.word(1) != "accept" && in.word(1) != "back") {
                 in.Fail("expected accept or back");
                 return false;
             }
             c.text = in.word(1);
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             // The parser admits two words, so anything but accept means back here.
             const bool done =
                 c.text == "accept" ? engine::PrivacyPopupClass::Accept() : engine::PrivacyPopupClass::Back();
             // A later run finds the consents given and shows nothing: not an error.
             if (!done) std::cerr << "tolvanne: line " << c.line << ": no privacy popup is shown\n";
             // The frame runs whether or not a popup was up, so a script passes the same number of
             // frames on a first and a later run.
             host.Frame();
             return true;
         },
         nullptr});
}

}  // namespace tolvanne::host
