#include "shop/PiggyBankProxy.h"

namespace tolvanne {

void PiggyBankProxy::AddCoin(std::int32_t /*amount*/) {}

}  // namespace tolvanne
