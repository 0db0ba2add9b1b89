# The hardening Debian builds its packages with (dpkg-buildflags, plus bindnow): a stack
# protector, libc calls checked for overflows, a read-only GOT bound at start, and a
# position-independent program. Included by the top CMakeLists.txt before the targets
# for Linux builds.

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# The checked calls need the optimizer (glibc warns without it, and warnings are errors);
# the sanitizers check those calls themselves. A level given by the packager is kept.
if(NOT FLAREWICK_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
