# vromtune_module(NAME DIR [DEPS ...]): a static library of every .cpp below src/DIR.
# Each subsystem folder is its own library, so that a broken file in one folder does
# not stop the others from building.
function(vromtune_module name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${name} PUBLIC ${ARGN})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# vromtune_test(NAME DIR [DEPS ...]): one GoogleTest program of every .cpp below tests/DIR,
# its cases registered with CTest one by one.
function(vromtune_test name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${ARGN} vromtune_testsupport GTest::gmock GTest::gtest_main)
    # One environment setting at most: the test discovery cannot pass a list of them.
    if(DEFINED VROMTUNE_TEST_ENVIRONMENT_${name})
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            PROPERTIES ENVIRONMENT "${VROMTUNE_TEST_ENVIRONMENT_${name}}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    endif()
endfunction()
