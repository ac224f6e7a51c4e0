# Java libraries from Maven Central, each pinned by version and SHA-256.
#
# A jar is fetched once into a cache folder shared by every build on the
# machine (QUILLET_LIBRARY_CACHE; by default $XDG_CACHE_HOME/quillet/maven or
# ~/.cache/quillet/maven). A later configure, a fresh build folder or a fresh
# clone finds it there, checks its digest and needs no network. A digest that
# does not match stops the build: a jar is never used on trust.

set(QUILLET_MAVEN_REPOSITORY "https://repo1.maven.org/maven2" CACHE STRING
  "Maven repository the pinned Java libraries are fetched from")

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_quillet_cache_root "$ENV{XDG_CACHE_HOME}")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(_quillet_cache_root "$ENV{HOME}/.cache")
else()
  set(_quillet_cache_root "${CMAKE_BINARY_DIR}")
endif()
set(QUILLET_LIBRARY_CACHE "${_quillet_cache_root}/quillet/maven" CACHE PATH
  "Folder the pinned Java libraries are kept in between builds")

# maven_jar(<out-var> <group:artifact:version> <sha256>)
# Sets <out-var> to the cached jar's path, fetching it first when it is missing.
function(maven_jar out_var coordinate sha256)
  string(REPLACE ":" ";" parts "${coordinate}")
  list(LENGTH parts count)
  if(NOT count EQUAL 3)
    message(FATAL_ERROR "maven_jar: '${coordinate}' is not group:artifact:version")
  endif()
  list(GET parts 0 group)
  list(GET parts 1 artifact)
  list(GET parts 2 version)
  string(REPLACE "." "/" group_path "${group}")
  set(relative "${group_path}/${artifact}/${version}/${artifact}-${version}.jar")
  set(jar "${QUILLET_LIBRARY_CACHE}/${relative}")

  if(EXISTS "${jar}")
    file(SHA256 "${jar}" found)
    if(NOT found STREQUAL sha256)
      message(FATAL_ERROR "${jar} has SHA-256 ${found}, not the pinned ${sha256}: "
        "delete it to fetch it again")
    endif()
  else()
    message(STATUS "Fetching ${coordinate}")
    set(partial "${jar}.part")
    file(DOWNLOAD "${QUILLET_MAVEN_REPOSITORY}/${relative}" "${partial}" TLS_VERIFY ON STATUS status)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      file(REMOVE "${partial}")
      list(GET status 1 reason)
      message(FATAL_ERROR "Could not fetch ${coordinate} from ${QUILLET_MAVEN_REPOSITORY}: ${reason}. "
        "The build needs the network once, to fill ${QUILLET_LIBRARY_CACHE}")
    endif()
    file(SHA256 "${partial}" fetched)
    if(NOT fetched STREQUAL sha256)
      file(REMOVE "${partial}")
      message(FATAL_ERROR "${coordinate} from ${QUILLET_MAVEN_REPOSITORY} has SHA-256 ${fetched}, "
        "not the pinned ${sha256}: it was not used")
    endif()
    file(RENAME "${partial}" "${jar}")
  endif()
  set(${out_var} "${jar}" PARENT_SCOPE)
endfunction()
