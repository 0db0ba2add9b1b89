# CMake 3.25's FindwxWidgets has no imported targets: wrap its variables into
# INTERFACE targets so that each layer links exactly the wx libraries it may use.
function(flarewick_wx_target name)
    add_library(${name} INTERFACE)
    target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS})
    target_compile_options(${name} INTERFACE ${wxWidgets_CXX_FLAGS})
    target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

function(flarewick_find_wx)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
    flarewick_wx_target(wx_base)
    # find_package appends to its result variables; start the GUI flavour afresh.
    unset(wxWidgets_LIBRARIES)
    unset(wxWidgets_LIBRARIES CACHE)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
    flarewick_wx_target(wx_gui)
endfunction()

# Our own code: warnings are errors.
function(flarewick_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# The layers that may use wx base only: a GUI header included there fails to compile, not
# only to link. Private, so that the GUI layers above them keep the toolkit whole.
function(flarewick_base_only target)
    target_compile_definitions(${target} PRIVATE wxUSE_GUI=0)
endfunction()
