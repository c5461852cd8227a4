# Assembles the site in SITE_DIR: the page's files from SOURCE_DIR and the
# core (CORE_JS, CORE_WASM), then writes the build's identity (a hash of every
# other file of the site, their names included) and the list of its files
# into sw.js, so that the service worker keeps exactly this version.
file(REMOVE_RECURSE ${SITE_DIR})
file(COPY ${SOURCE_DIR}/ DESTINATION ${SITE_DIR})
file(COPY ${CORE_JS} ${CORE_WASM} DESTINATION ${SITE_DIR})

file(GLOB_RECURSE files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digest "")
set(listed "\"./\"")
foreach(name IN LISTS files)
  file(SHA256 ${SITE_DIR}/${name} hash)
  string(APPEND digest "${name} ${hash}\n")
  string(APPEND listed ",\n  \"${name}\"")
endforeach()
string(SHA256 build "${digest}")
string(SUBSTRING ${build} 0 16 build)

file(READ ${SITE_DIR}/sw.js worker)
string(REPLACE "\"@PADLOOM_BUILD@\"" "\"${build}\"" worker "${worker}")
string(REPLACE "[\"@PADLOOM_SITE_FILES@\"]" "[\n  ${listed},\n]" worker "${worker}")
file(WRITE ${SITE_DIR}/sw.js "${worker}")
