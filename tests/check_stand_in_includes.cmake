# The stand-in host (sim/) and the test mods (tests/fixtures/) reach the mod
# only as another mod does: through its public header for sibling mods
# (brio/sibling_api.hpp) and its built library, never a header of its folders.
# Run: cmake -DSOURCE_DIR=<repo> -P check_stand_in_includes.cmake
set(product "host|mod|bridge|anim|core|brio")
set(failures "")
set(checked 0)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/sim/*.cpp ${SOURCE_DIR}/sim/*.hpp ${SOURCE_DIR}/sim/*.inl ${SOURCE_DIR}/sim/*.in
  ${SOURCE_DIR}/tests/fixtures/*.cpp ${SOURCE_DIR}/tests/fixtures/*.hpp)
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    math(EXPR checked "${checked} + 1")
    if(line MATCHES "include[ \t]*[\"<]((${product})/[^\">]*)[\">]" AND NOT CMAKE_MATCH_1 STREQUAL "brio/sibling_api.hpp")
      list(APPEND failures "${source}: ${line} (of the mod, only brio/sibling_api.hpp)")
    endif()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the stand-in reaches into the mod:\n  ${text}")
endif()
list(LENGTH sources files)
message(STATUS "stand-in includes: ${checked} includes of ${files} files checked, none of the mod's folders")
