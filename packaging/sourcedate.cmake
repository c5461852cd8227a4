# Run by cpack once the files are staged, after any signing: for a release
# (SOURCE_DATE_EPOCH set) every staged file gets the commit's time, so that
# the packages do not depend on when they were built.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
  if(staged)
    execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${staged} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
