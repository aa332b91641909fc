# Makes the site folder from the build's files (cmake -P):
#   cmake -DPROGRAM=DIR -DPAGE=index.html -DMANUAL=README.md -DSITE=DIR -P site.cmake
# PROGRAM holds fieldcall.js, fieldcall.wasm, TMDO.DAT and TMDD.DAT. Each is copied into SITE
# under a name that carries a hash of its contents (fieldcall.<hash>.js), and the page names
# them with their sizes, so a browser can keep them for good and a new version of the site
# never meets an old file: only index.html and README.txt keep their names (and are sent
# with no-cache). The page is written after the files it names, and
# the files of an earlier version are removed after it.
cmake_minimum_required(VERSION 3.25)
foreach(var PROGRAM PAGE MANUAL SITE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake: ${var} is not set")
  endif()
endforeach()

set(names fieldcall.js fieldcall.wasm TMDO.DAT TMDD.DAT)
set(kept index.html README.txt)
set(entries "")
file(MAKE_DIRECTORY ${SITE})
foreach(name ${names})
  set(from ${PROGRAM}/${name})
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "site.cmake: ${from} is missing")
  endif()
  file(SHA256 ${from} hash)
  string(SUBSTRING ${hash} 0 16 hash)
  string(REGEX REPLACE "^([^.]+)\\.(.+)$" "\\1.${hash}.\\2" hashed ${name})
  file(SIZE ${from} size)
  file(COPY_FILE ${from} ${SITE}/${hashed} ONLY_IF_DIFFERENT)
  list(APPEND kept ${hashed})
  list(APPEND entries "\"${name}\": [\"${hashed}\", ${size}]")
endforeach()

file(COPY_FILE ${MANUAL} ${SITE}/README.txt ONLY_IF_DIFFERENT)
file(READ ${PAGE} page)
set(marker "/*@files@*/{}")
string(FIND "${page}" "${marker}" at)
if(at LESS 0)
  message(FATAL_ERROR "site.cmake: ${PAGE} has no ${marker} to fill in")
endif()
list(JOIN entries ", " entries)
string(REPLACE "${marker}" "{${entries}}" page "${page}")
file(WRITE ${SITE}/index.html.new "${page}")
file(RENAME ${SITE}/index.html.new ${SITE}/index.html)

# Then what an earlier build left, any other version of these files, hashed or not (removed
# last: a page loaded before this one may still be fetching it).
file(GLOB present RELATIVE ${SITE} ${SITE}/*)
foreach(name ${present})
  if(NOT name IN_LIST kept AND name MATCHES "^(fieldcall|TMDO|TMDD)(\\.[0-9a-f]+)?\\.(js|wasm|DAT)$")
    file(REMOVE ${SITE}/${name})
  endif()
endforeach()

