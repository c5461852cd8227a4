# Run by cpack's External generator with the programs staged in
# CPACK_TEMPORARY_DIRECTORY: makes the installer with makensis.
find_program(MAKENSIS makensis REQUIRED)
set(setup ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PADLOOM_SETUP})
execute_process(
  COMMAND ${MAKENSIS} -V2 -NOCD
          -DVERSION=${CPACK_PADLOOM_VERSION}
          -DVERSION_QUAD=${CPACK_PADLOOM_VERSION_QUAD}
          -DPUBLISHER=${CPACK_PADLOOM_PUBLISHER}
          -DCOPYRIGHT=${CPACK_PADLOOM_COPYRIGHT}
          -DFILES=${CPACK_TEMPORARY_DIRECTORY}
          -DICON=${CPACK_PADLOOM_ICON}
          -DOUTFILE=${setup}
          ${CPACK_PADLOOM_NSI}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makensis failed on ${CPACK_PADLOOM_NSI}")
endif()
execute_process(COMMAND ${CPACK_PADLOOM_SIGN} ${setup} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "signing the installer failed")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${setup})
