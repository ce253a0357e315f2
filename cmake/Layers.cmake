# The folders of src/ are layers, each one static library: base, storage, then journal, insights,
# cloud and desktop, then ui, then the program. A layer links only the layers below it, and its
# build step fails when one of its sources includes a header from a layer that is not below it.
set(AURELO_LAYERS base storage journal insights cloud desktop ui program)

# Links `target`, the library of the layer in the current folder, to the layers in BELOW (and so
# to everything they stand on), and hangs the include check on it.
function(aurelo_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BELOW;ALLOW")
    get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(NOT layer IN_LIST AURELO_LAYERS)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is not a layer of src/")
    endif()
    set(reachable "")
    foreach(below IN LISTS arg_BELOW)
        get_property(known GLOBAL PROPERTY AURELO_REACHES_${below} SET)
        if(NOT known)
            message(FATAL_ERROR "layer ${layer} stands on ${below}, which is not built before it")
        endif()
        get_property(deeper GLOBAL PROPERTY AURELO_REACHES_${below})
        list(APPEND reachable ${below} ${deeper})
        target_link_libraries(${target} PUBLIC aurelo_${below})
    endforeach()
    list(REMOVE_DUPLICATES reachable)
    set_property(GLOBAL PROPERTY AURELO_REACHES_${layer} "${reachable}")

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layer-check.stamp)
    list(JOIN reachable "," reachable_arg)
    list(JOIN AURELO_LAYERS "," layers_arg)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DFOLDER=${CMAKE_CURRENT_SOURCE_DIR}
            -DREACHABLE=${reachable_arg} -DLAYERS=${layers_arg} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayer.cmake
        DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayer.cmake
        COMMENT "Checking that ${layer} includes only the layers below it"
        VERBATIM)
    add_custom_target(${target}_layer_check DEPENDS ${stamp})
    add_dependencies(${target} ${target}_layer_check)
endfunction()
