#pragma once
#include <string>

#include "engine/net/StringContent.h"
#include "services/json/Json.h"

namespace Palvorn::Assets {

// An HTTP text body holding an object's compact JSON, media type "application/json", UTF-8
// unless another encoding is given.
class JsonHttpContent : public engine::StringContent {
public:
    template <class T>
    explicit JsonHttpContent(const T& value, std::string encoding = "utf-8")
        : engine::StringContent(Serialization::Json::SerializeToString(value, false), "application/json",
                                std::move(encoding)) {}
};

}  // namespace Palvorn::Assets
