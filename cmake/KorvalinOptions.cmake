# One interface target carries the language level, the warnings and the
# sanitizer switches; every target of the project links it.
add_library(korvalin_options INTERFACE)
target_compile_features(korvalin_options INTERFACE cxx_std_20)
target_compile_options(korvalin_options INTERFACE
    -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)
target_compile_definitions(korvalin_options INTERFACE
    QT_NO_KEYWORDS QT_NO_FOREACH QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
# The program's own code says how every byte string becomes text and back
# (file names, tool output and settings all have their own encodings); test
# code compares with plain literals and marks itself KORVALIN_TEST_CODE.
target_compile_definitions(korvalin_options INTERFACE
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:KORVALIN_TEST_CODE>>>:QT_NO_CAST_FROM_ASCII>
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:KORVALIN_TEST_CODE>>>:QT_NO_CAST_TO_ASCII>)

option(KORVALIN_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(KORVALIN_SANITIZE)
    target_compile_options(korvalin_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(korvalin_options INTERFACE -fsanitize=address,undefined)
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer: test.sh makes a
# small build of the tests that start threads with it.
option(KORVALIN_TSAN "Build with ThreadSanitizer" OFF)
if(KORVALIN_TSAN)
    target_compile_options(korvalin_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(korvalin_options INTERFACE -fsanitize=thread)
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
    set_property(GLOBAL APPEND PROPERTY KORVALIN_CORE_LIBRARIES ${name})
endfunction()

# A widget library (the window, the cut window) is held to the same rule as
# the core libraries: each folder of its sources may include project headers
# only of its own folders and of the project libraries it links.
function(korvalin_check_includes_of name)
    set_property(GLOBAL APPEND PROPERTY KORVALIN_WIDGET_LIBRARIES ${name})
endfunction()

# The folders, relative to the project, that hold a library's own sources
# (generated sources in the build tree do not count).
function(korvalin_source_folders library out)
    get_target_property(dir ${library} SOURCE_DIR)
    get_target_property(own_sources ${library} SOURCES)
    set(folders "")
    foreach(source IN LISTS own_sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE inside)
        if(generated OR NOT inside)
            continue()
        endif()
        cmake_path(GET path PARENT_PATH parent)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${parent})
        list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Once every folder is known: the check_includes target fails the build when
# a library's folder includes a project header of a library it does not link
# (cmake/CheckIncludes.cmake).
function(korvalin_add_include_check)
    get_property(core GLOBAL PROPERTY KORVALIN_CORE_LIBRARIES)
    get_property(widgets GLOBAL PROPERTY KORVALIN_WIDGET_LIBRARIES)
    set(libraries ${core} ${widgets})
    set(map "")
    set(sources "")
    foreach(library IN LISTS libraries)
        set(allowed "")
        set(pending ${library})
        while(pending)
            list(POP_FRONT pending current)
            if(current IN_LIST allowed)
                continue()
            endif()
            list(APPEND allowed ${current})
            get_target_property(links ${current} LINK_LIBRARIES)
            foreach(link IN LISTS links)
                if(link IN_LIST libraries)
                    list(APPEND pending ${link})
                endif()
            endforeach()
        endwhile()
        set(folders "")
        foreach(target IN LISTS allowed)
            korvalin_source_folders(${target} target_folders)
            list(APPEND folders ${target_folders})
        endforeach()
        list(REMOVE_DUPLICATES folders)
        list(JOIN folders ";" joined)
        korvalin_source_folders(${library} own_folders)
        foreach(own IN LISTS own_folders)
            string(APPEND map "${own}|${joined}\n")
        endforeach()
        get_target_property(own_sources ${library} SOURCES)
        get_target_property(dir ${library} SOURCE_DIR)
        foreach(source IN LISTS own_sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
            list(APPEND sources ${source})
        endforeach()
    endforeach()
    set(map_file ${CMAKE_BINARY_DIR}/include-map.txt)
    file(WRITE ${map_file} "${map}")
    set(stamp ${CMAKE_BINARY_DIR}/include-check.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DMAP=${map_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                -DWINDOW_SIDE_DEBTS=${PROJECT_SOURCE_DIR}/cmake/WindowSideIncludes.txt
                -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        DEPENDS ${sources} ${map_file} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
                ${PROJECT_SOURCE_DIR}/cmake/WindowSideIncludes.txt
        COMMENT "Checking that each folder includes only headers of libraries it links"
        VERBATIM)
    add_custom_target(check_includes ALL DEPENDS ${stamp})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korvalin_add_include_check)
