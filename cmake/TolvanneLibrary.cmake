# The game's libraries, one per top-level folder, bottom layer first. Declared once here; the
# folders that exist are built, and everything that links "all of them" reads this list.
set(TOLVANNE_LIBRARY_FOLDERS engine framework board shell meta pets events shop services sdk crosspromo game)

# The libraries of TOLVANNE_LIBRARY_FOLDERS that exist as targets, except those in EXCEPT.
function(tolvanne_existing_libraries out)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  set(libs)
  foreach(lib ${TOLVANNE_LIBRARY_FOLDERS})
    if(TARGET ${lib} AND NOT lib IN_LIST ARG_EXCEPT)
      list(APPEND libs ${lib})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# A folder's own include root: <build>/include/<folder>/<folder> links to the source folder, so a
# target sees "<folder>/..." only for itself and the libraries it links, never the whole checkout.
function(tolvanne_include_root out folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# One static library per top-level folder; every .cpp below it belongs to it. DEPS are the
# libraries it may include from (public: its headers include theirs), PRIVATE_DEPS are used by
# its sources alone.
function(tolvanne_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  tolvanne_include_root(root ${name})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  tolvanne_header_check(${name} ${name})
endfunction()

# One test executable per folder under tests/; every .cpp in it belongs to it. It sees the
# libraries it links and the tests folder (shared test support), nothing else of the checkout.
# TIMEOUT: seconds a test may run (default 120).
function(tolvanne_test_suite name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Every header of a library compiles on its own: one generated source per header, including only
# it, built against the library's include roots and definitions (TOLVANNE_HEADER_CHECK).
function(tolvanne_header_check library folder)
  if(NOT TOLVANNE_HEADER_CHECK)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  set(sources)
  foreach(header ${headers})
    set(source ${CMAKE_BINARY_DIR}/header-check/${header}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "#include \"${header}\"\n")
    endif()
    list(APPEND sources ${source})
  endforeach()
  if(sources)
    add_library(${library}_headers OBJECT ${sources})
    target_link_libraries(${library}_headers PRIVATE ${library})
  endif()
endfunction()
