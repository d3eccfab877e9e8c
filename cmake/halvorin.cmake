# halvorin_runtime_library(<name> SOURCES ... [LIBS ...])
# A shared runtime layer loaded once per process: the host and every module
# library link the same copy, so process-wide state (query handles, test
# responders) is shared between them.
function(halvorin_runtime_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME halvorin_${name})
endfunction()
