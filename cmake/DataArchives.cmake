# Zips each data/<name>/ folder into Resources/<name>.zip beside the executable.
# The reference data comes from the generator when it is built; data/Ref only seeds what it lacks.
set(BROSK_RESOURCES_DIR ${CMAKE_BINARY_DIR}/Resources)
set(BROSK_ARCHIVES Help-Mac Images Ref Templates)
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
add_custom_target(brosk_archives ALL DEPENDS ${BROSK_ARCHIVE_TARGETS})
add_dependencies(brosk brosk_archives)
