# With Ninja the moc step of a target re-runs only when a file it scanned
# last time changes, so a file added to a globbed target (a new Q_OBJECT
# header in src/, a new test file in an area) would go without its moc until
# a clean build. When a target's list of sources differs from the one seen at
# the last configure, its moc step's time stamp is removed so that it runs
# again on the next build.
function(velmora_refresh_autogen target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  set(list_file ${binary_dir}/CMakeFiles/${target}.autogen-sources)
  list(SORT sources)
  string(JOIN "\n" current ${sources})
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL current)
    file(REMOVE ${binary_dir}/${target}_autogen/timestamp)
    file(WRITE ${list_file} "${current}")
  endif()
endfunction()
