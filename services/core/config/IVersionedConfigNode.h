#pragma once

namespace Palvorn {

// A node that can rewrite older fields into newer ones (editor tools); true when it did.
class IVersionedConfigNode {
public:
    virtual ~IVersionedConfigNode() = default;
    virtual bool UpgradeVersion() = 0;
};

}  // namespace Palvorn
