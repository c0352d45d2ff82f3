# ov_subsystem(<name> [DEPS <targets...>])
# Builds src/<name> as the static library ov_<name> from every *.cpp in the folder except
# *_test.cpp and main.cpp, and, when tests exist, the test binary <name>_tests from the
# *_test.cpp files. Folders own their files, so new files need no change here.
function(ov_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    list(FILTER sources EXCLUDE REGEX "(_test|/main)\\.cpp$")
    if(sources)
        add_library(ov_${name} STATIC ${sources})
        target_include_directories(ov_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(ov_${name} PUBLIC ${ARG_DEPS})
    else()
        add_library(ov_${name} INTERFACE)
        target_include_directories(ov_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(ov_${name} INTERFACE ${ARG_DEPS})
    endif()
    if(tests)
        add_executable(${name}_tests ${tests})
        target_link_libraries(${name}_tests PRIVATE ov_${name} ${ARG_TEST_DEPS}
                              GTest::gtest GTest::gtest_main Threads::Threads)
        gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                             DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
