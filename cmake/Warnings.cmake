# One set of warning flags for every target of the project: link brosk_warnings PRIVATE.
# Third-party headers (Qt, GoogleTest, Google Benchmark) come in as SYSTEM includes, so they stay quiet.
if("$ENV{CI}" STREQUAL "true")
    set(_brosk_werror_default ON)
else()
    set(_brosk_werror_default OFF)
endif()
option(BROSK_WERROR "Treat warnings as errors (on by default when CI=true)" ${_brosk_werror_default})

add_library(brosk_warnings INTERFACE)
target_compile_options(brosk_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<BOOL:${BROSK_WERROR}>:-Werror>)
