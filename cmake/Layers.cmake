# The folders of src/ are layers, each one static library: base, storage, then journal, insights,
# cloud and desktop, then ui, then the program. A layer links only the layers below it, and its
# build step fails when one of its sources includes a header from a layer that is not below it.
set(AURELO_LAYERS base storage journal insights cloud desktop ui program)
# The service's parts, in service/src, the same way: its base and storage, the HTTP plumbing, one
# folder per feature, and the routes and main() on top.
set(AURELO_SERVICE_LAYERS base storage http accounts sync companion insights bottles moderation
    service)

# Links `target`, the library of the layer in the current folder, to the layers in BELOW (and so
# to everything they stand on), and hangs the include check on it. `OF service` takes the layer
# from the service's list, whose libraries are named aurelo_service_<layer>.
function(aurelo_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "OF" "BELOW;ALLOW")
    get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(arg_OF STREQUAL "service")
        set(layers ${AURELO_SERVICE_LAYERS})
        set(prefix aurelo_service_)
        set(reaches AURELO_SERVICE_REACHES_)
    elseif(NOT arg_OF)
        set(layers ${AURELO_LAYERS})
        set(prefix aurelo_)
        set(reaches AURELO_REACHES_)
    else()
        message(FATAL_ERROR "aurelo_layer knows no layers of ${arg_OF}")
    endif()
    if(NOT layer IN_LIST layers)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is not a layer of ${arg_OF} src/")
    endif()
    set(reachable "")
    foreach(below IN LISTS arg_BELOW)
        get_property(known GLOBAL PROPERTY ${reaches}${below} SET)
        if(NOT known)
            message(FATAL_ERROR "layer ${layer} stands on ${below}, which is not built before it")
        endif()
        get_property(deeper GLOBAL PROPERTY ${reaches}${below})
        list(APPEND reachable ${below} ${deeper})
        target_link_libraries(${target} PUBLIC ${prefix}${below})
    endforeach()
    list(REMOVE_DUPLICATES reachable)
    set_property(GLOBAL PROPERTY ${reaches}${layer} "${reachable}")

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layer-check.stamp)
    list(JOIN reachable "," reachable_arg)
    list(JOIN layers "," layers_arg)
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
