# Assembles the site in SITE_DIR: the files of SOURCE_DIR that SITE_LIST
# names (one a line, "#" for a comment), nothing else; the core (CORE_JS,
# CORE_WASM); and what every download of Padloom holds beside its programs:
# LICENSE and the sample board (SAMPLE_LISTING and the SAMPLE_PCB it
# converts into, in examples/).
#
# Then it writes the build's identity and each file's SHA-256 into sw.js, and
# the identity into index.html, so that the service worker keeps exactly this
# version, and the page knows which one it is. The identity is a hash over
# every file of the site: the others as they are before index.html is
# stamped, sw.js as its template. A release that changes only the service
# worker is a new version too.
file(REMOVE_RECURSE ${SITE_DIR})
file(STRINGS ${SITE_LIST} names REGEX "^[^#]")
foreach(name IN LISTS names)
  get_filename_component(folder ${SITE_DIR}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${SOURCE_DIR}/${name} ${SITE_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()
file(COPY ${CORE_JS} ${CORE_WASM} DESTINATION ${SITE_DIR})
file(COPY_FILE ${LICENSE_FILE} ${SITE_DIR}/LICENSE)
file(MAKE_DIRECTORY ${SITE_DIR}/examples)
get_filename_component(sample_listing ${SAMPLE_LISTING} NAME)
get_filename_component(sample_pcb ${SAMPLE_PCB} NAME)
file(COPY_FILE ${SAMPLE_LISTING} ${SITE_DIR}/examples/${sample_listing})
file(COPY_FILE ${SAMPLE_PCB} ${SITE_DIR}/examples/${sample_pcb})
get_filename_component(core_js ${CORE_JS} NAME)
get_filename_component(core_wasm ${CORE_WASM} NAME)

set(files ${names} ${core_js} ${core_wasm} LICENSE examples/${sample_listing} examples/${sample_pcb})
list(SORT files)
set(digest "")
foreach(name IN LISTS files)
  file(SHA256 ${SITE_DIR}/${name} hash)
  string(APPEND digest "${name} ${hash}\n")
endforeach()
string(SHA256 build "${digest}")
string(SUBSTRING ${build} 0 16 build)

file(READ ${SITE_DIR}/index.html page)
string(REPLACE "@PADLOOM_BUILD@" "${build}" page "${page}")
file(WRITE ${SITE_DIR}/index.html "${page}")

# What sw.js keeps: every file but itself, with the hash it must have, and
# the page's own address, which is index.html.
list(REMOVE_ITEM files sw.js)
file(SHA256 ${SITE_DIR}/index.html hash)
set(listed "\n  \"./\": \"${hash}\"")
foreach(name IN LISTS files)
  file(SHA256 ${SITE_DIR}/${name} hash)
  string(APPEND listed ",\n  \"${name}\": \"${hash}\"")
endforeach()

file(READ ${SITE_DIR}/sw.js worker)
foreach(mark "\"@PADLOOM_BUILD@\"" "{ \"@PADLOOM_SITE_FILES@\": \"\" }")
  string(FIND "${worker}" "${mark}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "sw.js holds no ${mark} to fill in")
  endif()
endforeach()
string(REPLACE "\"@PADLOOM_BUILD@\"" "\"${build}\"" worker "${worker}")
string(REPLACE "{ \"@PADLOOM_SITE_FILES@\": \"\" }" "{${listed}\n}" worker "${worker}")
file(WRITE ${SITE_DIR}/sw.js "${worker}")
