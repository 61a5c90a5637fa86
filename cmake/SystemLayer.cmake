# Builds src/os and src/net with their tests and nothing else: all that can be built for Windows on Debian,
# which has no Qt, OpenSSL or ICU for that target.

# What these folders take from libraries is headers alone, which are the same for every system. They get a
# folder of their own, away from this system's C headers.
set(borrowed ${CMAKE_BINARY_DIR}/borrowed)
file(MAKE_DIRECTORY ${borrowed})
foreach(header asio/io_context.hpp tl/expected.hpp unicode/utf8.h)
    cmake_path(GET header PARENT_PATH library)
    find_path(QUILM_HEADERS_${library} ${header} PATHS /usr/include REQUIRED)
    file(CREATE_LINK ${QUILM_HEADERS_${library}}/${library} ${borrowed}/${library} SYMBOLIC)
endforeach()

find_path(QUILM_GOOGLETEST googlemock/CMakeLists.txt PATHS /usr/src/googletest REQUIRED)
add_subdirectory(${QUILM_GOOGLETEST} googletest EXCLUDE_FROM_ALL SYSTEM)

quilm_library(base
    SOURCES src/base/bytes.cpp src/base/io_error.cpp src/base/ipv4.cpp src/base/text.cpp
    PUBLIC Threads::Threads)
target_include_directories(quilm_base SYSTEM PUBLIC ${borrowed})

foreach(folder src/os src/net tests/os tests/net)
    add_subdirectory(${folder})
endforeach()
