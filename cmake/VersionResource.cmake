# The Windows version resource of a program: what Explorer shows in its
# properties: the product, its maker, the copyright notice, and the CMake
# project's version like --version and the packages.
#   his2dbf_version_resource(<target> <description> <file name>)
# e.g. his2dbf_version_resource(his2dbf "..." his2dbf.exe). Does nothing
# outside Windows.
if(WIN32)
  enable_language(RC)
endif()

function(his2dbf_version_resource target description file_name)
  if(NOT WIN32)
    return()
  endif()
  get_filename_component(HIS2DBF_INTERNAL_NAME ${file_name} NAME_WE)
  set(HIS2DBF_FILE_NAME ${file_name})
  set(HIS2DBF_DESCRIPTION "${description}")
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
