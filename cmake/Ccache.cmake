# ccache, when installed, wraps every compile. Paths below the source folder are hashed relative to it and
# the build folder is left out of the hash, so worktrees and clean clones share one cache. The precompiled
# headers need the two sloppiness settings, or ccache would refuse every file that uses them.
find_program(CCACHE_PROGRAM ccache)
option(BROSK_CCACHE "Compile through ccache when it is installed" ON)
if(CCACHE_PROGRAM AND BROSK_CCACHE)
    if(DEFINED ENV{CCACHE_BASEDIR})
        set(_brosk_ccache_basedir "$ENV{CCACHE_BASEDIR}")
    else()
        set(_brosk_ccache_basedir "${CMAKE_SOURCE_DIR}")
    endif()
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${_brosk_ccache_basedir} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
endif()
