# Unity builds: a target's .cpp files compile in groups, one compiler run per
# group, which saves most of the time every file spends on the same Qt headers.
# A file's group follows from a hash of its path (file name and folder), so a
# file added or removed never moves another file into a different group.
#
# Files of one group share one translation unit, so names local to a .cpp
# file (in an anonymous namespace, or static) must not repeat a local name of
# another file of the library or test program it belongs to: name such
# helpers after what they are for (kChipHeight, drawRowDivider) rather than
# with the generic words every file uses (kHeight, divider). A file that
# cannot live in a group is left out of it with
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# VELMORA_UNITY=OFF builds every file alone (to check a file on its own).
#
# VELMORA_UNITY_COARSE makes a quarter as many groups (at least one): on a
# machine with few cores a build from scratch spends most of each group's time
# reading the same Qt headers, and fewer, bigger groups read them fewer times,
# while many small groups only pay off when many cores compile them at once
# and when one edited file should recompile little. scripts/test and
# scripts/build-release turn it on where at most four cores are available.
# Every coarse group holds whole fine groups (the library's 32 become 8, the
# tests' 3 one), so a name clash the fine groups show, the coarse ones show too.
option(VELMORA_UNITY "Compile the library and the tests in unity groups" ON)
option(VELMORA_UNITY_COARSE "Fewer, bigger unity groups (for few cores)" OFF)
if(VELMORA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a group a .cpp file is no longer the main file, and GCC then warns
  # about every coroutine frame or lambda that holds a file-local type.
  add_compile_options(-Wno-subobject-linkage)
endif()

# Puts the .cpp files of `target` into `groups` unity groups.
function(velmora_unity target groups)
  if(NOT VELMORA_UNITY)
    return()
  endif()
  if(VELMORA_UNITY_COARSE)
    math(EXPR groups "${groups} / 4")
    if(groups LESS 1)
      set(groups 1)
    endif()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT src MATCHES "\\.cpp$" OR skip)
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_FUNCTION_LIST_DIR} ${src})
    string(MD5 hash "${rel}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR group "0x${hash} % ${groups}")
    set_property(SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "g${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
