# One interface target carries the language level, the warnings and the
# sanitizer switches; every target of the project links it.
add_library(korvalin_options INTERFACE)
target_compile_features(korvalin_options INTERFACE cxx_std_20)
target_compile_options(korvalin_options INTERFACE
    -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)
target_compile_definitions(korvalin_options INTERFACE
    QT_NO_KEYWORDS QT_NO_FOREACH QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

option(KORVALIN_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(KORVALIN_SANITIZE)
    target_compile_options(korvalin_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(korvalin_options INTERFACE -fsanitize=address,undefined)
endif()

# A core library of one subsystem folder: every .cpp of that folder (not of
# its sub-folders), Qt Core only, so no widget can reach decision logic.
function(korvalin_core_library name)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC korvalin_options Qt6::Core ${ARG_LINKS})
endfunction()
