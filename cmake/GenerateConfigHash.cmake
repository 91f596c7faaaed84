# Writes the build digest of the built-in configuration as a source file; rewritten only when the
# digest changes, so an untouched configuration rebuilds nothing.
if(EXISTS "${INPUT}")
  file(MD5 "${INPUT}" digest)
  string(TOLOWER "${digest}" digest)
else()
  set(digest "")
endif()
set(text "// Generated from Core/config.json by the build.
#include \"services/core/config/ConfigHash.h\"

namespace Palvorn::Data::Config {
const char* const ConfigHash::HashValue = \"${digest}\";
}  // namespace Palvorn::Data::Config
")
set(current "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" current)
endif()
if(NOT current STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
