#pragma once

namespace tolvanne {

// The banner side of an ads provider.
class IAdsProviderBanner {
public:
    virtual ~IAdsProviderBanner() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace tolvanne
