# Build time. Each target compiles its sources in batches (unity build): the Qt and standard headers are parsed
# once per batch instead of once per file. Two files of one target therefore must not define the same name at
# file scope (an anonymous-namespace helper, a static function, a constant); the compiler then reports a
# redefinition inside build/**/unity_*.cxx: rename one of them. -DBROSK_UNITY_BUILD=OFF compiles file by file.
option(BROSK_UNITY_BUILD "Compile each target's sources in batches" ON)
set(BROSK_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch (0: one batch per target)")
set(CMAKE_UNITY_BUILD ${BROSK_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${BROSK_UNITY_BATCH_SIZE})
# GCC takes a source file included into a batch for a header, and so warns about every test fixture that lives
# in an anonymous namespace; a batch is compiled once, so nothing is defined twice.
if(BROSK_UNITY_BUILD)
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# The optimised build with debug information (the one `make` configures) keeps line tables only: backtraces
# still name the function, file and line, and the precompiled headers, objects and links are much smaller.
# -DBROSK_FULL_DEBUG_INFO=ON (or the Debug build type) keeps the variables for a debugger.
option(BROSK_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT BROSK_FULL_DEBUG_INFO)
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# Link with lld where it is installed: it links the test programs several times faster than the default ld.
option(BROSK_LLD "Link with lld when it is installed" ON)
if(BROSK_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld BROSK_HAVE_LLD)
    if(BROSK_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
