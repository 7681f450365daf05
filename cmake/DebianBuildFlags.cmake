# SPDX-License-Identifier: GPL-3.0-or-later
# The flags Debian builds its packages with (dpkg-buildflags, with every
# hardening feature on: fortify, the stack protector, relro and bind-now),
# for the plain build that `make package` packs. The sanitizer and fuzz
# builds keep their own flags: fortify and the sanitizers get in each
# other's way. The file prefix map is left out, so the objects of every
# checkout stay alike for ccache.
option(RUFWACHT_DEBIAN_FLAGS "Build with the flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT RUFWACHT_DEBIAN_FLAGS OR RUFWACHT_SANITIZE OR RUFWACHT_FUZZ OR NOT DPKG_BUILDFLAGS)
    return()
endif()

function(rufwacht_debian_flags kind out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-f(file|debug|macro)-prefix-map=")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

rufwacht_debian_flags(CPPFLAGS cppflags)
rufwacht_debian_flags(CFLAGS cflags)
rufwacht_debian_flags(CXXFLAGS cxxflags)
rufwacht_debian_flags(LDFLAGS ldflags)
add_compile_options(${cppflags} "$<$<COMPILE_LANGUAGE:C>:${cflags}>"
                    "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>")
add_link_options(${ldflags})
