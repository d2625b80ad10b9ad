# Copies the mingw C++ runtime DLLs next to the executables, where the host
# program, the tests and the mods find them at run time.
set(mingw_runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "mingw runtime ${dll} not found (got '${dll_path}')")
  endif()
  file(REAL_PATH "${dll_path}" dll_path)
  list(APPEND mingw_runtime_dlls "${dll_path}")
endforeach()
add_custom_target(mingw_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${mingw_runtime_dlls} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMENT "Copying the mingw runtime DLLs")
