# Each case: the shipped file, then the run tree's file before a rebuild (what a
# trainee saved, or the build's own copy), then the shipped file at the rebuild,
# and what the run tree must hold after it.
file(REMOVE_RECURSE "${WORK}")

function(install_tree)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK}/source -DDEST=${WORK}/run
                          -DSTATE=${WORK}/installed -P ${COPY_TREE}
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "copying the tree failed: ${result}")
  endif()
endfunction()

function(expect file text)
  file(READ "${WORK}/run/${file}" got)
  if(NOT got STREQUAL text)
    message(SEND_ERROR "${file}: expected '${text}', got '${got}'")
  endif()
endfunction()

# First build: everything is copied.
file(WRITE "${WORK}/source/presets.xml" "shipped")
file(WRITE "${WORK}/source/scenes/Crosswind.ForceFields" "shipped scene")
file(WRITE "${WORK}/source/conf.xml" "shipped conf")
install_tree()
expect(presets.xml "shipped")
expect(scenes/Crosswind.ForceFields "shipped scene")

# The trainee saves a preset and edits a scene; the project changes the presets,
# the scene and the configuration.
file(WRITE "${WORK}/run/presets.xml" "saved by the trainee")
file(WRITE "${WORK}/run/scenes/Crosswind.ForceFields" "edited in the editor")
file(WRITE "${WORK}/source/presets.xml" "shipped, new")
file(WRITE "${WORK}/source/scenes/Crosswind.ForceFields" "shipped scene, new")
file(WRITE "${WORK}/source/conf.xml" "shipped conf, new")
file(WRITE "${WORK}/source/new.xml" "a new file")
install_tree()
expect(presets.xml "saved by the trainee")
expect(scenes/Crosswind.ForceFields "edited in the editor")
expect(conf.xml "shipped conf, new")
expect(new.xml "a new file")

# Once the trainee's file is gone, the shipped one comes back.
file(REMOVE "${WORK}/run/presets.xml")
install_tree()
expect(presets.xml "shipped, new")

# A run tree made before the build kept its record: a file that matches the
# shipped one is the build's and follows it from then on; one that does not
# is kept.
file(REMOVE_RECURSE "${WORK}/installed")
file(WRITE "${WORK}/run/presets.xml" "saved before the record")
install_tree()
file(WRITE "${WORK}/source/conf.xml" "shipped conf, newer")
install_tree()
expect(presets.xml "saved before the record")
expect(conf.xml "shipped conf, newer")
