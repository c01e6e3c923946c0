# Run as a script (cmake -P) by the check_includes target: every folder of a
# checked library (each core library, and the widget libraries) may include
# project headers only of its library's own folders and of the project
# libraries it links (directly or through them). MAP names one line per
# folder: "folder|allowed folder;allowed folder;...".
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${MAP}" rows)
set(failures "")
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" parts "${row}")
    list(GET parts 0 folder)
    list(SUBLIST parts 1 -1 allowed)
    file(GLOB files "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^#include \"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
            get_filename_component(headerFolder "${header}" DIRECTORY)
            if(NOT headerFolder IN_LIST allowed)
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
                string(APPEND failures "  ${shown}: ${header} (its library does not link ${headerFolder}/)\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "Headers of libraries not linked:\n${failures}")
endif()
file(TOUCH "${STAMP}")
