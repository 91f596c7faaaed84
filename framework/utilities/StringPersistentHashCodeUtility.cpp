/*
 * Writes the deterministic hash of srcString to outPutHash; editing the text alone leaves the old
 * hash.
 */
#include "framework/utilities/StringPersistentHashCodeUtility.h"

#include "framework/utilities/extensions/StringExtensions.h"

namespace tolvanne {

void StringPersistentHashCodeUtility::GetHashFromSrcString() {
    outPutHash = StringExtensions::GetDeterministicHashCode(srcString);
}

}  // namespace tolvanne
