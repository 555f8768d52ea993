# moc reads every header that a header includes, through every include folder
# it is handed, to learn the macros defined there; with Qt's headers that is
# nearly all of each run, and a build from scratch runs moc on several hundred
# headers before the first file can compile (two minutes on two cores). moc
# knows its own words (signals, slots, Q_PROPERTY, Q_ENUM, Q_DECLARE_FLAGS...)
# without any header, and the project's classes declare their members with
# nothing else, so every moc run goes through a small wrapper that hands moc
# no include folder at all: moc then reads the header alone, leaves the
# includes it cannot find unread and writes the same code, about twenty times
# faster. A class that needed a macro of another header to declare a member
# would fail to build or link (a signal declared through it gets no body);
# VELMORA_FAST_MOC=OFF runs moc with every folder.
option(VELMORA_FAST_MOC "Run moc on each header alone, without include folders" ON)
function(velmora_fast_moc_setup)
  get_target_property(moc Qt6::moc LOCATION)
  if(NOT VELMORA_FAST_MOC OR NOT moc)
    return()
  endif()
  set(VELMORA_MOC "${moc}")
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
