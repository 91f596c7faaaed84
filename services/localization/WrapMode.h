/*
 * Holds a two-way wrap permission whose zero value means not allowed.
 */
#pragma once

namespace Palvorn::Localization {

enum class WrapMode { NotAllowed = 0, Allowed = 1 };

}  // namespace Palvorn::Localization
