# How every folder is built: the compiler's settings, and one function for each kind of target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Records are built with designated initialisers that leave out the fields with a default.
add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Werror
                    -Wno-missing-field-initializers -fstack-protector-strong
                    -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises these falsely inside std::string, std::vector and std::optional.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds
                        -Wno-free-nonheap-object)
endif()
if(MINGW)
    # Here the stack protector is a library of its own.
    add_link_options(-fstack-protector-strong)
    # GCC 12's own semaphore loses wake-ups without a futex, which hangs the destructor of a stop_callback.
    add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE)
endif()

if(QUILM_SANITIZE)
    add_compile_options(-fsanitize=${QUILM_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${QUILM_SANITIZE})
    if(QUILM_SANITIZE MATCHES undefined)
        # It probes memory through a pipe, so it misfires in the test that leaves the process no descriptors.
        add_compile_options(-fno-sanitize=vptr)
    endif()
    if(QUILM_SANITIZE MATCHES fuzzer)
        # Neither ninja nor ccache reads the list of code whose edges are not counted, so the compiler is given
        # a copy named by its digest: a new list is a new flag, and builds anew.
        file(MD5 ${CMAKE_SOURCE_DIR}/fuzz/coverage_ignored.txt digest)
        set(ignored ${CMAKE_BINARY_DIR}/coverage_ignored-${digest}.txt)
        configure_file(${CMAKE_SOURCE_DIR}/fuzz/coverage_ignored.txt ${ignored} COPYONLY)
        add_compile_options(-fsanitize-coverage-ignorelist=${ignored})
    endif()
    if(QUILM_SANITIZE MATCHES thread)
        # Asio's blocking sockets pass through a fence that the thread sanitizer cannot follow, and GCC says so.
        add_compile_options(-Wno-tsan)
    endif()
endif()

find_program(QUILM_CCACHE ccache)
if(QUILM_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${QUILM_CCACHE})
endif()
find_program(QUILM_MOLD mold)
if(QUILM_MOLD AND NOT WIN32)
    add_link_options(-fuse-ld=mold)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
include(GoogleTest)

# Adds each folder under `parent` that has a CMakeLists.txt.
function(quilm_add_folders parent)
    file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
    foreach(list ${lists})
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# A target's sources: what the patterns match, by default the .cpp files of the current folder.
function(quilm_gather out)
    if(NOT ARGN)
        set(ARGN *.cpp)
    endif()
    file(GLOB files CONFIGURE_DEPENDS ${ARGN})
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# quilm_library(<name> [SOURCES <pattern>...] [PUBLIC <library>...] [PRIVATE <library>...]) makes quilm_<name>.
function(quilm_library name)
    cmake_parse_arguments(arg "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    quilm_gather(sources ${arg_SOURCES})
    add_library(quilm_${name} STATIC ${sources})
    target_include_directories(quilm_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${CMAKE_SOURCE_DIR}/tests")
        target_include_directories(quilm_${name} PUBLIC ${CMAKE_SOURCE_DIR}/tests)
    endif()
    target_link_libraries(quilm_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# quilm_test(<name> LABEL <label> [SOURCES <pattern>...] [LIBRARIES <library>...]) makes <name>_test.
# Each case runs as a process of its own; QUILM_TEST_DIR is the folder that holds the test and its data.
function(quilm_test name)
    cmake_parse_arguments(arg "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT TARGET GTest::gmock_main)
        find_package(GTest REQUIRED)
    endif()
    quilm_gather(sources ${arg_SOURCES})
    add_executable(${name}_test ${sources})
    target_include_directories(${name}_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(NOT quilm_test_networks IN_LIST arg_LIBRARIES) # which brings its own main
        list(APPEND arg_LIBRARIES GTest::gmock_main)
    endif()
    target_link_libraries(${name}_test PRIVATE ${arg_LIBRARIES})
    target_compile_definitions(${name}_test PRIVATE QUILM_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    # Optimising a test's own code costs far more time than it saves.
    target_compile_options(${name}_test PRIVATE -O0)
    # A case that skips itself is shown as skipped, not counted as passed.
    gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${arg_LABEL} TIMEOUT 180
                                    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    quilm_test_needs(${arg_LABEL} ${name}_test)
endfunction()

# Has `./dev test <label>` build these targets, and no others, before it runs.
function(quilm_test_needs label)
    if(NOT TARGET tests_${label})
        add_custom_target(tests_${label})
    endif()
    if(ARGN)
        add_dependencies(tests_${label} ${ARGN})
    endif()
endfunction()

# quilm_bench(<name> [SOURCES <pattern>...] [LIBRARIES <library>...]) makes <name>_bench.
function(quilm_bench name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
    if(QUILM_SANITIZE)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    quilm_gather(sources ${arg_SOURCES})
    add_executable(${name}_bench ${exclude} ${sources})
    target_include_directories(${name}_bench PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(${name}_bench PRIVATE ${arg_LIBRARIES})
endfunction()

# quilm_e2e_tests(<label> [<pattern>...]) makes a test of each file that matches, by default of each *.test.mjs
# of the current folder. They drive the real program, each on networks of its own, so they run side by side.
function(quilm_e2e_tests label)
    if(NOT TARGET quilm OR WIN32)
        return()
    endif()
    if(NOT ARGN)
        set(ARGN *.test.mjs)
    endif()
    quilm_gather(files ${ARGN})
    foreach(file ${files})
        cmake_path(GET file STEM name)
        add_test(NAME ${label}.window.${name}
                 COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/support/run ${CMAKE_BINARY_DIR} --test ${file})
        set_tests_properties(${label}.window.${name}
                             PROPERTIES LABELS ${label} PROCESSORS 2 SKIP_RETURN_CODE 77 TIMEOUT 400)
    endforeach()
    quilm_test_needs(${label} quilm quilm-phone)
endfunction()
