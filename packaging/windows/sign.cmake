# Run by cpack for each package once the programs are staged: signs them with
# scripts/sign-windows (which signs nothing without a certificate and key).
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe)
execute_process(COMMAND ${CPACK_PADLOOM_SIGN} ${programs} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "signing the programs failed")
endif()
