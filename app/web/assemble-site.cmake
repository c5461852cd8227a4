# Assembles the site in SITE_DIR: the files of SOURCE_DIR that SITE_LIST
# names (one a line, "#" for a comment), nothing else, and the core
# (CORE_JS, CORE_WASM); then writes the build's identity (a hash of every
# other file of the site, their names included) and the list of its files
# into sw.js and index.html, so that the service worker keeps exactly this
# version and the page knows which one it is.
file(REMOVE_RECURSE ${SITE_DIR})
file(STRINGS ${SITE_LIST} names REGEX "^[^#]")
foreach(name IN LISTS names)
  get_filename_component(folder ${SITE_DIR}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${SOURCE_DIR}/${name} ${SITE_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()
file(COPY ${CORE_JS} ${CORE_WASM} DESTINATION ${SITE_DIR})
get_filename_component(core_js ${CORE_JS} NAME)
get_filename_component(core_wasm ${CORE_WASM} NAME)

set(files ${names} ${core_js} ${core_wasm})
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

file(READ ${SITE_DIR}/index.html page)
string(REPLACE "@PADLOOM_BUILD@" "${build}" page "${page}")
file(WRITE ${SITE_DIR}/index.html "${page}")
