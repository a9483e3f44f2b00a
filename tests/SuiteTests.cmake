# Run by CTest before it runs the tests: one entry per GoogleTest suite of a test executable, the suite's
# cases run in one process through its filter. Starting a process costs more than most test cases, so a
# suite's cases share one. The list is made again only when the executable is newer than it.
#
# Set by the including file: SUITE_EXE, SUITE_PREFIX, SUITE_LIST_FILE, SUITE_WORK_DIR.
if(NOT EXISTS "${SUITE_EXE}")
    add_test([=[${SUITE_PREFIX}NOT_BUILT]=] [=[${SUITE_EXE}]=])
    return()
endif()
if(NOT EXISTS "${SUITE_LIST_FILE}" OR "${SUITE_EXE}" IS_NEWER_THAN "${SUITE_LIST_FILE}")
    execute_process(COMMAND "${SUITE_EXE}" --gtest_list_tests
        WORKING_DIRECTORY "${SUITE_WORK_DIR}"
        OUTPUT_VARIABLE _listed ERROR_VARIABLE _listing_errors RESULT_VARIABLE _listing_status TIMEOUT 60)
    if(NOT _listing_status EQUAL 0)
        message(FATAL_ERROR "${SUITE_EXE} could not list its tests (${_listing_status}):\n${_listing_errors}")
    endif()
    string(REPLACE "\n" ";" _lines "${_listed}")
    set(_entries "")
    foreach(_line IN LISTS _lines)
        # A suite line is unindented and ends its name with a dot (typed suites add "  # TypeParam = ...").
        if(_line MATCHES "^([^ ]+)\\.( .*)?$")
            set(_name "${SUITE_PREFIX}${CMAKE_MATCH_1}")
            string(APPEND _entries
                "add_test([=[${_name}]=] [=[${SUITE_EXE}]=] [=[--gtest_filter=${CMAKE_MATCH_1}.*]=])\n"
                "set_tests_properties([=[${_name}]=] PROPERTIES TIMEOUT 600 WORKING_DIRECTORY [=[${SUITE_WORK_DIR}]=]"
                " ENVIRONMENT [=[QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8]=])\n")
        endif()
    endforeach()
    file(WRITE "${SUITE_LIST_FILE}" "${_entries}")
endif()
include("${SUITE_LIST_FILE}")
