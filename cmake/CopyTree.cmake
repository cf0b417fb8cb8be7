# Copies SOURCE into DEST, writing only files whose content changed, so files the
# program wrote into DEST (settings, logs) stay.
#
# The program and its user also change shipped files in DEST: saved presets,
# scenes edited in the force-field editor. STATE keeps a copy of each file as it
# was last installed; a DEST file that differs from it was changed there and is
# kept, so a rebuild never throws away what a trainee saved.
file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(f IN LISTS files)
  set(dest "${DEST}/${f}")
  set(installed "${STATE}/${f}")
  set(update TRUE)
  set(recorded FALSE)
  if(EXISTS "${installed}")
    set(recorded TRUE)
  endif()
  if(EXISTS "${dest}")
    file(SHA256 "${dest}" dest_hash)
    file(SHA256 "${SOURCE}/${f}" source_hash)
    if(recorded)
      file(SHA256 "${installed}" installed_hash)
    else()
      # A run tree from before the record: only a copy identical to the
      # source is known to be ours.
      set(installed_hash "${source_hash}")
    endif()
    if(NOT dest_hash STREQUAL installed_hash AND NOT dest_hash STREQUAL source_hash)
      set(update FALSE)
      if(NOT recorded OR NOT source_hash STREQUAL installed_hash)
        message(STATUS "Kept ${dest}, changed in the run tree; the shipped one is ${SOURCE}/${f}")
      endif()
    endif()
  endif()
  if(update)
    configure_file("${SOURCE}/${f}" "${dest}" COPYONLY)
    configure_file("${SOURCE}/${f}" "${installed}" COPYONLY)
  endif()
endforeach()
