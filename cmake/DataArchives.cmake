# Zips each data/<name>/ folder into Resources/<name>.zip beside the executable. The Ref archive is
# made from the generator's realistic profile at build time; no reference data is kept in data/.
set(BROSK_RESOURCES_DIR ${CMAKE_BINARY_DIR}/Resources)
set(BROSK_ARCHIVES Help-Mac Images Templates)
set(BROSK_ARCHIVE_TARGETS)
foreach(name ${BROSK_ARCHIVES})
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/${name}/*)
    add_custom_command(
        OUTPUT ${BROSK_RESOURCES_DIR}/${name}.zip
        COMMAND ${CMAKE_COMMAND} -E make_directory ${BROSK_RESOURCES_DIR}
        COMMAND ${CMAKE_COMMAND} -E remove -f ${BROSK_RESOURCES_DIR}/${name}.zip
        COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_SOURCE_DIR}/data/${name}
                ${CMAKE_COMMAND} -E tar cf ${BROSK_RESOURCES_DIR}/${name}.zip --format=zip .
        DEPENDS ${_files}
        COMMENT "Packing data archive ${name}.zip"
        VERBATIM)
    list(APPEND BROSK_ARCHIVE_TARGETS ${BROSK_RESOURCES_DIR}/${name}.zip)
endforeach()

# Reference data: refgen (tools/refgen) writes the Ref folder; its manifest stays outside the archive.
set(BROSK_REFGEN_DIR ${CMAKE_BINARY_DIR}/refgen/realistic)
add_custom_command(
    OUTPUT ${BROSK_RESOURCES_DIR}/Ref.zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${BROSK_REFGEN_DIR}
    COMMAND refgen --profile realistic --out ${BROSK_REFGEN_DIR}/Ref --manifest ${BROSK_REFGEN_DIR}/manifest.json
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BROSK_RESOURCES_DIR}
    COMMAND ${CMAKE_COMMAND} -E remove -f ${BROSK_RESOURCES_DIR}/Ref.zip
    COMMAND ${CMAKE_COMMAND} -E chdir ${BROSK_REFGEN_DIR}/Ref
            ${CMAKE_COMMAND} -E tar cf ${BROSK_RESOURCES_DIR}/Ref.zip --format=zip .
    DEPENDS refgen
    COMMENT "Generating the reference data and packing Ref.zip"
    VERBATIM)
list(APPEND BROSK_ARCHIVE_TARGETS ${BROSK_RESOURCES_DIR}/Ref.zip)

add_custom_target(brosk_archives ALL DEPENDS ${BROSK_ARCHIVE_TARGETS})
add_dependencies(brosk brosk_archives)
