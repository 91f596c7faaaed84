#include "framework/utilities/StringPersistentHashCodeUtility.h"

#include "framework/utilities/StringExtensions.h"

namespace tolvanne {

void StringPersistentHashCodeUtility::GetHashFromSrcString() {
    outPutHash = StringExtensions::GetDeterministicHashCode(srcString);
}

}  // namespace tolvanne
