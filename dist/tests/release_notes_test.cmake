# The software centre shows the newest <release> of the metadata as the
# installed version: it has to be the version being built.
#   cmake -DMETAINFO=file -DVERSION=x.y.z -P release_notes_test.cmake
file(READ "${METAINFO}" text)
string(REGEX MATCH "<release version=\"([^\"]*)\"" first "${text}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "newest release in ${METAINFO} is \"${CMAKE_MATCH_1}\", the project is ${VERSION}: "
                      "add a <release> for ${VERSION}")
endif()
