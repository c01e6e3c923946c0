# Run as a script (cmake -P) by the check_includes target: every folder of a
# checked library (each core library, and the widget libraries) may include
# project headers only of its library's own folders and of the project
# libraries it links (directly or through them). MAP names one line per
# folder: "folder|allowed folder;allowed folder;...".
#
# Besides, no file of a core folder (analysis/, encoder/, jobs/, list/,
# download/, audio/ and their sub-folders) includes the window's side: the
# panel model, the window's session or the panel's rules. The files that
# still do are listed in WINDOW_SIDE_DEBTS; a listed file that no longer
# needs its line fails the check too, so the list only shrinks.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${MAP}" rows)
set(failures "")
set(window_side_regex "^state/(PanelModel\\.h|PanelControls\\.def|WindowSession\\.h|rules/.*)$")
set(core_regex "^(analysis|encoder|jobs|list|download|audio)(/|$)")
set(debts "")
if(WINDOW_SIDE_DEBTS)
    file(STRINGS "${WINDOW_SIDE_DEBTS}" debts REGEX "^[^#]")
endif()
set(debts_used "")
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
            file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
            if(NOT headerFolder IN_LIST allowed)
                string(APPEND failures "  ${shown}: ${header} (its library does not link ${headerFolder}/)\n")
            endif()
            if(folder MATCHES "${core_regex}" AND header MATCHES "${window_side_regex}")
                if(shown IN_LIST debts)
                    list(APPEND debts_used "${shown}")
                else()
                    string(APPEND failures "  ${shown}: ${header} (the window's side stays out of core folders)\n")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()
foreach(debt IN LISTS debts)
    if(NOT debt IN_LIST debts_used)
        string(APPEND failures "  ${debt}: includes no window-side header any more; take it off the list\n")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "Headers of libraries not linked:\n${failures}")
endif()
file(TOUCH "${STAMP}")
