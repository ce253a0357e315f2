# cmake -DNPM= -DVERSION= -DSHA512= -DTARBALL= -DGLYPHS=a,b,c -DSVG_DIR= -P FetchIonicons.cmake
#
# Packs the npm tarball once (a present one is reused), refuses it unless its sha512 is the
# pinned one, and copies out only the glyphs asked for.
if(NOT EXISTS "${TARBALL}")
    if(NOT NPM)
        message(FATAL_ERROR "npm is needed to fetch ionicons@${VERSION} into ${TARBALL}")
    endif()
    get_filename_component(folder "${TARBALL}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(
        COMMAND "${NPM}" pack "ionicons@${VERSION}" --pack-destination "${folder}" --silent
        WORKING_DIRECTORY "${folder}"
        RESULT_VARIABLE failed)
    if(failed OR NOT EXISTS "${TARBALL}")
        message(FATAL_ERROR "npm pack ionicons@${VERSION} failed")
    endif()
endif()

file(SHA512 "${TARBALL}" actual)
if(NOT actual STREQUAL SHA512)
    file(REMOVE "${TARBALL}")
    message(FATAL_ERROR "${TARBALL} has sha512 ${actual}, not the pinned ${SHA512}; removed it")
endif()

string(REPLACE "," ";" glyphs "${GLYPHS}")
set(members "")
foreach(glyph IN LISTS glyphs)
    list(APPEND members "package/dist/svg/${glyph}.svg")
endforeach()
set(scratch "${SVG_DIR}.unpack")
file(REMOVE_RECURSE "${scratch}")
file(ARCHIVE_EXTRACT INPUT "${TARBALL}" DESTINATION "${scratch}" PATTERNS ${members})
file(MAKE_DIRECTORY "${SVG_DIR}")
foreach(glyph IN LISTS glyphs)
    set(svg "${scratch}/package/dist/svg/${glyph}.svg")
    if(NOT EXISTS "${svg}")
        message(FATAL_ERROR "ionicons ${VERSION} has no glyph \"${glyph}\"")
    endif()
    file(COPY_FILE "${svg}" "${SVG_DIR}/${glyph}.svg" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${scratch}")
