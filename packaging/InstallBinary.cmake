# orbelle_install_binary(TARGET DESTINATION COMPONENT): installs a program or plug-in into its
# package's component. A stripped install (cpack, `cmake --install --strip`) also drops the
# compiler's .comment notes, which strip keeps, as Debian's own packages do.
find_program(ORBELLE_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy REQUIRED)
function(orbelle_install_binary target destination component)
  install(TARGETS ${target} DESTINATION ${destination} COMPONENT ${component})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${ORBELLE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component})
endfunction()
