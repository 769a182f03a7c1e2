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

# vromtune_test(NAME DIR [DEPS ...] [RESOURCE_LOCK LOCK] [TIMEOUT SECONDS]): one GoogleTest
# program of every .cpp below tests/DIR, its cases registered with CTest one by one. Cases of
# programs that name the same lock never run at the same time (the programs that open a window
# share one, so that a parallel ctest draws one window at a time); other tests still run beside
# them. TIMEOUT replaces ctest's default time limit for each case: a case that takes minutes of
# processor time takes many times that on a busy machine, and only a hang should stop it.
function(vromtune_test name dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "RESOURCE_LOCK;TIMEOUT" "")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} vromtune_testsupport
        GTest::gmock GTest::gtest_main)
    # One environment setting at most: the test discovery cannot pass a list of them.
    set(properties)
    if(DEFINED VROMTUNE_TEST_ENVIRONMENT_${name})
        list(APPEND properties ENVIRONMENT "${VROMTUNE_TEST_ENVIRONMENT_${name}}")
    endif()
    if(arg_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
    endif()
    if(arg_TIMEOUT)
        list(APPEND properties TIMEOUT "${arg_TIMEOUT}")
    endif()
    if(properties)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    endif()
endfunction()
