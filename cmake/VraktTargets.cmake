# Each layer or module folder becomes one static library of everything it holds. Sources are found
# by glob so that adding a class is adding its file pair.

function (vrakt_add_layer name folder)
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    # A sub-folder that is a layer of its own is not part of this one.
    foreach (excluded IN LISTS ARGN)
        if (excluded MATCHES "^EXCLUDE:(.*)$")
            list (FILTER sources EXCLUDE REGEX "/${folder}/${CMAKE_MATCH_1}/")
        endif()
    endforeach()
    set (deps ${ARGN})
    list (FILTER deps EXCLUDE REGEX "^EXCLUDE:")

    set (cpp ${sources})
    list (FILTER cpp INCLUDE REGEX "\\.cpp$")
    if (cpp)
        add_library (${name} STATIC ${sources})
        target_link_libraries (${name} PUBLIC vrakt_juce ${deps})
        target_include_directories (${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_compile_options (${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    else()
        add_library (${name} INTERFACE)
        target_link_libraries (${name} INTERFACE vrakt_juce ${deps})
        target_include_directories (${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    endif()
endfunction()

# One test program per folder of tests/, linking the layer it checks and the shared test support;
# EXCLUDE:<sub-folder> leaves out the tests of a target of its own, as for a layer.
function (vrakt_add_test_program name folder)
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
    foreach (excluded IN LISTS ARGN)
        if (excluded MATCHES "^EXCLUDE:(.*)$")
            list (FILTER sources EXCLUDE REGEX "/${folder}/${CMAKE_MATCH_1}/")
        endif()
    endforeach()
    list (FILTER ARGN EXCLUDE REGEX "^EXCLUDE:")
    set (cpp ${sources})
    list (FILTER cpp INCLUDE REGEX "\\.cpp$")
    if (NOT cpp)
        return()
    endif()
    add_executable (${name} ${sources})
    target_link_libraries (${name} PRIVATE vrakt_testsupport ${ARGN})
    target_compile_options (${name} PRIVATE -Wall -Wno-unused-parameter)
    add_test (NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties (${name} PROPERTIES
        ENVIRONMENT "VRAKT_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data"
        TIMEOUT 900)
endfunction()
