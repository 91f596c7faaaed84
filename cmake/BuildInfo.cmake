# Writes the build description text resource: product;version;branch;build id;commit.
# The build id is the number of commits up to HEAD. Run as a script on every build; the file is
# rewritten only when its text changes, so nothing depending on it rebuilds needlessly.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DPRODUCT=... -DVERSION=... -P BuildInfo.cmake
set(branch "unknown")
set(count "0")
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --abbrev-ref HEAD WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0)
    set(branch "${out}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0)
    set(count "${out}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0)
    set(commit "${out}")
  endif()
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${PRODUCT};${VERSION};${branch};${count};${commit}\n" @ONLY)
