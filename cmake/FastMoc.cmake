# moc reads every header that a header includes, through every include folder
# it is handed, to learn the macros defined there. CMake hands it the
# compiler's own folders too (the C++ standard library, the C library), whose
# headers define nothing moc needs; reading them was more than half of each
# moc run, and a clean build runs moc on several hundred headers. Every moc
# run of the project goes through a small wrapper that leaves those folders
# out; the generated code is the same.
function(velmora_fast_moc_setup)
  get_target_property(moc Qt6::moc LOCATION)
  set(cases "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(cases)
      string(APPEND cases "|")
    endif()
    string(APPEND cases "\"-I${dir}\"")
  endforeach()
  if(NOT moc OR NOT cases)
    return()
  endif()
  set(VELMORA_MOC "${moc}")
  set(VELMORA_MOC_DROP "${cases}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/moc-wrapper.sh.in
    ${CMAKE_CURRENT_BINARY_DIR}/velmora-moc @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  velmora_fast_moc_apply(${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/velmora-moc)
endfunction()

# Sets the wrapper on every target with AUTOMOC in `dir` and the folders below.
function(velmora_fast_moc_apply dir wrapper)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    velmora_fast_moc_apply(${subdir} ${wrapper})
  endforeach()
endfunction()
