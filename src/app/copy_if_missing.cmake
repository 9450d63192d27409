# Copies SRC to DST unless DST exists: the notes file beside the program is the user's.
if(NOT EXISTS "${DST}")
  configure_file("${SRC}" "${DST}" COPYONLY)
endif()
