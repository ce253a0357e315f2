# The embedded resource table: the Ionicons glyphs of icon-glyphs.txt, fetched from npm at build
# time, and the window icon, brotli-packed by tools/resource-packer into a source of aurelo_ui.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET GLOBAL libbrotlidec)
# Qt Svg draws the glyphs.
target_link_libraries(aurelo_ui PUBLIC PkgConfig::BROTLIDEC Qt6::Svg)

# Only needed while the tarball is not in the build folder yet.
find_program(AURELO_NPM npm)
set(ionicons_version 8.1.1)
# dist.integrity of ionicons@8.1.1 on the npm registry, as hex.
string(CONCAT ionicons_sha512
    "5498db6638f2cc5988d0c02d954291a6b2e90f831b19bc1c8a393669dbaefdad"
    "e38468654940bfb50db0337a74fd2178e3fa0315d9746dd64cc9adeb6719e8ca")
set(ionicons_tarball ${CMAKE_BINARY_DIR}/_deps/ionicons-${ionicons_version}.tgz)

set(glyph_list ${CMAKE_CURRENT_LIST_DIR}/icon-glyphs.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${glyph_list})
file(STRINGS ${glyph_list} glyphs REGEX "^[a-z0-9-]+$")

set(svg_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(svgs "")
set(packer_inputs "")
foreach(glyph IN LISTS glyphs)
    list(APPEND svgs ${svg_dir}/${glyph}.svg)
    list(APPEND packer_inputs /icons/${glyph}.svg ${svg_dir}/${glyph}.svg)
endforeach()
list(JOIN glyphs "," glyph_arg)

# The window icon, drawn at build time by the same code that draws the installed icons.
set(window_icon ${CMAKE_CURRENT_BINARY_DIR}/window-icon.rgba)
add_custom_command(
    OUTPUT ${window_icon}
    COMMAND aurelo-icon-render 32 ${window_icon}
    DEPENDS aurelo-icon-render
    COMMENT "Drawing the window icon"
    VERBATIM)
list(APPEND packer_inputs /icons/window.rgba ${window_icon})

add_custom_command(
    OUTPUT ${svgs}
    COMMAND ${CMAKE_COMMAND} -DNPM=${AURELO_NPM} -DVERSION=${ionicons_version}
        -DSHA512=${ionicons_sha512} -DTARBALL=${ionicons_tarball} -DGLYPHS=${glyph_arg}
        -DSVG_DIR=${svg_dir} -P ${CMAKE_CURRENT_LIST_DIR}/FetchIonicons.cmake
    DEPENDS ${glyph_list} ${CMAKE_CURRENT_LIST_DIR}/FetchIonicons.cmake
    COMMENT "Fetching Ionicons ${ionicons_version} glyphs"
    VERBATIM)

set(packed_source ${CMAKE_CURRENT_BINARY_DIR}/PackedResources.cpp)
add_custom_command(
    OUTPUT ${packed_source}
    COMMAND aurelo-resource-packer -o ${packed_source} --include ui/app/resources/PackedResource.h
        ${packer_inputs}
    DEPENDS aurelo-resource-packer ${svgs} ${window_icon}
    COMMENT "Packing the embedded resources"
    VERBATIM)
add_custom_target(aurelo_packed_resources DEPENDS ${packed_source})
add_dependencies(aurelo_ui aurelo_packed_resources)
set_source_files_properties(${packed_source} PROPERTIES GENERATED TRUE SKIP_AUTOGEN TRUE)
target_sources(aurelo_ui PRIVATE ${packed_source})
