# The layers of the program as libraries. Each library sees only its own
# folders and the folders of the libraries it links: its public include path
# is a directory of its own in the build tree holding links to its folders,
# so an include of a layer above it is not found and the build fails. A
# second check (checklayer.cmake) reads the include lines, which also catches
# Qt modules a layer must not use and paths that climb out of a folder.

set(ZELVO_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# zelvo_expose(<target> <INTERFACE|PUBLIC> <folder>...): <target>'s users and
# sources find "<folder>/x.h" for the given source folders, nothing else.
function(zelvo_expose target scope)
    set(root ${ZELVO_INCLUDE_ROOT}/${target})
    foreach(folder ${ARGN})
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# zelvo_layer(<target> FOLDERS <folder>... SOURCES <file>... LINK <target>...
#             MAY_INCLUDE <folder>... QT <module>... OUTSIDE <library>...)
# A layer library over files of the calling folder. Without sources it is an
# interface library that a later change fills by listing files. MAY_INCLUDE
# names the folders whose headers the sources may include (their own
# included), QT the Qt modules they may use and OUTSIDE the outside libraries
# (checklayer.cmake names them) whose headers they may include.
function(zelvo_layer target)
    cmake_parse_arguments(L "" "" "FOLDERS;SOURCES;LINK;MAY_INCLUDE;QT;OUTSIDE" ${ARGN})
    if(L_SOURCES)
        add_library(${target} STATIC ${L_SOURCES})
        set(scope PUBLIC)
        list(TRANSFORM L_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        zelvo_check_includes(${target} "${L_SOURCES}" "${L_FOLDERS};${L_MAY_INCLUDE}" "${L_QT}"
                             "${L_OUTSIDE}")
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    zelvo_expose(${target} ${scope} ${L_FOLDERS})
    foreach(module ${L_QT})
        list(APPEND L_LINK Qt6::${module})
    endforeach()
    target_link_libraries(${target} ${scope} ${L_LINK})
endfunction()

# Runs the include check before <target> is archived, so a file that reaches
# into a layer above fails the build even where the compiler would find it.
function(zelvo_check_includes target files folders modules outside)
    string(REPLACE ";" "," files_arg "${files}")
    string(REPLACE ";" "," folders_arg "${folders}")
    string(REPLACE ";" "," modules_arg "${modules}")
    string(REPLACE ";" "," outside_arg "${outside}")
    add_custom_command(TARGET ${target} PRE_LINK
        COMMAND ${CMAKE_COMMAND} -DFILES=${files_arg} -DFOLDERS=${folders_arg}
                -DMODULES=${modules_arg} -DOUTSIDE=${outside_arg} -DLAYER=${target}
                -P ${CMAKE_SOURCE_DIR}/cmake/checklayer.cmake
        VERBATIM)
endfunction()
