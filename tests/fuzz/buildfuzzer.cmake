# Configures and builds the libFuzzer tree: cmake -DSOURCE=... -DBINARY=... -DCXX=... -P buildfuzzer.cmake
foreach(var SOURCE BINARY CXX)
    if(NOT ${var})
        message(FATAL_ERROR "buildfuzzer.cmake needs -D${var}=...")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_CXX_COMPILER=${CXX}
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} COMMAND_ERROR_IS_FATAL ANY)
foreach(scratch scratch scratch-paste scratch-analysis)
    file(REMOVE_RECURSE ${BINARY}/${scratch})
    file(MAKE_DIRECTORY ${BINARY}/${scratch})
endforeach()
