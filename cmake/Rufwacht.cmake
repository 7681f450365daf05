# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by the folders' CMakeLists: test programs that run in a
# world of their own, fuzz targets and their corpus replay.

set(RUFWACHT_TEST_WORLD ${PROJECT_SOURCE_DIR}/scripts/test-world)

# rufwacht_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest program, registered with CTest and run through test-world
# (own session bus, isdnsim socket, runtime directory and RUFWACHT_HOME).
# A folder may set RUFWACHT_TEST_WRAPPER to a command that runs the test
# inside the world (scripts/shm-world: a /dev/shm of its own).
function(rufwacht_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                          Threads::Threads)
    add_test(NAME ${name} COMMAND ${RUFWACHT_TEST_WORLD} ${RUFWACHT_TEST_WRAPPER} $<TARGET_FILE:${name}>)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
                         ENVIRONMENT "RUFWACHT_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};RUFWACHT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE ";" "," libs "${T_LIBS}")
    set_property(GLOBAL APPEND PROPERTY RUFWACHT_TEST_LINKS "${folder}|${libs}")
endfunction()

# rufwacht_write_test_links(FILE)
# Writes, for each folder with tests, the folders of the libraries of this
# tree that its tests link ("folder: linked folders"): what
# scripts/check-includes lets a test include. Called once all folders are
# added.
function(rufwacht_write_test_links file)
    get_property(entries GLOBAL PROPERTY RUFWACHT_TEST_LINKS)
    set(text "")
    foreach(entry ${entries})
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 folder)
        list(LENGTH parts n)
        set(linked "")
        if(n GREATER 1)
            list(GET parts 1 libs)
            string(REPLACE "," ";" libs "${libs}")
            foreach(lib ${libs})
                if(TARGET ${lib})
                    get_target_property(imported ${lib} IMPORTED)
                    if(NOT imported)
                        get_target_property(dir ${lib} SOURCE_DIR)
                        file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
                        list(APPEND linked ${dir})
                    endif()
                endif()
            endforeach()
        endif()
        list(JOIN linked " " linked)
        string(APPEND text "${folder}: ${linked}\n")
    endforeach()
    file(WRITE ${file} "${text}")
endfunction()

# rufwacht_script_test(NAME COMMAND cmd... )
# A test that is a command (a shell script driving the real programs).
function(rufwacht_script_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${RUFWACHT_TEST_WORLD} ${T_COMMAND})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
                         ENVIRONMENT "RUFWACHT_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};RUFWACHT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# rufwacht_fuzzer(NAME SOURCES src... LIBS lib... CORPUS dir)
# A libFuzzer target (clang builds with RUFWACHT_FUZZ only). CTest replays
# its seed corpus once under the sanitizers; `make fuzz` runs it for a while.
function(rufwacht_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT RUFWACHT_FUZZ)
        return()
    endif()
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    add_test(NAME ${name}_corpus
             COMMAND ${RUFWACHT_TEST_WORLD} $<TARGET_FILE:${name}> -runs=0 ${F_CORPUS})
    set_property(GLOBAL APPEND PROPERTY RUFWACHT_FUZZERS "${name}|${F_CORPUS}")
endfunction()

# rufwacht_folder_library(NAME LIBS lib... [SOURCES generated...])
# The folder's library from every .cpp in it that is not a test, a fuzz
# target, a benchmark, a program's main (*_main.cpp) or a driver library's
# entry points (*_dll.cpp, built as a library of their own), and from the
# generated SOURCES; an interface library while the folder has only
# headers. Sources include each other by path from the project root
# ("capi/capi_coding.h").
function(rufwacht_folder_library name)
    cmake_parse_arguments(L "" "" "LIBS;SOURCES" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_bench|_main|_dll)\\.cpp$")
    list(APPEND srcs ${L_SOURCES})
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${L_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${L_LIBS})
    endif()
endfunction()

# rufwacht_folder_tests(NAME LIBS lib...)
# One test program from every *_test.cpp of the folder. A *_isdnsim_test.cpp
# drives the real driver libraries against a running isdnsim: each such file
# is a test program of its own (named after the file, so that no other
# driver is linked in beside the real one), built after isdnsim and the
# drivers (see the top-level CMakeLists).
function(rufwacht_folder_tests name)
    cmake_parse_arguments(L "" "TIMEOUT" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    set(line_tests ${tests})
    list(FILTER tests EXCLUDE REGEX "_isdnsim_test\\.cpp$")
    list(FILTER line_tests INCLUDE REGEX "_isdnsim_test\\.cpp$")
    if(tests)
        rufwacht_test(${name} SOURCES ${tests} LIBS ${L_LIBS} TIMEOUT ${L_TIMEOUT})
    endif()
    foreach(src ${line_tests})
        get_filename_component(line_test ${src} NAME_WE)
        rufwacht_test(${line_test} SOURCES ${src} LIBS ${L_LIBS} TIMEOUT ${L_TIMEOUT})
        set_property(GLOBAL APPEND PROPERTY RUFWACHT_LINE_TESTS ${line_test})
    endforeach()
endfunction()
