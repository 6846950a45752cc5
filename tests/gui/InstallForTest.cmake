# Installs the build into a fresh PREFIX and puts the test program PROGRAM in its bin folder,
# beside the installed programs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(COPY ${PROGRAM} DESTINATION ${PREFIX}/bin)
